// The page, its panels, series and legends, for every picture of the plotting part.
#include "plot_draw.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnex::cli::plot {
namespace {

// The picture's file as PLplot writes it: every write, the flush and the close are checked,
// and the first failure is kept (PLplot's drivers look at none of them). After a failure
// nothing more is written.
// Until a page is begun the picture is not there: a picture function that draws nothing
// (inputs no result comes from) leaves an empty file, which is no picture either.
struct PictureFile {
    int fd = -1;
    int error = ENODATA;
    FILE* stream = nullptr;
};
PictureFile g_picture;

ssize_t WritePicture(void* cookie, const char* data, size_t size) {
    auto* file = static_cast<PictureFile*>(cookie);
    if (file->error != 0) {
        errno = file->error;
        return -1;
    }
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(file->fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->error = n < 0 ? errno : EIO;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int ClosePicture(void* cookie) {
    auto* file = static_cast<PictureFile*>(cookie);
    // On the disk before it is renamed into place: a crash after leaves the whole picture.
    if (file->fd >= 0 && file->error == 0 && ::fsync(file->fd) != 0 && errno != EINVAL) file->error = errno;
    if (file->fd >= 0 && ::close(file->fd) != 0 && file->error == 0) file->error = errno;
    file->fd = -1;
    file->stream = nullptr;
    return file->error == 0 ? 0 : -1;
}

// PLplot's own files (palettes, fonts), from its installed folder only: it looks in the
// current directory before its installed folder, but in PLPLOT_LIB before both.
void UseInstalledPlplotData() { ::setenv("PLPLOT_LIB", TARNEX_PLPLOT_DATA, 1); }

// What PLplot's exit handler, which gets nothing but the message, needs to know: the picture
// being drawn, and whether PLplot's devices are being listed.
struct Drawing {
    const PlotTarget* target = nullptr;
    bool listingDevices = false;
};
Drawing g_drawing;

// The decimal mark of the page being drawn, and the spans of the panel's window: what the tick
// labels are written with, and the scale below which a tick's value is rounding of 0.
char g_decimal = '.';
double g_xSpan = 1.0, g_ySpan = 1.0;

// A tick's label: its value in ten digits at most (ticks are multiples of a round step, so that is
// all they hold), in the page's decimal mark. Never a common factor beside the axis, which stood
// over the axis title.
void LabelTick(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer) {
    const double span = axis == PL_X_AXIS ? g_xSpan : g_ySpan;
    if (std::abs(value) < span * 1e-9) value = 0.0;
    std::snprintf(label, static_cast<std::size_t>(length), "%.10g", value);
    if (g_decimal != '.')
        for (char* c = label; *c != '\0'; ++c)
            if (*c == '.') *c = g_decimal;
}

// The characters of UTF-8 text.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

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

// A legend at position (PL_POSITION_* flags) inside the current panel.
void DrawLegend(const std::vector<Entry>& entries, PLINT position) {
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
    PLFLT width = 0, height = 0;
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, position | PL_POSITION_INSIDE,
             0.02, 0.03, 0.07, kWhite,
             kBlack, kSolid, 0, 0, static_cast<PLINT>(n), options.data(), 1.0, 0.8, 1.8, 0.0,
             textColours.data(), texts.data(), colours.data(), patterns.data(), boxScales.data(), boxWidths.data(),
             colours.data(), styles.data(), widths.data(), colours.data(), glyphScales.data(), counts.data(),
             glyphs.data());
}

// Values of the series drawn with a glyph at each point up to this many.
constexpr std::size_t kMarkedPoints = 300;

void RawSeries(const std::vector<double>& x, const std::vector<double>& raw) {
    Line(x, raw, kRaw, kSolid, 1.0);
    if (raw.size() <= kMarkedPoints) Marks(x, raw, kRaw, "•");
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
    // PLplot reads its drivers' list through a temporary file of its own, made and unlinked at
    // once: a signal that ended the run between the two would leave it behind.
    sigset_t ending, old;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &old);
    plgDevs(&menu, &name, &count);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    plsError(nullptr, nullptr);
    g_drawing = {};
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], DeviceOf(target)) == 0) return "";
    return MissingDeviceLine(target);
}

