// tarnex --plot end to end: every command's picture of the shipped examples, rendered
// and looked at (not blank, the legend naming the series), and the paths that must
// fail before anything is computed, leaving no file behind.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

namespace fs = std::filesystem;

// Single quotes keep spaces and shell characters in a path literal. A path that itself holds a
// single quote would end the quoting early, so test paths must not contain one.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A fresh folder for one test's pictures, removed with everything in it.

// The SVG with its character references (&#x41;) replaced by UTF-8.
std::string DecodeText(const std::string& svg) {
    std::string out;
    for (std::size_t i = 0; i < svg.size(); ++i) {
        if (svg.compare(i, 3, "&#x") == 0) {
            // For "&#x2264;" at i, end is i + 7 and the four digits between give 0x2264, the sign
            // ≤. The picture's text can then be searched with ordinary UTF-8 literals.
            const std::size_t end = svg.find(';', i);
            const unsigned long c = std::stoul(svg.substr(i + 3, end - i - 3), nullptr, 16);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                // Two bytes carry 5 + 6 bits: 0xB2, the ² of R², becomes C2 B2.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // Three bytes carry 4 + 6 + 6 bits: 0x2264 becomes E2 89 A4, the bytes of ≤ in the
                // expected texts.
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            // i now stands on the semicolon, and the loop's own ++i steps past it, so no part of
            // the reference is copied to the output.
            i = end;
        } else {
            out += svg[i];
        }
    }
    return out;
}

// What ReadPng learned of a picture. While ok is false the other fields keep their zeros and say
// nothing about the file, so callers check ok first.
struct Pixels {
    bool ok = false;
    unsigned width = 0, height = 0;
    double inked = 0.0;  // the share of pixels that are not the white paper
};

// Uses libpng's simplified interface in its required order: version set, header read, output
// format chosen, pixels read. A file that can't be opened or decoded gives a result with ok false
// instead of a test failure here, which leaves the verdict to the caller.
Pixels ReadPng(const std::string& path) {
    Pixels result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it. RGB
    // gives three bytes a pixel whatever the file stores, which the loop below relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return result;
    std::size_t inked = 0;
    // One channel below 240 is enough to count as ink, so a pure yellow line (255, 255, 0) counts,
    // while the faintest edges of anti-aliased lines, nearly white, do not.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] < 240 || rgb[i + 1] < 240 || rgb[i + 2] < 240) ++inked;
    result = {true, image.width, image.height, static_cast<double>(inked) / (rgb.size() / 3)};
    return result;
}

