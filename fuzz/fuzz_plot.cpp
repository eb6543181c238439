// The tool's pictures (--plot): the plotting part drawing from random inputs and results.
//
// Input: a byte choosing the picture (and SVG or PNG), then its grids as arrays of the
// shared decoder (fuzz_input.h) and its scalars. Values, lengths and the grids' agreement
// are random; a result has the shape its command gives (DIAGONALIZE's n + 1 by n) and the
// scalars are in the ranges the tool accepts, which is all the tool ever hands the pictures.
// Checks: the picture is drawn without a sanitizer's report and without PLplot's fatal
// error (which ends the program), written whole (no failed write), an SVG closed; or, for
// inputs no result comes from, no page drawn and said so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "fuzz_input.h"
#include "plot_draw.h"

// What PLplot keeps (its driver modules, fontconfig's cache) or loses (its cairo driver's
// gradient pattern), as cli/lsan-plplot.supp for the tool.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libltdl.so\nleak:libfontconfig.so\nleak:cairo_pattern_create_linear\nleak:libcairo.so\n";
}

namespace {

using namespace tarnex::cli;
using tarnex::fuzz::FuzzInput;
using tarnex::fuzz::Require;

Grid GridOf(FuzzInput& in) {
    tarnex::fuzz::HostRecord record = in.array();
    Grid grid;
    grid.rows = record.rows();
    grid.columns = record.columns();
    grid.values = record.values();
    return grid;
}

// The picture's file: unnamed (O_TMPFILE), reached through /proc, so that nothing is left
// behind however the fuzzer ends. Emptied before each picture.
int PictureFd() {
    static const int fd = [] {
        const char* base = std::getenv("TMPDIR");
        const int made = ::open(base != nullptr && *base != '\0' ? base : "/tmp", O_TMPFILE | O_RDWR, 0600);
        if (made < 0) std::abort();
        return made;
    }();
    return fd;
}

// What the tool accepts for --degree, --window and --order: the pictures are drawn for those only.
int Degree(FuzzInput& in) {
    const int raw = in.degree();
    return raw >= 1 ? raw : 1 + (-(raw + 1)) % 32767;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    PlotTarget target;
    target.png = (choice & 0x80) != 0;
    target.path = target.png ? "fuzz.png" : "fuzz.svg";
    target.temporary = "/proc/self/fd/" + std::to_string(PictureFd());
    if (::ftruncate(PictureFd(), 0) != 0) std::abort();
    if (!plot::MissingDevice(target).empty()) return 0;  // PLplot without that device here

    switch ((choice & 0x7F) % 6) {
        case 0: {
            const Grid series = GridOf(in), result = GridOf(in);
            plot::PlotSmoothSg(target, series, result, 1 + in.selector(5) % 5, in.selector(3) % 3);
            break;
        }
        case 1: {
            const Grid series = GridOf(in), result = GridOf(in);
            plot::PlotSmoothWeights(target, series, result, in.value());
            break;
        }
        case 2: {
            const Grid x = GridOf(in), y = GridOf(in), result = GridOf(in);
            plot::PlotPolyCurveFit(target, x, y, result, Degree(in));
            break;
        }
        case 3: {
            const Grid knots = GridOf(in), table = GridOf(in);
            std::vector<double> at, values;
            for (std::uint8_t n = in.byte() % 16; n > 0; --n) {
                at.push_back(in.value());
                values.push_back(in.value());
            }
            plot::PlotSpline(target, knots, table, at, values, (choice & 0x40) != 0 ? "cubicsplines" : "calcspline");
            break;
        }
        case 4: {
            const Grid series = GridOf(in), bins = GridOf(in), result = GridOf(in);
            plot::PlotFrequency(target, series, bins, result);
            break;
        }
        default: {
            // DIAGONALIZE's result is n + 1 rows of n: the eigenvectors, then the eigenvalues.
            const Grid values = GridOf(in);
            Grid result;
            result.columns = std::min<std::size_t>(values.columns, 200);
            result.rows = result.columns + 1;
            result.values.resize(result.rows * result.columns);
            for (std::size_t i = 0; i < result.values.size() && !values.values.empty(); ++i)
                result.values[i] = values.values[i % values.values.size()];
            plot::PlotDiagonalize(target, result);
            break;
        }
    }
    const int error = plot::WriteError();
    struct stat written {};
    Require(::fstat(PictureFd(), &written) == 0, "the picture's file is gone");
    // A picture of inputs no result comes from draws no page: said so, and the file left empty.
    Require(error == 0 || (error == ENODATA && written.st_size == 0), "the picture was not written whole");
    if (error == 0 && !target.png) {
        std::FILE* file = std::fopen(target.temporary.c_str(), "rb");
        Require(file != nullptr, "the picture is gone");
        char tail[8] = {};
        std::fseek(file, -7, SEEK_END);
        const std::size_t got = std::fread(tail, 1, 7, file);
        std::fclose(file);
        Require(got == 7 && std::string(tail) == "</svg>\n", "the SVG is not closed");
    }
    return 0;
}
