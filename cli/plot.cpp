// The pictures of --plot, drawn with PLplot from the inputs and the library's results: the
// plotting part, libtarnex-plot.so, which the tool loads for --plot only.
#include "plot_plugin.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common.h"

namespace tarnex::cli {
namespace {

// Colour map 0 entries.
enum Colour : PLINT { kWhite, kBlack, kGrid, kRaw, kBlue, kRed, kGreen, kPale, kPaleGrey, kColourCount };

// Line style numbers for pllsty. Code that switches to kDashed sets kSolid again before it is
// done, so later lines can rely on starting solid.
constexpr PLINT kSolid = 1, kDashed = 3;

// The first n values of record, row after row (fewer when it holds fewer).
std::vector<double> First(const ResultView& record, std::size_t n) {
    // Clamping first keeps the end iterator inside the record: asking 10 values of a record of 7
    // gives 7, and 0 gives an empty vector.
    n = std::min(n, record.values.size());
    return std::vector<double>(record.values.begin(), record.values.begin() + static_cast<std::ptrdiff_t>(n));
}

// The x values of a series that has none of its own: positions counted from 0, so n = 3 gives 0,
// 1, 2.
std::vector<double> Indices(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i);
    return x;
}

// At most six significant digits, so labels stay short: 1234567 becomes 1.23457e+06. The buffer is
// well above the longest text that "%.6g" can produce.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The span of the finite values added, widened so that PLplot gets a window of some size.
struct Span {
    // The ends start inverted, so the first finite value sets both. A span that never got one
    // keeps lo > hi, which is how padded() and the callers recognise an empty span.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void add(double v) {
        // A NaN or an infinity would spoil the window for all the other values, so it takes no
        // part in the span.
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
        // Nothing finite was added: a window from 0 to 1 still lets the empty panel be framed and
        // numbered.
        if (!(s.lo <= s.hi)) return {0.0, 1.0};
        // All values are equal, and a window needs some width. A tenth of the value goes on each
        // side, but at least 0.5: 100 gives 90 to 110, while 2 gives 1.5 to 2.5.
        if (s.lo == s.hi) {
            const double half = std::max(1e-300, std::abs(s.lo) * 0.1);
            s.lo -= std::max(half, 0.5);
            s.hi += std::max(half, 0.5);
            if (std::isfinite(s.lo) && std::isfinite(s.hi)) return s;
            return *this;
        }
        // With pad = 0.05 a span of 0 to 10 becomes -0.5 to 10.5. When the margin would push
        // either end out of double's range, the span is returned as it is.
        const double margin = (s.hi - s.lo) * pad;
        if (std::isfinite(s.lo - margin) && std::isfinite(s.hi + margin)) {
            s.lo -= margin;
            s.hi += margin;
        }
        return s;
    }
};

// What PLplot's exit handler, which gets nothing but the message, needs to know: the picture
// being drawn, and whether PLplot's devices are being listed.
struct Drawing {
    // Borrowed from the caller, so it must outlive the drawing; null while nothing is being drawn
    // or listed, and then OnPlplotError prints no message.
    const PlotTarget* target = nullptr;
    bool listingDevices = false;
};
// Set by MissingDevice and BeginPage before they call into PLplot, and cleared when the listing or
// the page is done. There is one for the whole library, so only one picture can be drawn at a
// time.
Drawing g_drawing;

// Both the check in MissingDevice and the choice in BeginPage take the name from here, so the
// device that was looked for is the one that is opened.
const char* DeviceOf(const PlotTarget& target) { return target.png ? "pngcairo" : "svg"; }

// Shared by MissingDevice, which returns it, and OnPlplotError, which prints it when PLplot gives
// up during the listing; the user reads the same line either way.
std::string MissingDeviceLine(const PlotTarget& target) {
    return "--plot " + target.path + (target.png ? ": PNG pictures need PLplot's pngcairo driver, which is not "
                                                   "installed: install the Debian package plplot-driver-cairo"
                                                 : ": SVG pictures need PLplot's svg driver, which is not installed "
                                                   "(Debian ships it in PLplot's library, libplplot17)");
}

// PLplot ends the program on a fatal error; the partial picture goes with it.
int OnPlplotError(const char* message) {
    if (const PlotTarget* target = g_drawing.target) {
        if (!target->temporary.empty()) std::remove(target->temporary.c_str());
        // Results already written to standard output go out before the message.
        std::fflush(stdout);
        // Without any driver at all PLplot gives up while listing them.
        const std::string line =
            g_drawing.listingDevices ? MissingDeviceLine(*target) : "--plot " + target->path + ": " + message;
        std::fprintf(stderr, "tarnex: %s\n", line.c_str());
    }
    // The handler does not return: the program ends here, with the status for bad usage or input,
    // and nothing after the failing PLplot call runs.
    std::exit(kExitUsage);
}

// Asked before plinit: given a device it does not have, PLplot would print its menu of
// devices on standard output and read the choice from standard input.
std::string MissingDevice(const PlotTarget& target) {
    // This has to be in place before the listing starts, since plgDevs itself may end in
    // OnPlplotError, which then needs the target and the flag to choose its message.
    g_drawing = {&target, true};
    plsexit(OnPlplotError);
    // A drivers folder that can't be read is one more missing device, not a message of PLplot's.
    PLINT code = 0;
    char why[1024] = "";
    // From here PLplot stores its error code and text in these two locals instead of printing
    // them. They must be unhooked before the function returns, or PLplot would keep pointers into
    // a dead stack frame.
    plsError(&code, why);
    constexpr int kRoom = 256;
    const char* menus[kRoom];
    const char* names[kRoom];
    // plgDevs takes the address of each array pointer, so the arrays need these two variables in
    // between.
    const char** menu = menus;
    const char** name = names;
    // Goes in as the room in the arrays and comes back as the number of devices listed.
    int count = kRoom;
    plgDevs(&menu, &name, &count);
    plsError(nullptr, nullptr);
    g_drawing = {};
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], DeviceOf(target)) == 0) return "";
    // No listed name matched. An empty string, returned above, means that the device is there.
    return MissingDeviceLine(target);
}

