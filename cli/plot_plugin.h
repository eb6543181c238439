// Between the tool and its plotting part, libtarnex-plot.so: the tool loads it
// only for --plot, so a run without a picture never maps PLplot and its libraries.
// Both are built from one tree with one compiler: the table's version guards
// against a part left over from another build.
#ifndef TARNEX_CLI_PLOT_PLUGIN_H
#define TARNEX_CLI_PLOT_PLUGIN_H

#include <cstdint>
#include <string>
#include <vector>

#include "csv.h"

namespace tarnex::cli {

// Where a picture is drawn: the temporary file, and the name messages give it.
struct PlotTarget {
    std::string temporary;
    std::string path;
    bool png = false;
    // The printed output's decimal mark, and the names of the columns the x and y values came
    // from (a first line of names), or empty: what the picture's numbers and axes follow.
    char decimal = '.';
    std::string xName, yName;
};

// The pictures of plot.h, drawn into target.temporary; the tool commits the file.
struct PlotFunctions {
    int version;
    // Empty when PLplot has the device target's kind of picture needs; else the line that says
    // which Debian package brings it. Asked before anything is drawn.
    std::string (*missingDevice)(const PlotTarget& target);
    // 0 when the last picture drawn was written whole (every write, the flush and the close);
    // else the errno of the first that failed, ENODATA when the picture drew no page.
    int (*writeError)();
    void (*smoothSg)(const PlotTarget& target, const Grid& data, const Grid& result, int window, int order);
    void (*smoothWeights)(const PlotTarget& target, const Grid& data, const Grid& result, double divisor);
    void (*polyCurveFit)(const PlotTarget& target, const Grid& x, const Grid& y, const Grid& result, int degree);
    void (*spline)(const PlotTarget& target, const Grid& knots, const Grid& table, const std::vector<double>& at,
                   const std::vector<double>& values, const std::string& title);
    void (*frequency)(const PlotTarget& target, const Grid& data, const Grid& bins, const Grid& result);
    void (*diagonalize)(const PlotTarget& target, const Grid& result);
};

constexpr int kPlotFunctionsVersion = 4;

}  // namespace tarnex::cli

// The one symbol the plotting part exports.
#define TARNEX_PLOT_FUNCTIONS_SYMBOL "tarnex_plot_functions"
extern "C" const tarnex::cli::PlotFunctions* tarnex_plot_functions(void);

#endif