// Renders an SVG to PNG as a viewer would; false when it is not a well-formed picture.
bool Render(const std::string& svg, const std::string& png) {
    // The white background matters to ReadPng: it counts ink as whatever is not nearly white, so
    // the paper has to be white even where the SVG paints nothing.
    const std::string command = std::string("'") + TARNEX_RSVG_CONVERT + "' -b white -o " + Quoted(png) + " " +
                                Quoted(svg) + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Runs each case twice, without and with --plot, and requires identical results and a silent
// standard error. The picture is then checked in two ways: its decoded text must hold the expected
// phrases, and its rendering must show enough ink. Text alone would pass with no curve drawn, and
// ink alone would pass with the wrong labels.
TEST(PlotTool, EveryCommandDrawsItsPictureBesideTheSameOutput) {
    Folder folder;
    const std::string freq = Quoted(Example("frequency/data.csv")) + " " + Quoted(Example("frequency/bins.csv"));
    const std::string fit = "--header " + Quoted(Example("polycurvefit/time.csv")) + " " +
                            Quoted(Example("polycurvefit/height.csv")) + " --degree 2";
    const std::string noisy = Quoted(Example("smooth/noisy.csv"));
    const std::string knots = Quoted(Example("spline/x.csv"));
    // x = 0..20, y the sum of x^0..x^5: the accurate fit's coefficients are all 1 to the bit.
    std::string powersX, powersY;
    // Nested multiplication keeps the sums in exact integers: i = 2 gives 1 + 2 + 4 + 8 + 16 + 32
    // = 63, and the largest, at i = 20, is 3368421. No rounding enters the input, so the
    // coefficients can be expected to print as plain 1.
    for (long i = 0; i <= 20; ++i) {
        powersX += std::to_string(i) + "\n";
        powersY += std::to_string(1 + i * (1 + i * (1 + i * (1 + i * (1 + i))))) + "\n";
    }
    const std::string powers = Quoted(WriteFile("powers-x.csv", powersX)) + " " +
                               Quoted(WriteFile("powers-y.csv", powersY)) + " --degree 5";
    // The texts are matched as substrings of the decoded SVG, spacing included. Rewording a legend
    // or a title in the plotting part, or changing an example file, means changing them here too.
    struct Case {
        const char* name;
        std::string args;
        std::vector<std::string> texts;  // what the picture must say
    } cases[] = {
        {"frequency", "frequency " + freq, {"frequency: 20 values", "counts", "open-ended", "≤ 2.5", "> 10", "bound < value ≤ next bound"}},
        {"diagonalize", "diagonalize " + Quoted(Example("diagonalize/matrix.csv")),
         {"4 x 4 matrix", "eigenvalues (scree)", "eigenvectors, one per column", "0.72"}},
        {"polycurvefit", "polycurvefit " + fit,
         {"degree 2 fitted to 8 points", "points (8)", "fitted polynomial", "c0 = 1.51875", "c2 = -4.88095",
          "R² = 0.9990629619252127", "singular: no", "residuals"}},
        {"polycurvefit-accurate", "polycurvefit --accurate " + powers,
         {"degree 5 fitted to 21 points", "c0 = 1     c1 = 1     c2 = 1", "c3 = 1     c4 = 1     c5 = 1",
          "singular: no"}},
        {"smoothsg", "smoothsg " + noisy + " --window 2", {"7-point", "raw series", "smoothed, 7-point window"}},
        {"smoothsg-slope", "smoothsg " + noisy + " --window 3 --order 1",
         {"raw series", "smoothed, 9-point window", "first derivative (per step)"}},
        {"smoothweights", "smoothweights " + noisy + " " + Quoted(Example("smooth/weights.csv")) + " --divisor 9",
         {"divisor 9", "raw series", "smoothed with the weights"}},
        {"cubicsplines", "cubicsplines " + knots + " " + Quoted(Example("spline/y.csv")),
         {"knots (12)", "natural cubic spline", "beyond the knots"}},
        {"calcspline", "calcspline " + knots + " " + Quoted(Example("spline/table.csv")) + " --at-file " +
                           Quoted(Example("spline/grid.csv")),
         {"61 abscissas", "knots (12)", "natural cubic spline", "beyond the knots", "values asked for (61)"}},
    };
    for (const Case& c : cases) {
        // The plain run supplies the reference output, so it must succeed before the comparison
        // with the drawn run means anything.
        const ToolRun plain = RunTool(c.args);
        ASSERT_EQ(plain.status, 0) << c.name << ": " << plain.err;
        const std::string svg = folder / (std::string(c.name) + ".svg");
        const ToolRun drawn = RunTool(c.args + " --plot " + Quoted(svg));
        EXPECT_EQ(drawn.status, 0) << c.name << ": " << drawn.err;
        EXPECT_EQ(drawn.out, plain.out) << c.name;
        EXPECT_EQ(drawn.err, "") << c.name;

        // The search runs on decoded text because labels may be written as character references,
        // where a phrase like "counts" would not be found in the raw file.
        const std::string text = DecodeText(Slurp(svg));
        EXPECT_EQ(text.rfind("<?xml", 0), 0u) << c.name;
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << c.name << ": no text " << expected;
        const std::string png = folder / (std::string(c.name) + "-rendered.png");
        // These are ASSERTs because each step needs the one before: without a rendering there is
        // no PNG to read, and without a readable PNG the ink share is just the default 0.
        ASSERT_TRUE(Render(svg, png)) << c.name;
        const Pixels pixels = ReadPng(png);
        ASSERT_TRUE(pixels.ok) << c.name;
        EXPECT_GT(pixels.inked, 0.02) << c.name << ": the picture is nearly blank";
    }
    // Nothing but the pictures and their renderings: no temporary file is left.
    EXPECT_EQ(folder.names().size(), 2 * std::size(cases));
}

TEST(PlotTool, PngPicturesHaveThePageSizeAndUsualPermissions) {
    Folder folder;
    // The capitals are deliberate: the extension has to be recognised whatever its case.
    const std::string png = folder / "spline.PNG";
    const std::string args = "cubicsplines " + Quoted(Example("spline/x.csv")) + " " + Quoted(Example("spline/y.csv"));
    const ToolRun run = RunTool(args + " --plot " + Quoted(png));
    ASSERT_EQ(run.status, 0) << run.err;
    const Pixels pixels = ReadPng(png);
    ASSERT_TRUE(pixels.ok);
    EXPECT_EQ(pixels.width, 1000u);
    EXPECT_EQ(pixels.height, 720u);
    EXPECT_GT(pixels.inked, 0.02);
    // A file first created for its owner alone and then renamed would keep that narrow mode, and
    // this bit would be missing. The check presumes a umask that lets others read new files.
    EXPECT_EQ(fs::status(png).permissions() & fs::perms::others_read, fs::perms::others_read)
        << "a picture is as readable as any new file";
}

TEST(PlotTool, ABadPictureNameOrPathFailsBeforeAnyComputation) {
    Folder folder;
    // An ordinary file, used below as if it were a folder: "plain.txt/out.svg" has a good
    // extension but can never be created.
    const std::string file = folder / "plain.txt";
    std::ofstream(file) << "not a folder\n";
    const std::string data = Quoted(Example("smooth/noisy.csv"));
    struct Case {
        const char* label;
        std::string plot;
        std::string message;  // a part of the one line on standard error
    } cases[] = {
        {"another extension", folder / "out.pdf", ".svg or .png"},
        {"no extension", folder / "out", ".svg or .png"},
        {"a missing folder", folder / "missing/out.svg", "can't be written"},
        {"under a file", file + "/out.svg", "can't be written"},
        {"a folder", folder / "sub.svg", "is a folder"},
    };
    // The folder's name ends in .svg so that it gets past the extension check and is refused for
    // being a folder.
    fs::create_directory(folder.path / "sub.svg");
    for (const Case& c : cases) {
        // Each bad name is tried with a command whose input is good and with one whose input files
        // don't exist. In the second the complaint must still be about the picture, which shows
        // that the name is checked first.
        for (const std::string& command :
             {"smoothsg " + data + " --window 2", std::string("frequency missing.csv missing.csv")}) {
            const ToolRun run = RunTool(command + " --plot " + Quoted(c.plot));
            EXPECT_EQ(run.status, 2) << c.label;
            EXPECT_EQ(run.out, "") << c.label;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.label << ": " << run.err;
            // Named before the input is read: the missing data files go unmentioned.
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.label << ": " << run.err;
            EXPECT_EQ(run.err.find("missing.csv"), std::string::npos) << c.label << ": " << run.err;
        }
    }
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    // Only the two entries the test made itself may be there after the ten runs.
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plain.txt", "sub.svg"}));
    EXPECT_TRUE(fs::is_empty(folder.path / "sub.svg"));
}

// Here the picture's name is good and the run fails later, so the failure comes from the
// computation or the input. The two statuses differ: 1 when the input is readable but gives no
// result, as with a single knot, and 2 when a cell can't be read as a number.
TEST(PlotTool, NoResultOrBadInputLeavesNoPicture) {
    Folder folder;
    const std::string one = WriteFile("one-knot.csv", "1\n");
    const std::string bad = WriteFile("bad.csv", "1\nabc\n");
    struct Case {
        const char* label;
        std::string args;
        int status;
    } cases[] = {
        {"no result", "cubicsplines " + Quoted(one) + " " + Quoted(one), 1},
        {"a cell that is not a number", "smoothsg " + Quoted(bad) + " --window 1", 2},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args + " --plot " + Quoted(folder / "out.svg"));
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
        EXPECT_TRUE(folder.names().empty()) << c.label;
    }
}