void SetColour(Colour index, int r, int g, int b) { plscol0(index, r, g, b); }

// Opens the page: white paper, black ink, a few series colours.
void BeginPage(const PlotTarget& file) {
    // The exit handler and its target come first, so that an error in any later call is reported
    // for this picture. The device, file name and page size must be set before plinit, which opens
    // the output with them.
    g_drawing = {&file, false};
    plsexit(OnPlplotError);
    // No waiting for a key at the end of a page.
    plspause(false);
    plsdev(DeviceOf(file));
    // The picture is drawn under the temporary name, the same one that OnPlplotError removes when
    // the drawing fails.
    plsfnam(file.temporary.c_str());
    plspage(0, 0, 1000, 720, 0, 0);
    // The map gets its size before its entries are filled; kColourCount stands last in Colour, so
    // a colour added before it is counted without further change. A new entry also needs its
    // SetColour line below.
    plscmap0n(kColourCount);
    SetColour(kWhite, 255, 255, 255);
    SetColour(kBlack, 0, 0, 0);
    SetColour(kGrid, 221, 221, 221);
    SetColour(kRaw, 140, 140, 140);
    SetColour(kBlue, 31, 100, 180);
    SetColour(kRed, 205, 40, 40);
    SetColour(kGreen, 30, 140, 60);
    SetColour(kPale, 150, 190, 230);
    SetColour(kPaleGrey, 200, 210, 220);
    plinit();
    // Moves to the first page; a viewport can be set only after this.
    pladv(0);
    // The base character size of the page. Code that changes it for a while goes back to 0.95
    // afterwards.
    plschr(0.0, 0.95);
}

void FinishPage() {
    // Closing the file can fail too, so g_drawing is cleared only after plend, while the handler
    // could still name the picture. plend ends the PLplot session; the next picture starts with
    // BeginPage again.
    plend();
    g_drawing = {};
}

// Takes the whole page as viewport with a window of 0 to 1, so the text position is a fraction of
// the page. That replaces the viewport in force, so a Panel call has to follow before data is
// drawn.
void PageTitle(const std::string& title) {
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0.0, 1.0, 0.0, 1.0);
    plcol0(kBlack);
    plschr(0.0, 1.25);
    plptex(0.5, 0.955, 1.0, 0.0, 0.5, title.c_str());
    plschr(0.0, 0.95);
}

// Where the panels of a page end on the right: the legends stand beside them.
constexpr double kPanelLeft = 0.1, kPanelRight = 0.66;
// A marker that Legend compares its position with; it is turned into another position before
// pllegend sees it.
constexpr PLINT kBeside = PL_POSITION_OUTSIDE | PL_POSITION_RIGHT | PL_POSITION_TOP;
// Written by Panel and read by Legend, which takes the bottom and top from it. A legend with
// kBeside must therefore be drawn after its own panel and before the next one.
double g_panel[4];  // the last panel's viewport

// A framed panel in the viewport (x0, x1, y0, y1) of the page showing the window x by y.
// numberedX: whether the x axis has numbers under its ticks.
void Panel(double x0, double x1, double y0, double y1, const Span& x, const Span& y, const std::string& xLabel,
           const std::string& yLabel, bool numberedX = true) {
    // Viewport and window stay in force after the return, so the Line, Marks and HorizontalLine
    // calls that follow draw into this panel in data coordinates.
    plvpor(x0, x1, y0, y1);
    plwind(x.lo, x.hi, y.lo, y.hi);
    g_panel[0] = x0;
    g_panel[1] = x1;
    g_panel[2] = y0;
    g_panel[3] = y1;
    plcol0(kGrid);
    plwidth(0.5);
    // The grid goes first, thin and pale, so that the frame, the ticks and later the data lie on
    // top of it.
    plbox("g", 0.0, 0, "g", 0.0, 0);
    plcol0(kBlack);
    plwidth(1.0);
    // Without numbers the x axis is a bare frame: "bc" draws the two edges, while n, s and t add
    // numbers, minor ticks and major ticks. The v keeps the y numbers upright.
    plbox(numberedX ? "bcnst" : "bc", 0.0, 0, "bcnstv", 0.0, 0);
    plmtex("b", 2.8, 0.5, 0.5, xLabel.c_str());
    plmtex("l", 4.2, 0.5, 0.5, yLabel.c_str());
}

// Draws (x, y) as a line broken where a value is not finite.
void Line(const std::vector<double>& x, const std::vector<double>& y, Colour colour, PLINT style, double width) {
    plcol0(colour);
    pllsty(style);
    plwidth(width);
    const std::size_t n = std::min(x.size(), y.size());
    // Each pass finds one run of points finite in both x and y. With y = 1, 2, NaN, 4 the first
    // run is points 0 and 1, drawn as a line; the second is point 3 alone, which is skipped
    // because a line needs two points.
    std::size_t start = 0;
    while (start < n) {
        while (start < n && !(std::isfinite(x[start]) && std::isfinite(y[start]))) ++start;
        std::size_t end = start;
        while (end < n && std::isfinite(x[end]) && std::isfinite(y[end])) ++end;
        if (end - start >= 2) plline(static_cast<PLINT>(end - start), &x[start], &y[start]);
        // The run ended at n or at a point that is not finite, which the next pass steps over, so
        // the loop always advances.
        start = end;
    }
    // Style and width are PLplot's own state and would carry over into whatever is drawn next.
    pllsty(kSolid);
    plwidth(1.0);
}