void BeginPage(const PlotTarget& file) {
    g_drawing = {&file, false};
    g_decimal = file.decimal;
    plsexit(OnPlplotError);
    plspause(false);
    plsdev(DeviceOf(file));
    UseInstalledPlplotData();
    g_picture = {};
    g_picture.error = 0;
    g_picture.fd = ::open(file.temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (g_picture.fd < 0) g_picture.error = errno;
    static const cookie_io_functions_t kPictureIo = {nullptr, WritePicture, nullptr, ClosePicture};
    g_picture.stream = ::fopencookie(&g_picture, "w", kPictureIo);
    if (g_picture.stream != nullptr) {
        plsfile(g_picture.stream);
    } else {
        // No stream to give PLplot: it draws into nothing, and the picture is not written.
        if (g_picture.error == 0) g_picture.error = errno != 0 ? errno : ENOMEM;
        if (g_picture.fd >= 0) ::close(g_picture.fd);
        g_picture.fd = -1;
        plsfnam("/dev/null");
    }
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
    // Closed here unless PLplot has closed it (ClosePicture clears stream).
    if (g_picture.stream != nullptr && std::fclose(g_picture.stream) != 0 && g_picture.error == 0)
        g_picture.error = errno != 0 ? errno : EIO;
    g_picture.stream = nullptr;
    g_drawing = {};
}

int WriteError() {
    const int error = g_picture.error;
    g_picture = {};
    return error;
}

void PageTitle(const std::string& title) {
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0.0, 1.0, 0.0, 1.0);
    plcol0(kBlack);
    plschr(0.0, 1.25);
    plptex(0.5, 0.955, 1.0, 0.0, 0.5, title.c_str());
    plschr(0.0, 0.95);
}

void SubTitle(const std::vector<std::string>& lines) {
    plvpor(0.0, 1.0, 0.0, 1.0);
    plwind(0.0, 1.0, 0.0, 1.0);
    plcol0(kBlack);
    plschr(0.0, 0.8);
    for (std::size_t i = 0; i < lines.size(); ++i)
        plptex(0.5, 0.905 - 0.038 * static_cast<double>(i), 1.0, 0.0, 0.5, lines[i].c_str());
    plschr(0.0, 0.95);
}

Viewport Panel(double x0, double x1, double y0, double y1, const Span& x, const Span& y, const std::string& xLabel,
               const std::string& yLabel, bool numberedX) {
    plvpor(x0, x1, y0, y1);
    plwind(x.lo, x.hi, y.lo, y.hi);
    g_xSpan = x.hi - x.lo;
    g_ySpan = y.hi - y.lo;
    plslabelfunc(LabelTick, nullptr);
    plcol0(kGrid);
    plwidth(0.5);
    plbox("g", 0.0, 0, "g", 0.0, 0);
    plcol0(kBlack);
    plwidth(1.0);
    plbox(numberedX ? "bcnsto" : "bc", 0.0, 0, "bcnstvo", 0.0, 0);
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


void Avoid(Points& points, const std::vector<double>& x, const std::vector<double>& y, bool joined) {
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        points.x.push_back(x[i]);
        points.y.push_back(y[i]);
        // A line between two points passes between them too.
        if (joined && i + 1 < n && std::isfinite(x[i + 1]) && std::isfinite(y[i + 1]))
            for (int k = 1; k < 8; ++k) {
                points.x.push_back(x[i] + (x[i + 1] - x[i]) * k / 8);
                points.y.push_back(y[i] + (y[i + 1] - y[i]) * k / 8);
            }
    }
}

