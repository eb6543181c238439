// What the pictures of --plot share: the page and its device, framed panels, series drawn as
// lines and marks, legends, and the page of a smoothing. In the plotting part only (PLplot).
#ifndef TARNEX_CLI_PLOT_DRAW_H
#define TARNEX_CLI_PLOT_DRAW_H

#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common.h"
#include "plot_plugin.h"

namespace tarnex::cli::plot {

// Colour map 0 entries.
enum Colour : PLINT { kWhite, kBlack, kGrid, kRaw, kBlue, kRed, kGreen, kPale, kPaleGrey, kColourCount };

constexpr PLINT kSolid = 1, kDashed = 3;

// The first n values of record, row after row (fewer when it holds fewer).
std::vector<double> First(const Grid& record, std::size_t n);
// 0, 1, ..., n - 1.
std::vector<double> Indices(std::size_t n);
// value as a legend or a label shows it: as the printed output, with its decimal mark.
std::string Number(double value, const PlotTarget& file);

// The span of the finite values added, widened so that PLplot gets a window of some size.
struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    void add(const std::vector<double>& values) {
        for (double v : values) add(v);
    }
    // pad: the fraction of the span added on each side.
    Span padded(double pad) const {
        Span s = *this;
        if (!(s.lo <= s.hi)) return {0.0, 1.0};
        if (s.lo == s.hi) {
            const double half = std::max(1e-300, std::abs(s.lo) * 0.1);
            s.lo -= std::max(half, 0.5);
            s.hi += std::max(half, 0.5);
            if (std::isfinite(s.lo) && std::isfinite(s.hi)) return s;
            return *this;
        }
        const double margin = (s.hi - s.lo) * pad;
        if (std::isfinite(s.lo - margin) && std::isfinite(s.hi + margin)) {
            s.lo -= margin;
            s.hi += margin;
        }
        return s;
    }
};

// Empty when PLplot has the device target's kind of picture needs; else the line that says
// which Debian package brings it.
std::string MissingDevice(const PlotTarget& target);

// Opens the page of target: white paper, black ink, a few series colours. A fatal error of
// PLplot from here to FinishPage removes the partial picture and ends the program with one line.
// PLplot writes into target.temporary through a stream of ours that checks every write.
void BeginPage(const PlotTarget& target);
// Ends the page and closes its file; WriteError then says whether it was written whole.
void FinishPage();
// 0 when the last page's file was written whole, else the errno of the first write, flush or
// close that failed; ENODATA when no page was drawn since the last call.
int WriteError();
void PageTitle(const std::string& title);
// Lines of smaller text under the title, each about 0.04 of the page high.
void SubTitle(const std::vector<std::string>& lines);

// Where the panels of a page stand across it: the legends stand inside them.
constexpr double kPanelLeft = 0.1, kPanelRight = 0.95;

// Where a panel stands on the page.
struct Viewport {
    double x0, x1, y0, y1;
};

// A framed panel in the viewport (x0, x1, y0, y1) of the page showing the window x by y.
// numberedX: whether the x axis has numbers under its ticks.
Viewport Panel(double x0, double x1, double y0, double y1, const Span& x, const Span& y, const std::string& xLabel,
               const std::string& yLabel, bool numberedX = true);

// Draws (x, y) as a line broken where a value is not finite.
void Line(const std::vector<double>& x, const std::vector<double>& y, Colour colour, PLINT style, double width);
// A glyph at each finite point.
void Marks(const std::vector<double>& x, const std::vector<double>& y, Colour colour, const char* glyph);
void HorizontalLine(const Span& x, double y, Colour colour);

// One line of a legend: a line sample, a glyph, a filled box, or text alone.
struct Entry {
    enum Kind { kLine, kGlyph, kBox, kText } kind;
    std::string text;
    Colour colour = kBlack;
    PLINT style = kSolid;
    const char* glyph = "";
    PLINT pattern = 0;
};

// The points a legend must not cover, in a panel's world coordinates.
struct Points {
    std::vector<double> x, y;
};
// Adds the finite (x, y); joined: they are a line, whose stretch between two points counts too.
void Avoid(Points& points, const std::vector<double>& x, const std::vector<double>& y, bool joined);

// Where a legend stands inside a panel: a corner of its plot area, and the y window that leaves
// it room there.
struct LegendPlace {
    PLINT position;
    Span y;
};
// The corner of the panel at (a page's fractions) showing x by y where entries cover none of
// points once y is widened the least, top right first; draw the panel with place.y and the legend
// with LegendInside(entries, place.position). topOnly: a window that must keep its foot (bars on 0).
LegendPlace PlaceLegend(const std::vector<Entry>& entries, const Viewport& at, const Span& x, const Span& y,
                        const Points& points, bool topOnly = false);

// A legend inside the current panel, at position (PL_POSITION_* flags).
void LegendInside(const std::vector<Entry>& entries, PLINT position);

// The series of a smoothing: DATA's longer side, when DATA holds that many values.
std::size_t SeriesLength(const Grid& data);

// The raw and the filtered series in one panel, and below, when derivativeName is not empty,
// the derivative.
void SmoothingPage(const PlotTarget& file, const std::string& title, const std::vector<double>& raw,
                   const std::vector<double>& smooth, const std::string& smoothName,
                   const std::vector<double>& derivative, const std::string& derivativeName);

// The pictures, a file each, as the plotting part's table holds them (plot_plugin.h).
void PlotSmoothSg(const PlotTarget& file, const Grid& data, const Grid& result, int window, int order);
void PlotSmoothWeights(const PlotTarget& file, const Grid& data, const Grid& result, double divisor);
void PlotPolyCurveFit(const PlotTarget& file, const Grid& x, const Grid& y, const Grid& result, int degree);
void PlotSpline(const PlotTarget& file, const Grid& knots, const Grid& table, const std::vector<double>& at,
                const std::vector<double>& values, const std::string& title);
void PlotFrequency(const PlotTarget& file, const Grid& data, const Grid& bins, const Grid& result);
void PlotDiagonalize(const PlotTarget& file, const Grid& result);

}  // namespace tarnex::cli::plot

#endif