// Draws a glyph at each pair whose x and y are both finite. The longer of the two vectors is cut
// to the length of the shorter.
void Marks(const std::vector<double>& x, const std::vector<double>& y, Colour colour, const char* glyph) {
    plcol0(colour);
    std::vector<double> px, py;
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        px.push_back(x[i]);
        py.push_back(y[i]);
    }
    // A glyph is text to the PNG device, laid out one by one: many marks are dots instead.
    constexpr std::size_t kGlyphs = 1000;
    // Exactly 1000 marks are still glyphs; from 1001 on, glyph is ignored and dots are drawn in
    // the same colour. With no finite point, nothing is drawn.
    if (px.size() > kGlyphs)
        plpoin(static_cast<PLINT>(px.size()), px.data(), py.data(), 1);
    else if (!px.empty())
        plstring(static_cast<PLINT>(px.size()), px.data(), py.data(), glyph);
}

// Runs across the whole window in the current style and width, which Panel and Line leave solid
// and 1.0.
void HorizontalLine(const Span& x, double y, Colour colour) {
    const double xs[2] = {x.lo, x.hi}, ys[2] = {y, y};
    plcol0(colour);
    plline(2, xs, ys);
}

// One line of a legend: a line sample, a glyph, a filled box, or text alone.
struct Entry {
    // The kind decides which fields matter: style for a line, glyph for a glyph, pattern for a
    // box; text alone uses only the text, which is always written in black.
    enum Kind { kLine, kGlyph, kBox, kText } kind;
    std::string text;
    Colour colour = kBlack;
    PLINT style = kSolid;
    // Not owned: the callers pass string literals, which live as long as the program.
    const char* glyph = "";
    PLINT pattern = 0;
};

// A legend at position (PL_POSITION_* flags) inside the current panel, or with
// kBeside at the top of the room right of the panel.
void Legend(const std::vector<Entry>& entries, PLINT position) {
    const std::size_t n = entries.size();
    // pllegend wants one array per property rather than one record per entry; element i of each
    // array belongs to entry i.
    std::vector<PLINT> options(n), textColours(n, kBlack), colours(n), styles(n), patterns(n), counts(n, 1);
    std::vector<PLFLT> widths(n, 2.0), boxScales(n, 0.8), boxWidths(n, 1.0), glyphScales(n, 1.0);
    std::vector<const char*> texts(n), glyphs(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        options[i] = e.kind == Entry::kLine    ? PL_LEGEND_LINE
                     : e.kind == Entry::kGlyph ? PL_LEGEND_SYMBOL
                     : e.kind == Entry::kBox   ? PL_LEGEND_COLOR_BOX
                                               : PL_LEGEND_NONE;
        // These pointers refer to the strings inside entries, so entries must stay unchanged until
        // pllegend has returned.
        texts[i] = e.text.c_str();
        colours[i] = e.colour;
        styles[i] = e.style;
        patterns[i] = e.pattern;
        glyphs[i] = e.glyph;
    }
    // Remembered here because position is overwritten just below, while the offsets passed to
    // pllegend still depend on it.
    const bool beside = position == kBeside;
    if (beside) {
        // The viewport moves to the strip right of the panel, as high as the panel itself.
        // Anything still to be drawn in the panel must come before this call, since its viewport
        // and window are gone afterwards.
        plvpor(kPanelRight + 0.015, 0.985, g_panel[2], g_panel[3]);
        plwind(0.0, 1.0, 0.0, 1.0);
        position = PL_POSITION_TOP | PL_POSITION_RIGHT;
    }
    // pllegend reports the legend's size through these; the values are not used.
    PLFLT width = 0, height = 0;
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, position | PL_POSITION_INSIDE,
             beside ? 0.0 : 0.02, beside ? 0.0 : 0.03, beside ? 0.06 : 0.07, kWhite, kBlack, kSolid, 0, 0, static_cast<PLINT>(n), options.data(), 1.0, 0.8, 1.8, 0.0,
             textColours.data(), texts.data(), colours.data(), patterns.data(), boxScales.data(), boxWidths.data(),
             colours.data(), styles.data(), widths.data(), colours.data(), glyphScales.data(), counts.data(),
             glyphs.data());
}

// Values of the series drawn with a glyph at each point up to this many.
constexpr std::size_t kMarkedPoints = 300;

// The series of a smoothing: DATA's longer side, when DATA holds that many values.
std::size_t SeriesLength(const ResultView& data) {
    // A row of 200 and a column of 200 both give 200. When the record holds fewer values than its
    // shape promises, the length is 0 and the series stays empty.
    const std::size_t longer = std::max(data.rows, data.columns);
    return data.values.size() < longer ? 0 : longer;
}

// Draws into the current panel and adds the matching legend entry, so that picture and legend
// agree: a line with glyphs up to 300 values, a bare line from 301 on.
void RawSeries(const std::vector<double>& x, const std::vector<double>& raw, std::vector<Entry>& legend) {
    Line(x, raw, kRaw, kSolid, 1.0);
    if (raw.size() <= kMarkedPoints) {
        Marks(x, raw, kRaw, "•");
        legend.push_back({Entry::kGlyph, "raw series", kRaw, kSolid, "•"});
    } else {
        legend.push_back({Entry::kLine, "raw series", kRaw});
    }
}

