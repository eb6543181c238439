// tarnex smoothsg and smoothweights end to end: the shipped series, the shape and
// orientation of the output, results the library leaves at zero, and bad usage.
#include <algorithm>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Counts line ends, so a last line without one is not counted: asking for exactly 1 also asks for
// the closing newline.
long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(SmoothTool, BothCommandsFilterTheShippedSeriesAlike) {
    const std::string noisy = Quoted(Example("smooth/noisy.csv"));
    ToolRun sg = RunTool("smoothsg " + noisy + " --window 2");
    ASSERT_EQ(sg.status, 0) << sg.err;
    EXPECT_EQ(sg.err, "");
    EXPECT_EQ(Lines(sg.out), 60);
    // Leaving --order out must mean order 0, plain smoothing.
    EXPECT_EQ(RunTool("smoothsg " + noisy + " --window 2 --order 0").out, sg.out);
    // The 7-point smoothing weights given by hand print the same digits.
    std::string weights = WriteFile("sg7.csv", "-2\n3\n6\n7\n6\n3\n-2\n");
    // The weights add up to 21 (-2 + 3 + 6 + 7 + 6 + 3 - 2), so this divisor leaves a constant
    // series unchanged.
    ToolRun same = RunTool("smoothweights " + noisy + " " + Quoted(weights) + " --divisor 21");
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, sg.out);

    ToolRun triangle =
        RunTool("smoothweights " + noisy + " " + Quoted(Example("smooth/weights.csv")) + " --divisor 9");
    EXPECT_EQ(triangle.status, 0) << triangle.err;
    EXPECT_EQ(Lines(triangle.out), 60);
    // For the derivatives only the length and the difference from the smoothed series are checked;
    // their values are pinned on a straight line in the next test.
    for (int order = 1; order <= 2; ++order) {
        ToolRun derivative = RunTool("smoothsg " + noisy + " --window 5 --order " + std::to_string(order));
        EXPECT_EQ(derivative.status, 0) << derivative.err;
        EXPECT_EQ(Lines(derivative.out), 60);
        EXPECT_NE(derivative.out, sg.out);
    }
}

TEST(SmoothTool, PrintsTheFilteredSeriesInTheDataShape) {
    // Window 1 spans 5 points, so of these 6 values only positions 2 and 3 have a full window.
    // Smoothing a line gives its own values there, 2 and 3, and each end repeats the nearest one:
    // 2,2,2,3,3,3. Window 2 needs 7 points, so the whole result stays zero, with status 0.
    std::string line = WriteFile("line.csv", "0,1,2,3,4,5\n");
    // With the weights 1, 2, 3 and divisor 6, the window around position 1 has the 6 under its
    // last weight: 3 x 6 / 6 = 3. Positions 2 and 3 give 2 and 1, and the ends repeat their
    // neighbours: 3, 3, 2, 1, 1. Weights applied in reverse would print 1, 1, 2, 3, 3. The spike
    // lies in all three windows, so with divisor 0 each sum is positive and gives inf, not nan.
    std::string spike = WriteFile("spike.csv", "0\n0\n6\n0\n0\n");
    std::string ramp = WriteFile("ramp.csv", "1,2,3\n");
    // Two weights have no middle one to centre on a value; the result is zeros with status 0.
    std::string pair = WriteFile("pair.csv", "1\n1\n");
    struct Case {
        const char* label;
        std::string args, input, out;
    } cases[] = {
        {"a row stays a row; the ends are flat", "smoothsg " + Quoted(line) + " --window 1", "", "2,2,2,3,3,3\n"},
        {"the slope of a line", "smoothsg " + Quoted(line) + " --window 1 --order 1", "", "1,1,1,1,1,1\n"},
        {"too short for the window", "smoothsg " + Quoted(line) + " --window 2", "", "0,0,0,0,0,0\n"},
        {"the first weight meets the earliest value", "smoothweights " + Quoted(spike) + " " + Quoted(ramp) +
         " --divisor 6", "", "3\n3\n2\n1\n1\n"},
        {"data on standard input, a negative divisor", "smoothweights - " + Quoted(ramp) + " --divisor -6",
         "0\n0\n6\n0\n0\n", "-3\n-3\n-2\n-1\n-1\n"},
        {"an even number of weights", "smoothweights " + Quoted(spike) + " " + Quoted(pair) + " --divisor 2", "",
         "0\n0\n0\n0\n0\n"},
        {"a divisor of zero", "smoothweights " + Quoted(spike) + " " + Quoted(ramp) + " --divisor 0", "",
         "inf\ninf\ninf\ninf\ninf\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args, c.input);
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.label;
    }
}

TEST(SmoothTool, BadUsageGetsOneLineAndNoOutput) {
    // Five values are just enough for window 1, so in the "order 3" case the order is the only
    // thing wrong.
    std::string data = WriteFile("data.csv", "1\n2\n3\n4\n5\n");
    std::string weights = WriteFile("w.csv", "1\n1\n1\n");
    const std::string both = Quoted(data) + " " + Quoted(weights);
    // Windows run from 1 to 5 and orders from 0 to 2, so 0, 6 and 3 are the nearest values
    // outside. The missing weights file is a relative name, looked up in the folder the tests run
    // in, and must not exist there.
    struct Case {
        const char* label;
        std::string args;
        std::string message;  // empty: any one line
    } cases[] = {
        {"window 0", "smoothsg " + Quoted(data) + " --window 0", ""},
        {"window 6", "smoothsg " + Quoted(data) + " --window 6", ""},
        {"order 3", "smoothsg " + Quoted(data) + " --window 1 --order 3", ""},
        {"no window", "smoothsg " + Quoted(data), ""},
        {"no divisor", "smoothweights " + both, ""},
        {"a divisor that is not a number", "smoothweights " + both + " --divisor 1x",
         "tarnex: --divisor \"1x\": not a number"},
        {"a divisor out of range", "smoothweights " + both + " --divisor 1e999",
         "tarnex: --divisor \"1e999\": out of the range of a double"},
        {"no weights file", "smoothweights " + Quoted(data) + " missing.csv --divisor 1",
         "tarnex: missing.csv: cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(Lines(run.err), 1) << c.label << ": " << run.err;
        if (!c.message.empty()) {
            EXPECT_EQ(run.err, c.message + "\n") << c.label;
        }
    }
}

TEST(SmoothTool, HelpGivesTheWindowLengthsOrdersAndExamples) {
    ToolRun sg = RunTool("smoothsg --help");
    EXPECT_EQ(sg.status, 0);
    // The first text is matched with its spacing, so it pins the row of window lengths as laid
    // out: 2W + 3 points for windows 1 to 5.
    for (const char* text : {"5    7    9   11   13", "order 0", "order 1", "order 2", "Example"})
        EXPECT_NE(sg.out.find(text), std::string::npos) << text;
    ToolRun weights = RunTool("smoothweights --help");
    EXPECT_EQ(weights.status, 0);
    EXPECT_NE(weights.out.find("Example"), std::string::npos);
    for (const char* command : {"smoothsg", "smoothweights"})
        EXPECT_NE(RunTool("--help").out.find(command), std::string::npos) << command;
}

}  // namespace
}  // namespace tarnex::testing