LegendPlace PlaceLegend(const std::vector<Entry>& entries, const Viewport& at, const Span& x, const Span& y,
                        const Points& points, bool topOnly) {
    // The box pllegend draws, in fractions of the panel: a line of text is about 30 of the page's
    // 720 pixels, a character 11.5 of its 1000, the sample and the margins 60.
    std::size_t widest = 0;
    for (const Entry& e : entries) widest = std::max(widest, Characters(e.text));
    const double w = (60.0 + 11.5 * static_cast<double>(widest)) / 1000.0 / (at.x1 - at.x0) + 0.02;
    const double h = (30.0 * static_cast<double>(entries.size()) + 10.0) / 720.0 / (at.y1 - at.y0) + 0.05;
    struct Corner {
        PLINT position;
        bool top, right;
    } const corners[] = {{PL_POSITION_TOP | PL_POSITION_RIGHT, true, true},
                         {PL_POSITION_TOP | PL_POSITION_LEFT, true, false},
                         {PL_POSITION_BOTTOM | PL_POSITION_RIGHT, false, true},
                         {PL_POSITION_BOTTOM | PL_POSITION_LEFT, false, false}};
    LegendPlace best{corners[0].position, y};
    double least = std::numeric_limits<double>::infinity();
    const double span = x.hi - x.lo;
    for (const Corner& c : corners) {
        if (topOnly && !c.top) continue;
        // The window that puts every point under the box's x range below (or above) the box.
        Span window = y;
        for (std::size_t i = 0; i < points.x.size(); ++i) {
            const double u = (points.x[i] - x.lo) / span;
            if (c.right ? u < 1.0 - w : u > w) continue;
            const double v = points.y[i];
            if (c.top)
                window.hi = std::max(window.hi, window.lo + (v - window.lo) / (1.0 - h));
            else
                window.lo = std::min(window.lo, (v - h * window.hi) / (1.0 - h));
        }
        const double widened = (window.hi - window.lo) / (y.hi - y.lo);
        if (widened < least - 1e-9 && std::isfinite(widened)) {
            least = widened;
            best = {c.position, window};
        }
    }
    return best;
}

void LegendInside(const std::vector<Entry>& entries, PLINT position) { DrawLegend(entries, position); }

std::size_t SeriesLength(const Grid& data) {
    const std::size_t longer = std::max(data.rows, data.columns);
    return data.values.size() < longer ? 0 : longer;
}

void SmoothingPage(const PlotTarget& file, const std::string& title, const std::vector<double>& raw,
                   const std::vector<double>& smooth, const std::string& smoothName,
                   const std::vector<double>& derivative, const std::string& derivativeName) {
    const std::string valueName = file.yName.empty() ? "value" : file.yName;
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
    std::vector<Entry> legend = {raw.size() <= kMarkedPoints ? Entry{Entry::kGlyph, "raw series", kRaw, kSolid, "•"}
                                                             : Entry{Entry::kLine, "raw series", kRaw}};
    if (!smooth.empty()) legend.push_back({Entry::kLine, smoothName, kBlue});
    Points covered;
    Avoid(covered, x, raw, true);
    Avoid(covered, x, smooth, true);
    const LegendPlace place =
        PlaceLegend(legend, {kPanelLeft, kPanelRight, split, top}, xs, ys.padded(0.05), covered);
    Panel(kPanelLeft, kPanelRight, split, top, xs, place.y, below ? "" : "index", valueName);
    RawSeries(x, raw);
    if (!smooth.empty()) Line(x, smooth, kBlue, kSolid, 2.0);
    LegendInside(legend, place.position);
    if (below) {
        Span ds;
        ds.add(derivative);
        ds.add(0.0);
        const std::vector<Entry> lowerLegend = {{Entry::kLine, derivativeName, kRed}};
        Points line;
        Avoid(line, x, derivative, true);
        Avoid(line, {xs.lo, xs.hi}, {0.0, 0.0}, true);
        const LegendPlace lower = PlaceLegend(lowerLegend, {kPanelLeft, kPanelRight, 0.1, 0.43}, xs, ds.padded(0.05), line);
        Panel(kPanelLeft, kPanelRight, 0.1, 0.43, xs, lower.y, "index", derivativeName);
        HorizontalLine(xs, 0.0, kRaw);
        Line(x, derivative, kRed, kSolid, 2.0);
        LegendInside(lowerLegend, lower.position);
    }
    FinishPage();
}

}  // namespace tarnex::cli::plot