// The raw and the filtered series in one panel, and below, when derivative is not empty, the derivative.
void SmoothingPage(const PlotTarget& file, const std::string& title, const std::vector<double>& raw,
                   const std::vector<double>& smooth, const std::string& smoothName,
                   const std::vector<double>& derivative, const std::string& derivativeName) {
    BeginPage(file);
    PageTitle(title);
    const std::vector<double> x = Indices(raw.size());
    // Both panels use this one x span, so a point of the derivative stands straight below its
    // value.
    Span xs;
    xs.add(x);
    xs = xs.padded(0.01);
    Span ys;
    ys.add(raw);
    ys.add(smooth);
    // The name decides, not the values: a derivative with a name but no values still gets its
    // panel, with the window of an empty span.
    const bool below = !derivativeName.empty();
    // With a second panel the upper one ends at 0.52 of the page height to leave room below; alone
    // it reaches down to 0.1. The "index" label goes to whichever panel is lowest.
    const double top = 0.88, split = below ? 0.52 : 0.1;
    Panel(kPanelLeft, kPanelRight, split, top, xs, ys.padded(0.05), below ? "" : "index", "value");
    std::vector<Entry> legend;
    RawSeries(x, raw, legend);
    // Empty when the library returned no smoothing; the line and its legend entry are then both
    // left out.
    if (!smooth.empty()) {
        Line(x, smooth, kBlue, kSolid, 2.0);
        legend.push_back({Entry::kLine, smoothName, kBlue});
    }
    // Comes before the second Panel call, which would replace the panel height that this legend is
    // placed by.
    Legend(legend, kBeside);
    if (below) {
        Span ds;
        ds.add(derivative);
        Panel(kPanelLeft, kPanelRight, 0.1, 0.43, xs, ds.padded(0.05), "index", derivativeName);
        // Zero is not added to ds, so this line shows only where the derivative's own range, with
        // its padding, reaches zero.
        HorizontalLine(xs, 0.0, kRaw);
        Line(x, derivative, kRed, kSolid, 2.0);
        Legend({{Entry::kLine, derivativeName, kRed}}, kBeside);
    }
    FinishPage();
}

// Window 0 means 3 points, 1 means 5 and 2 means 7. The sum is done in int, so the largest window,
// 65535, gives 131073 without wrapping.
int WindowPoints(std::uint16_t window) { return 2 * window + 3; }

void PlotSmoothSg(const PlotTarget& file, const ValueArray* data, const ValueArray* result, std::uint16_t window,
                  std::uint16_t order) {
    const ResultView input = ViewResult(data);
    const std::size_t n = SeriesLength(input);
    // First copies the values out, so neither raw nor filtered can change when SMOOTHSG is called
    // again further down.
    const std::vector<double> raw = First(input, n);
    const std::vector<double> filtered = First(ViewResult(result), n);
    const std::string points = std::to_string(WindowPoints(window)) + "-point";
    const std::string title = "smoothsg: " + points + " Savitzky-Golay " +
                              (order == 0 ? "smoothing" : order == 1 ? "first derivative" : "second derivative") +
                              " of " + std::to_string(n) + " values";
    // For order 0 the result is the smoothing itself, so no second call and no lower panel are
    // needed.
    if (order == 0) {
        SmoothingPage(file, title, raw, filtered, "smoothed, " + points + " window", {}, "");
        return;
    }
    // The smoothing of the same window shows what the derivative is the slope or curvature of.
    std::vector<double> smooth;
    // A null result leaves smooth empty, and the page then shows the raw series and the derivative
    // without a smoothed line.
    if (const ValueArray* smoothed = SMOOTHSG(data, window, 0)) smooth = First(ViewResult(smoothed), n);
    SmoothingPage(file, title, raw, smooth, "smoothed, " + points + " window", filtered,
                  order == 1 ? "first derivative (per step)" : "second derivative (per step²)");
}

// The same page as an order 0 smoothsg: empty derivative name, hence a single panel.
void PlotSmoothWeights(const PlotTarget& file, const ValueArray* data, const ValueArray* result, double divisor) {
    const ResultView input = ViewResult(data);
    const std::size_t n = SeriesLength(input);
    SmoothingPage(file, "smoothweights: weighted smoothing of " + std::to_string(n) + " values, divisor " +
                            Number(divisor),
                  First(input, n), First(ViewResult(result), n), "smoothed with the weights", {}, "");
}