TEST(PlotTool, TheLargestSeriesAndNonFiniteValuesStillDraw) {
    Folder folder;
    // The longest series, and the most points a fit's result can hold (3 x 2730 values).
    std::string series, points;
    // 7919 has no factor in common with 1000, so the values jump about (0, 919, 838, ...) and go
    // through all 1000 remainders before repeating. The series is jagged yet the same in every
    // run.
    for (int i = 0; i < 8191; ++i) series += std::to_string((i * 7919) % 1000) + "\n";
    for (int i = 0; i < 2730; ++i) points += std::to_string((i * 7919) % 1000) + "\n";
    const std::string data = WriteFile("large.csv", series), fitted = WriteFile("points.csv", points);
    const std::string holes = WriteFile("holes.csv", "1\n2\ninf\n4\nnan\n6\n7\n8\n");
    const std::string weights = WriteFile("w3.csv", "1\n1\n1\n");
    // The span of these bounds, 3.4e308, is more than the largest double, about 1.8e308, so a
    // plain maximum minus minimum would overflow to infinity when an axis is scaled.
    const std::string extremes = WriteFile("extremes.csv", "-1.7e308\n0\n1.7e308\n");
    // Bounds that go down and hold a duplicate, so bins can be empty or reversed.
    const std::string falling = WriteFile("falling.csv", "5\n2\n2\n-1\n");
    // Past 128 a side the heat map draws blocks of components.
    std::string matrix;
    // r * c + r + c is unchanged when r and c are swapped, so the matrix is symmetric. The largest
    // product, 89999 * 7919 = 712702081, still fits in a 32-bit int.
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 300; ++c) matrix += std::to_string(((r * c + r + c) * 7919) % 1000) + (c < 299 ? "," : "\n");
    const std::string large = WriteFile("m300.csv", matrix);
    struct Case {
        const char* label;
        std::string args;
    } cases[] = {
        {"8191 values", "smoothsg " + Quoted(data) + " --window 5 --order 2"},
        {"2730 points", "polycurvefit " + Quoted(fitted) + " " + Quoted(fitted) + " --degree 1"},
        {"infinities and nans", "smoothweights " + Quoted(holes) + " " + Quoted(weights) + " --divisor 3"},
        {"a divisor of zero", "smoothweights " + Quoted(holes) + " " + Quoted(weights) + " --divisor 0"},
        {"bounds at the ends of the doubles", "frequency " + Quoted(holes) + " " + Quoted(extremes)},
        {"bounds that fall", "frequency " + Quoted(holes) + " " + Quoted(falling)},
        {"a 300 x 300 matrix", "diagonalize " + Quoted(large)},
    };
    for (const Case& c : cases) {
        const std::string svg = folder / "out.svg", png = folder / "out.png";
        // The warnings about the non-finite values are not the picture's: quiet them.
        const ToolRun run = RunTool(c.args + " --quiet --plot " + Quoted(svg));
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.label;
        ASSERT_TRUE(Render(svg, png)) << c.label;
        // Only a readable picture is asked for, with no least share of ink: with input like this
        // there may be little that can be drawn.
        EXPECT_TRUE(ReadPng(png).ok) << c.label;
    }
}

