// The page, its panels, series and legends, for every picture of the plotting part.
#include "plot_draw.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnex::cli::plot {
namespace {

// What PLplot's exit handler, which gets nothing but the message, needs to know: the picture
// being drawn, and whether PLplot's devices are being listed.
struct Drawing {
    const PlotTarget* target = nullptr;
    bool listingDevices = false;
};
Drawing g_drawing;

const char* DeviceOf(const PlotTarget& target) { return target.png ? "pngcairo" : "svg"; }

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
        std::fflush(stdout);
        // Without any driver at all PLplot gives up while listing them.
        const std::string line =
            g_drawing.listingDevices ? MissingDeviceLine(*target) : "--plot " + target->path + ": " + message;
        std::fprintf(stderr, "tarnex: %s\n", line.c_str());
    }
    std::exit(kExitUsage);
}

void SetColour(Colour index, int r, int g, int b) { plscol0(index, r, g, b); }

// A legend at position (PL_POSITION_* flags) inside the current panel, or with beside at the
// top of the room right of that panel.
void DrawLegend(const std::vector<Entry>& entries, PLINT position, const Viewport* beside) {
    const std::size_t n = entries.size();
    std::vector<PLINT> options(n), textColours(n, kBlack), colours(n), styles(n), patterns(n), counts(n, 1);
    std::vector<PLFLT> widths(n, 2.0), boxScales(n, 0.8), boxWidths(n, 1.0), glyphScales(n, 1.0);
    std::vector<const char*> texts(n), glyphs(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        options[i] = e.kind == Entry::kLine    ? PL_LEGEND_LINE
                     : e.kind == Entry::kGlyph ? PL_LEGEND_SYMBOL
                     : e.kind == Entry::kBox   ? PL_LEGEND_COLOR_BOX
                                               : PL_LEGEND_NONE;
        texts[i] = e.text.c_str();
        colours[i] = e.colour;
        styles[i] = e.style;
        patterns[i] = e.pattern;
        glyphs[i] = e.glyph;
    }
    if (beside != nullptr) {
        plvpor(kPanelRight + 0.015, 0.985, beside->y0, beside->y1);
        plwind(0.0, 1.0, 0.0, 1.0);
        position = PL_POSITION_TOP | PL_POSITION_RIGHT;
    }
    PLFLT width = 0, height = 0;
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, position | PL_POSITION_INSIDE,
             beside != nullptr ? 0.0 : 0.02, beside != nullptr ? 0.0 : 0.03, beside != nullptr ? 0.06 : 0.07, kWhite,
             kBlack, kSolid, 0, 0, static_cast<PLINT>(n), options.data(), 1.0, 0.8, 1.8, 0.0,
             textColours.data(), texts.data(), colours.data(), patterns.data(), boxScales.data(), boxWidths.data(),
             colours.data(), styles.data(), widths.data(), colours.data(), glyphScales.data(), counts.data(),
             glyphs.data());
}

// Values of the series drawn with a glyph at each point up to this many.
constexpr std::size_t kMarkedPoints = 300;

void RawSeries(const std::vector<double>& x, const std::vector<double>& raw, std::vector<Entry>& legend) {
    Line(x, raw, kRaw, kSolid, 1.0);
    if (raw.size() <= kMarkedPoints) {
        Marks(x, raw, kRaw, "•");
        legend.push_back({Entry::kGlyph, "raw series", kRaw, kSolid, "•"});
    } else {
        legend.push_back({Entry::kLine, "raw series", kRaw});
    }
}

}  // namespace

std::vector<double> First(const Grid& record, std::size_t n) {
    n = std::min(n, record.values.size());
    return std::vector<double>(record.values.begin(), record.values.begin() + static_cast<std::ptrdiff_t>(n));
}

std::vector<double> Indices(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i);
    return x;
}

std::string Number(double value, const PlotTarget& file) {
    // The shortest text that reads back to value, as the tool prints it.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) end = text;
    std::string out(text, end);
    if (file.decimal != '.') std::replace(out.begin(), out.end(), '.', file.decimal);
    return out;
}

// Asked before plinit: given a device it does not have, PLplot would print its menu of
// devices on standard output and read the choice from standard input.
std::string MissingDevice(const PlotTarget& target) {
    g_drawing = {&target, true};
    plsexit(OnPlplotError);
    // A drivers folder that can't be read is one more missing device, not a message of PLplot's.
    PLINT code = 0;
    char why[1024] = "";
    plsError(&code, why);
    constexpr int kRoom = 256;
    const char* menus[kRoom];
    const char* names[kRoom];
    const char** menu = menus;
    const char** name = names;
    int count = kRoom;
    plgDevs(&menu, &name, &count);
    plsError(nullptr, nullptr);
    g_drawing = {};
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], DeviceOf(target)) == 0) return "";
    return MissingDeviceLine(target);
}