void PlotPolyCurveFit(const PlotTarget& file, const ValueArray* x, const ValueArray* y, const ValueArray* result,
                      std::int16_t degree) {
    const ResultView xr = ViewResult(x), yr = ViewResult(y), fit = ViewResult(result);
    // The longer side of x is the number of points, so x may be a row or a column; py and the
    // residuals are taken to the same length.
    const std::size_t n = std::max(xr.rows, xr.columns);
    const std::vector<double> px = First(xr, n), py = First(yr, n);
    // degree must not be negative: as an unsigned size it would become huge, and it sets the
    // number of coefficients below.
    const std::size_t d = static_cast<std::size_t>(degree);
    // Reads the result as rows of TARNEX_FIT_COLUMNS cells; a position beyond the values it holds
    // counts as 0.
    auto cell = [&fit](std::size_t row, std::size_t column) {
        const std::size_t at = row * TARNEX_FIT_COLUMNS + column;
        return at < fit.values.size() ? fit.values[at] : 0.0;
    };
    std::vector<double> coefficients(d + 1), residuals(n);
    const auto D = static_cast<std::uint32_t>(d);
    for (std::size_t k = 0; k <= d; ++k)
        coefficients[k] = cell(tarnex_fit_coefficient_row(D, static_cast<std::uint32_t>(k)), TARNEX_FIT_STATISTICS_COLUMN);
    for (std::size_t i = 0; i < n; ++i) residuals[i] = cell(i, TARNEX_FIT_RESIDUAL_COLUMN);
    const double rSquared = cell(tarnex_fit_r_squared_row(D), TARNEX_FIT_STATISTICS_COLUMN);
    const bool singular = cell(tarnex_fit_singular_row(D), TARNEX_FIT_STATISTICS_COLUMN) != 0.0;

    // The polynomial on a fine grid over the points' x range.
    Span xs;
    xs.add(px);
    // Here the name hides the colour kGrid: inside this function it is the number of steps, which
    // gives 601 points with both ends included.
    constexpr int kGrid = 600;
    std::vector<double> gx, gy;
    // Without a finite x the curve stays empty, and Line then draws nothing.
    if (xs.lo <= xs.hi) {
        for (int i = 0; i <= kGrid; ++i) {
            const double t = xs.lo + (xs.hi - xs.lo) * i / kGrid;
            // Horner's scheme from the highest coefficient down: for degree 2, ((c2)t + c1)t + c0.
            // The loop tests k before lowering it, so the unsigned k ends after 0, and for degree
            // 0 the loop is skipped, leaving p = c0.
            double p = coefficients[d];
            for (std::size_t k = d; k-- > 0;) p = p * t + coefficients[k];
            gx.push_back(t);
            gy.push_back(p);
        }
    }

    BeginPage(file);
    PageTitle("polycurvefit: polynomial of degree " + std::to_string(degree) + " fitted to " + std::to_string(n) +
              " points");
    // Shared by both panels, so each residual stands below its point.
    const Span xw = xs.padded(0.03);
    Span ys;
    ys.add(py);
    // The curve may swing beyond the points between them, so its values widen the window too.
    ys.add(gy);
    Panel(kPanelLeft, kPanelRight, 0.4, 0.88, xw, ys.padded(0.08), "", "y");
    Line(gx, gy, kBlue, kSolid, 2.0);
    Marks(px, py, kBlack, "•");
    std::vector<Entry> legend = {{Entry::kGlyph, "points (" + std::to_string(n) + ")", kBlack, kSolid, "•"},
                                 {Entry::kLine, "fitted polynomial", kBlue}};
    // At most c0 to c5 are listed. Degree 5 shows all six; degree 7 shows the same six and then "…
    // (8 coefficients)".
    constexpr std::size_t kShown = 6;
    for (std::size_t k = 0; k <= std::min(d, kShown - 1); ++k)
        legend.push_back({Entry::kText, "c" + std::to_string(k) + " = " + Number(coefficients[k])});
    if (d >= kShown) legend.push_back({Entry::kText, "… (" + std::to_string(d + 1) + " coefficients)"});
    legend.push_back({Entry::kText, "R² = " + Number(rSquared)});
    legend.push_back({Entry::kText, singular ? "singular: yes (no fit)" : "singular: no"});
    Legend(legend, kBeside);

    Span rs;
    rs.add(residuals);
    // Puts zero inside the window even when all residuals have one sign, so that the zero line
    // below is visible.
    rs.add(0.0);
    Panel(kPanelLeft, kPanelRight, 0.1, 0.32, xw, rs.padded(0.1), "x", "residual");
    HorizontalLine(xw, 0.0, kRaw);
    Marks(px, residuals, kRed, "•");
    Legend({{Entry::kGlyph, "residuals (fitted − observed)", kRed, kSolid, "•"}}, kBeside);
    FinishPage();
}