// Compares a symbolic link to the tool with a real copy of it. The link must draw, while the copy,
// with no plotting part at the place relative to it, must still compute and must refuse only the
// picture.
TEST(PlotTool, ThePlottingPartIsFoundFromTheToolsOwnFileOnly) {
    Folder folder;
    fs::create_directory(folder.path / "bin");
    const std::string copy = folder / "bin/tarnex", link = folder / "linked-tarnex";
    fs::copy_file(TARNEX_TOOL, copy);
    fs::create_symlink(TARNEX_TOOL, link);
    const std::string args = " smoothsg " + Quoted(Example("smooth/noisy.csv")) + " --window 2";
    const std::string svg = folder / "out.svg";

    // A link is the tool it names: its plotting part is where the tool's is.
    ToolRun run = RunShell(Quoted(link) + args + " --plot " + Quoted(svg));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(svg));
    // Removed so that the listing at the end shows whether the refused run of the copy left
    // anything behind.
    fs::remove(svg);

    // A copy elsewhere has none beside it: it still computes, and a picture is one line, refused at once.
    run = RunShell(Quoted(copy) + args);
    // The plotting part is needed only for --plot: without the option the copy's missing part must
    // not be noticed.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out, "");
    run = RunShell(Quoted(copy) + args + " --plot " + Quoted(svg));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("tarnex: --plot " + svg + ": pictures are not available"), std::string::npos) << run.err;
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bin", "linked-tarnex"}));
}