void BeginPage(const PlotTarget& file) {
    g_drawing = {&file, false};
    plsexit(OnPlplotError);
    plspause(false);
    plsdev(DeviceOf(file));
    plsfnam(file.temporary.c_str());
    plspage(0, 0, 1000, 720, 0, 0);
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
    pladv(0);
    plschr(0.0, 0.95);
}

void FinishPage() {
    plend();
    g_drawing = {};
}

void PageTitle(const std::string& title) {
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0.0, 1.0, 0.0, 1.0);
    plcol0(kBlack);
    plschr(0.0, 1.25);
    plptex(0.5, 0.955, 1.0, 0.0, 0.5, title.c_str());
    plschr(0.0, 0.95);
}

Viewport Panel(double x0, double x1, double y0, double y1, const Span& x, const Span& y, const std::string& xLabel,
               const std::string& yLabel, bool numberedX) {
    plvpor(x0, x1, y0, y1);
    plwind(x.lo, x.hi, y.lo, y.hi);
    plcol0(kGrid);
    plwidth(0.5);
    plbox("g", 0.0, 0, "g", 0.0, 0);
    plcol0(kBlack);
    plwidth(1.0);
    plbox(numberedX ? "bcnst" : "bc", 0.0, 0, "bcnstv", 0.0, 0);
    plmtex("b", 2.8, 0.5, 0.5, xLabel.c_str());
    plmtex("l", 4.2, 0.5, 0.5, yLabel.c_str());
    return {x0, x1, y0, y1};
}

void Line(const std::vector<double>& x, const std::vector<double>& y, Colour colour, PLINT style, double width) {
    plcol0(colour);
    pllsty(style);
    plwidth(width);
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t start = 0;
    while (start < n) {
        while (start < n && !(std::isfinite(x[start]) && std::isfinite(y[start]))) ++start;
        std::size_t end = start;
        while (end < n && std::isfinite(x[end]) && std::isfinite(y[end])) ++end;
        if (end - start >= 2) plline(static_cast<PLINT>(end - start), &x[start], &y[start]);
        start = end;
    }
    pllsty(kSolid);
    plwidth(1.0);
}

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
    if (px.size() > kGlyphs)
        plpoin(static_cast<PLINT>(px.size()), px.data(), py.data(), 1);
    else if (!px.empty())
        plstring(static_cast<PLINT>(px.size()), px.data(), py.data(), glyph);
}

void HorizontalLine(const Span& x, double y, Colour colour) {
    const double xs[2] = {x.lo, x.hi}, ys[2] = {y, y};
    plcol0(colour);
    plline(2, xs, ys);
}

void Legend(const std::vector<Entry>& entries, const Viewport& panel) { DrawLegend(entries, 0, &panel); }

void LegendInside(const std::vector<Entry>& entries, PLINT position) { DrawLegend(entries, position, nullptr); }

std::size_t SeriesLength(const Grid& data) {
    const std::size_t longer = std::max(data.rows, data.columns);
    return data.values.size() < longer ? 0 : longer;
}

void SmoothingPage(const PlotTarget& file, const std::string& title, const std::vector<double>& raw,
                   const std::vector<double>& smooth, const std::string& smoothName,
                   const std::vector<double>& derivative, const std::string& derivativeName) {
    BeginPage(file);
    PageTitle(title);
    const std::vector<double> x = Indices(raw.size());
    Span xs;
    xs.add(x);
    xs = xs.padded(0.01);
    Span ys;
    ys.add(raw);
    ys.add(smooth);
    const bool below = !derivativeName.empty();
    const double top = 0.88, split = below ? 0.52 : 0.1;
    const Viewport upper =
        Panel(kPanelLeft, kPanelRight, split, top, xs, ys.padded(0.05), below ? "" : "index", "value");
    std::vector<Entry> legend;
    RawSeries(x, raw, legend);
    if (!smooth.empty()) {
        Line(x, smooth, kBlue, kSolid, 2.0);
        legend.push_back({Entry::kLine, smoothName, kBlue});
    }
    Legend(legend, upper);
    if (below) {
        Span ds;
        ds.add(derivative);
        const Viewport lower = Panel(kPanelLeft, kPanelRight, 0.1, 0.43, xs, ds.padded(0.05), "index", derivativeName);
        HorizontalLine(xs, 0.0, kRaw);
        Line(x, derivative, kRed, kSolid, 2.0);
        Legend({{Entry::kLine, derivativeName, kRed}}, lower);
    }
    FinishPage();
}

}  // namespace tarnex::cli::plot