void PlotSpline(const PlotTarget& file, const ValueArray* knots, const ValueArray* table, const std::vector<double>& at,
                const std::vector<double>& values, const std::string& title) {
    const ResultView knotRecord = ViewResult(knots);
    // CALCSPLINE's result replaces the table when the table is the last result: work on copies.
    ValueArrayBuffer knotCopy(knotRecord.rows, knotRecord.columns, knotRecord.values);
    const ResultView tableRecord = ViewResult(table);
    ValueArrayBuffer tableCopy(tableRecord.rows, tableRecord.columns, tableRecord.values);
    // One CALCSPLINE call for each t. A null result becomes NaN, which Span leaves out and where
    // Line breaks, so one failing point does not spoil the picture.
    auto spline = [&](double t) {
        const ValueArray* value = CALCSPLINE(knotCopy.get(), tableCopy.get(), &t);
        if (value == nullptr) return std::numeric_limits<double>::quiet_NaN();
        return ViewResult(value).values.at(0);
    };
    // Taken from the record before the first spline() call, for the same reason as the copies
    // above.
    const std::vector<double> kx = First(knotRecord, knotRecord.rows);
    std::vector<double> ky;
    for (double t : kx) ky.push_back(spline(t));

    Span inside;
    inside.add(kx);
    Span all = inside;
    all.add(at);
    // Room on both sides for the cubics continued beyond the knots.
    if (inside.lo < inside.hi) {
        // Knots from 0 to 10 give a margin of 0.6: the x range becomes -0.6 to 10.6, or -0.6 to 12
        // when a value at 12 was asked for.
        const double margin = (inside.hi - inside.lo) * 0.06;
        all.add(inside.lo - margin);
        all.add(inside.hi + margin);
    }
    constexpr int kGrid = 1500;
    // Evenly spaced x from lo to hi, both included, or none when the range is empty. With
    // withKnots the knots strictly inside are merged in, so the curve passes exactly through them;
    // sorting is needed because Line joins points in the order given.
    auto sample = [&](double lo, double hi, int steps, bool withKnots) {
        std::vector<double> t;
        if (!(lo < hi)) return t;
        for (int i = 0; i <= steps; ++i) t.push_back(lo + (hi - lo) * i / steps);
        if (withKnots) {
            for (double k : kx)
                if (k > lo && k < hi) t.push_back(k);
            std::sort(t.begin(), t.end());
        }
        return t;
    };
    std::vector<double> leftX, midX, rightX, leftY, midY, rightY;
    if (inside.lo <= inside.hi) {
        const double span = all.hi - all.lo;
        // Shares the steps out by width, so all three pieces are sampled equally densely. For
        // knots 0 to 10 in a range of -0.6 to 10.6, the left piece gets 80 steps and the middle
        // 1339; a narrow piece gets at least 2.
        auto steps = [&](double lo, double hi) { return std::max(2, static_cast<int>(kGrid * (hi - lo) / span)); };
        leftX = sample(all.lo, inside.lo, steps(all.lo, inside.lo), false);
        // The first knot itself belongs to the first cubic.
        if (!leftX.empty()) leftX.pop_back();
        midX = sample(inside.lo, inside.hi, steps(inside.lo, inside.hi), true);
        rightX = sample(inside.hi, all.hi, steps(inside.hi, all.hi), false);
    }
    for (double t : leftX) leftY.push_back(spline(t));
    for (double t : midX) midY.push_back(spline(t));
    for (double t : rightX) rightY.push_back(spline(t));

    BeginPage(file);
    PageTitle(title);
    // Below the first knot the last cubic is continued too, and soon leaves the knots' scale:
    // it is drawn as far as the panel shows it.
    Span ys;
    // The values left of the knots are missing from this span on purpose; adding them could
    // flatten the rest of the curve.
    ys.add(ky);
    ys.add(midY);
    ys.add(rightY);
    ys.add(values);
    const Span yw = ys.padded(0.06);
    Panel(kPanelLeft, kPanelRight, 0.1, 0.88, all.padded(0.02), yw, "x", "y");
    Line(midX, midY, kBlue, kSolid, 2.0);
    Line(leftX, leftY, kBlue, kDashed, 2.0);
    Line(rightX, rightY, kBlue, kDashed, 2.0);
    std::vector<Entry> legend = {{Entry::kLine, "natural cubic spline", kBlue},
                                 {Entry::kLine, "beyond the knots", kBlue, kDashed}};
    // Without points asked for, the picture shows only the spline and its knots.
    if (!at.empty()) {
        Marks(at, values, kRed, "×");
        legend.push_back({Entry::kGlyph, "values asked for (" + std::to_string(at.size()) + ")", kRed, kSolid, "×"});
    }
    if (std::any_of(leftY.begin(), leftY.end(), [&yw](double v) { return !(v >= yw.lo && v <= yw.hi); }))
        legend.push_back({Entry::kText, "(left of the knots: off scale)"});
    // Drawn last, so the knots lie on top of the curve, yet listed first in the legend.
    Marks(kx, ky, kBlack, "•");
    legend.insert(legend.begin(), {Entry::kGlyph, "knots (" + std::to_string(kx.size()) + ")", kBlack, kSolid, "•"});
    Legend(legend, kBeside);
    FinishPage();
}

