// --plot FILE: a picture of a command's result beside its printed output.
// Drawing uses PLplot (the svg device for .svg, pngcairo for .png), which needs no display,
// in the plotting part (plot_plugin.h), loaded only when a picture is asked for.
#ifndef TARNEX_CLI_PLOT_H
#define TARNEX_CLI_PLOT_H

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "csv.h"

namespace tarnex::cli {

// Adds --plot FILE to command; shows says what the picture holds (for --help).
// A name that does not end in .svg or .png is a usage error.
void AddPlotOption(CLI::App& command, std::string& path, const std::string& shows);

// The file a picture goes to. Made before any computation: a temporary file beside
// path, renamed to path once the picture is complete, removed otherwise, so a failed
// run never leaves a partial picture.
class PlotFile {
public:
    // Nothing to do when path is empty. Throws InputError when path can't be written or the
    // plotting part can't be loaded.
    explicit PlotFile(const std::string& path);
    ~PlotFile();
    PlotFile(const PlotFile&) = delete;
    PlotFile& operator=(const PlotFile&) = delete;

    explicit operator bool() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& temporary() const { return temporary_; }
    bool isPng() const;
    // Moves the finished picture into place; throws OutputError when that fails.
    void commit();
    // Removes the temporary file: no picture.
    void discard();

    // What the picture's numbers and axes follow: the output's decimal mark, the names of the
    // columns the x and y values came from (empty: the picture's own words).
    char decimal = '.';
    std::string xName, yName;

private:
    std::string path_, temporary_;
};

// The pictures. Each takes the inputs as the command read them and the result as it
// printed it, and commits file; throws OutputError when the picture could not be written
// whole. Nothing is drawn when standard output has failed.

// The raw series and the filtered one; for a derivative (order 1 or 2) the raw series
// with its SMOOTHSG smoothing of the same window above, the derivative on its own axis below.
void PlotSmoothSg(PlotFile& file, const Grid& data, const Grid& result, int window, int order);
void PlotSmoothWeights(PlotFile& file, const Grid& data, const Grid& result, double divisor);
// The points, the fitted polynomial over the x range, the residuals in a panel below;
// coefficients, R² and the singularity flag in the legend.
void PlotPolyCurveFit(PlotFile& file, const Grid& x, const Grid& y, const Grid& result, int degree);
// The knots and the spline of table (evaluated by CALCSPLINE on a fine grid), dashed
// beyond the knots; at and values, when given, the abscissas asked for and their values.
void PlotSpline(PlotFile& file, const Grid& knots, const Grid& table, const std::vector<double>& at,
                const std::vector<double>& values, const std::string& title);
// Bars of the counts over their intervals; the open-ended first and last marked as such.
void PlotFrequency(PlotFile& file, const Grid& data, const Grid& bins, const Grid& result);
// The eigenvalues in order (a scree plot) and the eigenvectors as a heat map.
void PlotDiagonalize(PlotFile& file, const Grid& result);

}  // namespace tarnex::cli

#endif