// PLplot without the device a picture needs would print its menu of devices among the results,
// read standard input for a choice, or draw with another device: one line instead, before any
// computation. PLPLOT_DRV_DIR points PLplot at a folder of some of its drivers, or none.
TEST(PlotTool, AMissingDriverIsOneLineNamingItsPackage) {
    // Two driver folders are set up: "none" stays empty, and "no-cairo" links to each installed
    // driver file except cairo's. The second shows that SVG doesn't depend on the cairo driver,
    // since out.svg must still be drawn there while out.png is refused.
    Folder folder;
    fs::create_directory(folder.path / "none");
    fs::create_directory(folder.path / "no-cairo");
    const bool haveDrivers = fs::is_directory(TARNEX_PLPLOT_DRIVERS);
    if (haveDrivers)
        for (const auto& entry : fs::directory_iterator(TARNEX_PLPLOT_DRIVERS))
            if (entry.path().stem() != "cairo")
                fs::create_symlink(entry.path(), folder.path / "no-cairo" / entry.path().filename());
    const std::string args = " frequency " + Quoted(Example("frequency/data.csv")) + " " +
                             Quoted(Example("frequency/bins.csv")) + " --plot ";
    const std::string png = "PNG pictures need PLplot's pngcairo driver, which is not installed: install the Debian "
                            "package plplot-driver-cairo";
    const std::string svg = "SVG pictures need PLplot's svg driver, which is not installed";
    struct Case {
        const char* drivers;
        const char* picture;
        std::string message;  // empty: drawn
    } cases[] = {
        {"none", "out.png", png}, {"none", "out.svg", svg}, {"no-cairo", "out.png", png}, {"no-cairo", "out.svg", ""}};
    for (const Case& c : cases) {
        // Without the installed drivers "no-cairo" would be as empty as "none", and its SVG case
        // would fail for the wrong reason. The "none" cases need nothing installed there and still
        // run.
        if (std::string(c.drivers) == "no-cairo" && !haveDrivers) {
            std::printf("skipped: no PLplot drivers folder at '%s' to leave the cairo driver out of\n",
                        TARNEX_PLPLOT_DRIVERS);
            continue;
        }
        const std::string picture = folder / c.picture;
        // Standard input holds a valid choice of PLplot's menu: it must not be read.
        const ToolRun run = RunShell("printf '1\\n2\\n' | PLPLOT_DRV_DIR=" + Quoted(folder / c.drivers) +
                                     " \"$TARNEX\"" + args + Quoted(picture));
        // An empty message marks the one case that must succeed. Its picture is removed at once so
        // that the final listing can expect just the two driver folders.
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << c.drivers << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.drivers;
            EXPECT_EQ(Slurp(picture).rfind("<?xml", 0), 0u) << c.drivers;
            fs::remove(picture);
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.drivers << " " << c.picture;
        EXPECT_EQ(run.out, "") << c.drivers << " " << c.picture;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // rfind with position 0 matches only at the start, so the line must begin with this text
        // but may go on after it.
        EXPECT_EQ(run.err.rfind("tarnex: --plot " + picture + ": " + c.message, 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(picture)) << c.drivers << " " << c.picture;
    }
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"no-cairo", "none"})) << "no picture, no temporary file";
}

// The command names are listed by hand, so a new command with --plot has to be added here to be
// covered.
TEST(PlotTool, HelpOfEveryCommandDescribesPlot) {
    for (const char* command : {"frequency", "diagonalize", "polycurvefit", "cubicsplines", "calcspline", "smoothsg",
                                "smoothweights"}) {
        const ToolRun help = RunTool(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("--plot FILE"), std::string::npos) << command;
        EXPECT_NE(help.out.find(".svg or .png"), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace tarnex::testing