void PlotFrequency(const PlotTarget& file, const ValueArray* data, const ValueArray* bins, const ValueArray* result) {
    const ResultView dataRecord = ViewResult(data), binRecord = ViewResult(bins);
    const std::vector<double> bounds = First(binRecord, binRecord.rows);
    // One more count than bounds: one for each bound and a last one for the values above them all.
    const std::vector<double> counts = First(ViewResult(result), bounds.size() + 1);
    const std::size_t k = bounds.size();
    if (k == 0) return;  // FREQUENCY gives no result without a bound
    const std::size_t n = std::min<std::size_t>(dataRecord.rows, dataRecord.values.size());

    // On a value axis when the bounds increase; otherwise one unit per interval.
    bool ascending = true;
    // Equal neighbours count as not increasing, since a bar between them would have no width; a
    // bound that is not finite has no place on an axis either.
    for (std::size_t i = 0; i < k; ++i)
        if (!std::isfinite(bounds[i]) || (i > 0 && !(bounds[i] > bounds[i - 1]))) ascending = false;
    // The open-ended bars are as wide as the mean interval, when that is a finite width.
    auto openWidth = [k](const std::vector<double>& e) {
        // Bounds 0, 10, 40 give (40 - 0) / 2 = 20. A single bound has no interval to measure, so
        // half its size is used, but at least 1: bound 10 gives 5 and bound 0 gives 1.
        return k >= 2 ? (e[k - 1] - e[0]) / static_cast<double>(k - 1) : std::max(1.0, std::abs(e[0]) * 0.5);
    };
    std::vector<double> edges(bounds);
    double open = ascending ? openWidth(edges) : 0.0;
    // Also taken when an outer edge would overflow. The edges are then only positions: bounds 5,
    // 3, 9 stand at 0, 1, 2, with bars from -1 to 3, each one unit wide.
    if (!ascending || !std::isfinite(edges[0] - open) || !std::isfinite(edges[k - 1] + open)) {
        ascending = false;
        for (std::size_t i = 0; i < k; ++i) edges[i] = static_cast<double>(i);
        open = 1.0;
    }
    // Bar i lies between bounds i - 1 and i; the first and the last borrow the open width. Bounds
    // 0, 10, 40 give the bars -20 to 0, 0 to 10, 10 to 40 and 40 to 60.
    std::vector<double> lefts(k + 1), rights(k + 1);
    lefts[0] = edges[0] - open;
    rights[0] = edges[0];
    for (std::size_t i = 1; i < k; ++i) {
        lefts[i] = edges[i - 1];
        rights[i] = edges[i];
    }
    lefts[k] = edges[k - 1];
    rights[k] = edges[k - 1] + open;

    BeginPage(file);
    PageTitle("frequency: " + std::to_string(n) + " values counted against " + std::to_string(k) +
              (k == 1 ? " bound" : " bounds"));
    Span xs;
    xs.add(lefts[0]);
    xs.add(rights[k]);
    Span ys;
    ys.add(0.0);
    ys.add(counts);
    Span yw = ys;
    // The extra 15 percent leaves room for the texts above the highest bar. When every count is 0
    // the window still reaches 1.15, and starting at 0 makes the bars stand on the axis.
    yw.hi = std::max(1.0, ys.hi) * 1.15;
    yw.lo = 0.0;
    const std::string xLabel = ascending ? "value (a bar: bound < value ≤ next bound)"
                                         : "the bounds (they do not increase: one unit per interval)";
    const Span xw = xs.padded(0.02);
    Panel(kPanelLeft, kPanelRight, 0.1, 0.88, xw, yw, xLabel, "count", ascending);
    for (std::size_t i = 0; i <= k; ++i) {
        // A count that is absent or not finite gives a bar of height 0.
        const double c = i < counts.size() && std::isfinite(counts[i]) ? counts[i] : 0.0;
        // Lower left, lower right, upper right, upper left, and the first corner again: plline
        // needs the fifth point to close the outline, while plfill takes the four corners.
        const double bx[5] = {lefts[i], rights[i], rights[i], lefts[i], lefts[i]};
        const double by[5] = {0.0, 0.0, c, c, 0.0};
        // With a single bound both bars are open-ended.
        const bool openEnded = i == 0 || i == k;
        plcol0(openEnded ? kPaleGrey : kPale);
        plpsty(0);
        plfill(4, bx, by);
        if (openEnded) {
            // Hatched, and without the side that has no bound.
            plcol0(kRaw);
            plpsty(3);
            plfill(4, bx, by);
            plpsty(0);
            // The path runs along the top from the open side to the bounded side and then down.
            // The first three points are drawn solid; the fourth only supplies the x of the open
            // side, drawn dashed below.
            const double sx[4] = {i == 0 ? lefts[i] : rights[i], i == 0 ? rights[i] : lefts[i],
                                  i == 0 ? rights[i] : lefts[i], i == 0 ? lefts[i] : rights[i]};
            const double sy[4] = {c, c, 0.0, 0.0};
            plcol0(kBlack);
            plline(3, sx, sy);
            pllsty(kDashed);
            const double ex[2] = {sx[3], sx[3]}, ey[2] = {0.0, c};
            plline(2, ex, ey);
            pllsty(kSolid);
        } else {
            plcol0(kBlue);
            plline(5, bx, by);
        }
        // Above 40 bounds the numbers would run into each other, so the bars go without them.
        if (k <= 40) {
            plcol0(kBlack);
            const double mid = 0.5 * (lefts[i] + rights[i]);
            plptex(mid, c + yw.hi * 0.035, 1.0, 0.0, 0.5, Number(c).c_str());
        }
    }
    if (!ascending || k <= 40) {
        // The bounds under the edges they stand for, on a value axis only when it does not say them.
        if (!ascending) {
            // plmtex takes its position as a fraction of the panel's width. For three bounds the
            // window is -1.08 to 3.08, so the edge at 0 stands at 1.08 / 4.16, about 0.26.
            plcol0(kBlack);
            for (std::size_t i = 0; i < k; ++i)
                plmtex("b", 1.3, (edges[i] - xw.lo) / (xw.hi - xw.lo), 0.5, Number(bounds[i]).c_str());
        }
        plcol0(kBlack);
        const double first = counts.empty() ? 0.0 : counts[0], last = counts.size() > k ? counts[k] : 0.0;
        // Placed higher than the count's own text, 0.085 against 0.035 of the window's height
        // above the bar, so that the two do not overlap.
        plptex(0.5 * (lefts[0] + rights[0]), first + yw.hi * 0.085, 1.0, 0.0, 0.5,
               ("≤ " + Number(bounds[0])).c_str());
        plptex(0.5 * (lefts[k] + rights[k]), last + yw.hi * 0.085, 1.0, 0.0, 0.5,
               ("> " + Number(bounds[k - 1])).c_str());
    }
    // Pattern 3 is the one the open-ended bars are hatched with above; the two have to change
    // together.
    Legend({{Entry::kBox, "counts", kPale}, {Entry::kBox, "open-ended", kPaleGrey, kSolid, "", 3}},
           kBeside);
    FinishPage();
}

void PlotDiagonalize(const PlotTarget& file, const ValueArray* result) {
    const ResultView r = ViewResult(result);
    // The record must hold (n + 1) * n values: n rows of eigenvector components, then one row with
    // the n eigenvalues. They are read below without a length check.
    const std::size_t n = r.columns;
    std::vector<double> index(n), eigenvalues(n);
    for (std::size_t k = 0; k < n; ++k) {
        index[k] = static_cast<double>(k + 1);
        eigenvalues[k] = r.values[n * n + k];
    }

    BeginPage(file);
    PageTitle("diagonalize: eigenvalues and eigenvectors of a " + std::to_string(n) + " x " + std::to_string(n) +
              " matrix");
    Span xs;
    // Half a unit of room on each side keeps the first and last mark off the frame.
    xs.add(0.5);
    xs.add(static_cast<double>(n) + 0.5);
    Span ys;
    ys.add(eigenvalues);
    ys.add(0.0);
    Panel(0.1, 0.46, 0.12, 0.86, xs, ys.padded(0.08), "eigenvalue number, largest first", "eigenvalue");
    HorizontalLine(xs, 0.0, kRaw);
    Line(index, eigenvalues, kBlue, kSolid, 2.0);
    Marks(index, eigenvalues, kBlue, "•");
    // Placed inside the panel, so unlike kBeside it leaves the viewport alone.
    Legend({{Entry::kGlyph, "eigenvalues (scree)", kBlue, kSolid, "•"}}, PL_POSITION_TOP | PL_POSITION_RIGHT);

    // Component i of eigenvector k at column k, row i, row 1 at the top.
    double extent = 0.0;
    for (std::size_t i = 0; i < n * n; ++i)
        if (std::isfinite(r.values[i])) extent = std::max(extent, std::abs(r.values[i]));
    // With all components 0 the division that picks the colour below would be 0 / 0.
    if (extent == 0.0) extent = 1.0;
    auto cell = [&r, n](std::size_t row, std::size_t column) {
        const double v = r.values[row * n + column];
        return std::isfinite(v) ? v : 0.0;
    };
    const double top = static_cast<double>(n) + 0.5;
    plvpor(0.57, 0.87, 0.12, 0.86);
    // The y window runs from top down to 0.5, which puts row 1 at the top as in a printed matrix.
    plwind(0.5, top, top, 0.5);
    // Colour map 1 runs from blue through white to red, with white exactly in the middle.
    const PLFLT stops[3] = {0.0, 0.5, 1.0}, red[3] = {0.13, 1.0, 0.75}, green[3] = {0.4, 1.0, 0.12},
                blue[3] = {0.72, 1.0, 0.12};
    plscmap1l(1, 3, stops, red, green, blue, nullptr);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < n; ++i) {
            // Each cell is a unit square centred on its column and row number, counted from 1, so
            // the axis numbers fall in the middle of the cells.
            const double x0 = static_cast<double>(k) + 0.5, y0 = static_cast<double>(i) + 0.5;
            const double cx[4] = {x0, x0 + 1.0, x0 + 1.0, x0}, cy[4] = {y0, y0, y0 + 1.0, y0 + 1.0};
            // Maps -extent to 0, zero to 0.5 and extent to 1, so white always means zero, and so
            // does a component that is not finite.
            plcol1(0.5 + 0.5 * cell(i, k) / extent);
            plfill(4, cx, cy);
        }
    plcol0(kBlack);
    // Up to 12 every row and column is numbered; beyond that, 0.0 lets PLplot choose the tick
    // spacing.
    plbox("bcnst", n > 12 ? 0.0 : 1.0, 0, "bcnstv", n > 12 ? 0.0 : 1.0, 0);
    plmtex("b", 2.8, 0.5, 0.5, "eigenvector (column)");
    plmtex("l", 3.5, 0.5, 0.5, "component (row)");
    plmtex("t", 1.0, 0.5, 0.5, "eigenvectors, one per column");
    // Beyond 10 columns the cells are too small for a number; only the colours tell the values
    // then.
    if (n <= 10) {
        plschr(0.0, 0.75);
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t i = 0; i < n; ++i) {
                char text[16];
                std::snprintf(text, sizeof text, "%.2f", cell(i, k));
                // The y axis points down here, so adding 0.08 lowers the text a little towards the
                // middle of its cell.
                plptex(static_cast<double>(k + 1), static_cast<double>(i + 1) + 0.08, 1.0, 0.0, 0.5, text);
            }
        plschr(0.0, 0.95);
    }
    const PLINT labelOptions[1] = {PL_COLORBAR_LABEL_BOTTOM};
    const char* labels[1] = {"value"};
    const char* axisOptions[1] = {"bcvtm"};
    const PLFLT ticks[1] = {0.0};
    const PLINT subTicks[1] = {0};
    const PLINT valueCounts[1] = {2};
    // The same limits as the cell colours use, so the bar's numbers hold for the cells.
    const PLFLT range[2] = {-extent, extent};
    const PLFLT* rangeRows[1] = {range};
    PLFLT width = 0, height = 0;
    plcolorbar(&width, &height, PL_COLORBAR_GRADIENT, PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.04, 1.0,
               kWhite, kBlack, kSolid, 0.0, 0.0, 0, 0.0, 1, labelOptions, labels, 1, axisOptions, ticks, subTicks,
               valueCounts, rangeRows);
    FinishPage();
}

// Filled by position, so the order must follow the members of PlotFunctions.
const PlotFunctions kFunctions = {kPlotFunctionsVersion, MissingDevice,    PlotSmoothSg,  PlotSmoothWeights,
                                  PlotPolyCurveFit,      PlotSpline,       PlotFrequency, PlotDiagonalize};

}  // namespace
}  // namespace tarnex::cli

// C linkage keeps the name plain, so it can be looked up by name, and the visibility attribute
// exports it even when the library hides its symbols by default. The table is a constant of this
// library: the pointer is valid only while the library stays loaded, and the caller must not free
// it.
extern "C" __attribute__((visibility("default"))) const tarnex::cli::PlotFunctions* tarnex_plot_functions(void) {
    return &tarnex::cli::kFunctions;
}
