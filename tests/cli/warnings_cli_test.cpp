// Warnings on standard error for inputs that give plausible but degenerate
// output, --quiet, the readable summaries, and the options' other spellings.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// The quotes hold a path together as one argument when it contains spaces; nothing inside is
// escaped, so a path must not contain a single quote itself.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Runs each degenerate command twice, plainly and with --quiet. The result and status 0 must be
// the same both times, so the warning is the only thing that --quiet removes.
TEST(ToolWarnings, DegenerateInputsAreSaidOnOneLineEachAndTheStatusStands) {
    const std::string three = WriteFile("three.csv", "1\n2\n3\n");
    const std::string even = WriteFile("even.csv", "1\n1\n");
    // Three knots bound two intervals, so the table below has two rows of four coefficients, in
    // powers of the distance from the interval's left knot.
    const std::string knots = WriteFile("knots.csv", "0\n1\n2\n");
    const std::string table = WriteFile("table.csv", "0,1.5,0,-0.5\n1,0,-1.5,0.5\n");
    const std::string unsorted = WriteFile("unsorted.csv", "0\n2\n1\n");
    // Five values fill the 5-point window exactly, so no short-series warning joins the one about
    // NaN. The -inf in row 4 is not finite either, but the expected line names only the first such
    // cell, row 3.
    const std::string nan = WriteFile("nan.csv", "1\n2\nnan\n-inf\n5\n");
    // Steps of 0.001 make the normal matrix tiny without making the points unsuitable. For x = 0
    // to 4 and degree 2 the determinant is 700; scaling x by 0.001 multiplies it by 1e-18, giving
    // 7e-16, far below the threshold of 1e-7.
    const std::string tiny = WriteFile("tiny.csv", "0\n0.001\n0.002\n0.003\n0.004\n");
    const std::string line = WriteFile("line.csv", "1\n3\n5\n7.5\n9\n");
    // x = +-1: x^2 is the constant column.
    const std::string pm = WriteFile("pm.csv", "-1\n1\n-1\n1\n1\n");
    // The warning is held without the prefix "tarnex: warning: " and the newline, which the loop
    // adds. Inputs are chosen so that each command sets off exactly one warning: the divisor of 0,
    // for instance, comes with three weights, an odd number, for a series of three values.
    struct Case {
        const char* label;
        std::string args, warning;
    } cases[] = {
        {"a series shorter than the window", "smoothsg " + Quoted(three) + " --points 7",
         "the series has 3 values, fewer than the 7 points of the window: the result is all zeros"},
        {"an even number of weights", "smoothweights " + Quoted(three) + " " + Quoted(even) + " --divisor 2",
         "2 weights, an even number: the result is all zeros"},
        {"a series shorter than the weights", "smoothweights " + Quoted(even) + " " + Quoted(three) + " --divisor 3",
         "the series has 2 values, fewer than the 3 weights: the result is all zeros"},
        {"too few points", "polycurvefit " + Quoted(three) + " " + Quoted(three) + " -d 2",
         "3 points are too few for degree 2 (it needs at least 4): every cell is 0 and the flag in row 2D+5 is 1"},
        {"a singular fit", "polycurvefit " + Quoted(tiny) + " " + Quoted(line) + " -d 2",
         "the fit is flagged singular: the normal matrix's determinant fell below 1e-7; that threshold is absolute "
         "and depends on the units of x (x in km instead of m can set it while the coefficients are sound); judge "
         "the fit by its standard errors"},
        {"too few points for the accurate fit",
         "polycurvefit --accurate " + Quoted(three) + " " + Quoted(three) + " -d 2",
         "3 points are too few for degree 2 (it needs at least 4): every cell is 0 and the flag in row 2D+5 is 1"},
        {"a rank-deficient design for the accurate fit",
         "polycurvefit --accurate " + Quoted(pm) + " " + Quoted(line) + " -d 2",
         "the fit is flagged singular: the design is rank deficient at its own scale (a diagonal of R at most "
         "n * 2^-52 times the largest, its columns scaled alike): the data do not determine the coefficients, and "
         "its numbers mean nothing"},
        {"t outside the knots", "calcspline " + Quoted(knots) + " " + Quoted(table) + " --at 1 -1 5",
         "2 abscissas lie outside the knots 0 to 2 (the first: -1): evaluated on the last interval's cubic"},
        {"knots that do not increase", "cubicsplines " + Quoted(unsorted) + " " + Quoted(three),
         unsorted + ": the knots do not increase (knot 3, 1, follows 2): the table is not a spline through the points"},
        {"NaN in an input", "smoothsg " + Quoted(nan) + " --window 1",
         nan + ":3:1: \"nan\" is not a finite number: the results that depend on it are not either"},
        {"a divisor of 0", "smoothweights " + Quoted(three) + " " + Quoted(three) + " --divisor 0",
         "--divisor is 0: the result is infinities or nan"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        // A degenerate result is still a result: the status stays 0, and the output must not be
        // empty.
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        EXPECT_NE(run.out, "") << c.label;
        // The whole of standard error is compared, so a second warning or a stray line fails the
        // case as much as a wrong sentence does.
        EXPECT_EQ(run.err, "tarnex: warning: " + c.warning + "\n") << c.label;
        ToolRun quiet = RunTool(c.args + " --quiet");
        EXPECT_EQ(quiet.status, 0) << c.label;
        // Silencing the warning must not change a byte of the result.
        EXPECT_EQ(quiet.out, run.out) << c.label;
        EXPECT_EQ(quiet.err, "") << c.label;
    }
}

TEST(ToolWarnings, ANullResultGivesTheLibrarysReason) {
    // Four x values against three y values cannot be paired, so there is no result to print and
    // the status is 1, unlike the degenerate cases that end with 0.
    const std::string x = WriteFile("x.csv", "1\n2\n3\n4\n"), y = WriteFile("y.csv", "3\n5\n6\n");
    ToolRun fit = RunTool("polycurvefit " + Quoted(x) + " " + Quoted(y) + " -d 1");
    EXPECT_EQ(fit.status, 1);
    // A search backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(fit.err.rfind("tarnex: polycurvefit: no result: ", 0), 0u) << fit.err;
    // The sentence itself is left open, but something must stand between the prefix and the final
    // newline, so an empty reason fails.
    EXPECT_GT(fit.err.size(), std::string("tarnex: polycurvefit: no result: \n").size()) << fit.err;
}

TEST(ToolSummary, PolyCurveFitLabelsEveryStatistic) {
    // Small enough to check by hand: the means are 1.5 and 3, the slope is 6/5 = 1.2 and the
    // intercept 3 - 1.8 = 1.2. The squared residuals add up to 0.8, so s = sqrt(0.8/2) = 0.632 and
    // R squared = 1 - 0.8/8 = 0.9.
    const std::string x = WriteFile("x.csv", "0\n1\n2\n3\n"), y = WriteFile("y.csv", "1\n3\n3\n5\n");
    ToolRun run = RunTool("polycurvefit --summary " + Quoted(x) + " " + Quoted(y) + " -d 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBack(run.out),
              ReadBack("term,coefficient,standard error,t value\n"
              "1,1.2000000000000004,0.52915026221291783,2.2677868380553652\n"
              "x,1.1999999999999997,0.2828427124746189,4.2426406871192857\n"
              "s,0.63245553203367566\n"
              "R squared,0.90000000000000013\n"
              "r,0.94868329805051388\n"
              "n,4\n"
              "degree,1\n"
              "method,defined: the normal equations\n"
              "fit,sound\n"));
    // Degree 1 needs three points. With -q the warning is gone from standard error, so the summary
    // has to carry the reason in its own "fit" row.
    const std::string two = WriteFile("two.csv", "1\n2\n");
    ToolRun impossible = RunTool("polycurvefit --summary -q " + Quoted(two) + " " + Quoted(two) + " -d 1");
    EXPECT_NE(impossible.out.find("fit,impossible: 2 points are too few for degree 1 (it needs at least 3)"),
              std::string::npos)
        << impossible.out;
}

// The summary says which fit ran; the accurate one's table is laid out as the defined one's.
TEST(ToolSummary, PolyCurveFitSaysTheMethod) {
    const std::string x = WriteFile("x.csv", "0\n1\n2\n3\n"), y = WriteFile("y.csv", "1\n3\n3\n5\n");
    // Five points are enough for degree 2, which needs four, so this fit fails on the rank of its
    // design and not on the number of points.
    const std::string pm = WriteFile("pm.csv", "-1\n1\n-1\n1\n1\n"), five = WriteFile("five.csv", "1\n2\n3\n4\n5\n");
    const struct {
        const char* label;
        std::string args, method, fit;
    } cases[] = {
        {"defined", Quoted(x) + " " + Quoted(y) + " -d 1", "method,defined: the normal equations", "fit,sound"},
        {"accurate", "--accurate " + Quoted(x) + " " + Quoted(y) + " -d 1",
         "method,accurate: orthogonal factorisation in double-double", "fit,sound"},
        {"accurate, rank deficient", "--accurate " + Quoted(pm) + " " + Quoted(five) + " -d 2",
         "method,accurate: orthogonal factorisation in double-double",
         "fit,flagged singular: the design is rank deficient at its own scale"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool("polycurvefit --summary -q " + c.args);
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        EXPECT_EQ(run.out.rfind("term,coefficient,standard error,t value\n", 0), 0u) << c.label << ": " << run.out;
        EXPECT_NE(run.out.find("\ndegree,"), std::string::npos) << c.label;
        // The fit row must follow the method row directly. The expected text has no closing
        // newline, so a case may give just the start of a longer sentence, as the rank-deficient
        // one does.
        EXPECT_NE(run.out.find("\n" + c.method + "\n" + c.fit), std::string::npos) << c.label << ": " << run.out;
    }
}

TEST(ToolSummary, DiagonalizePutsEachEigenvectorUnderItsValue) {
    // This matrix has the eigenvalues 3 and 1, so the order of the summary can be checked without
    // a tie.
    ToolRun run = RunTool("diagonalize --summary --accurate -", "2,1\n1,2\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("eigenvalues (largest first)\n  1  3", 0), 0u) << run.out;
    // The parenthesis is left unclosed on purpose of matching a prefix: digits after the 3, from
    // rounding, do not fail the test.
    EXPECT_NE(run.out.find("eigenvector 1 (eigenvalue 3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("eigenvector 2 (eigenvalue 1"), std::string::npos) << run.out;
}

TEST(ToolOptions, AccurateRotatesByTheFullCosine) {
    ToolRun plain = RunTool("diagonalize -", "3,1\n1,3\n");
    // Picks out the last line, the eigenvalues. Starting the search at size - 2 skips the final
    // newline, so the one found ends the line before. The exact values are 4 and 2; the default
    // rotation misses the first by about 2e-9.
    EXPECT_EQ(plain.out.substr(plain.out.rfind('\n', plain.out.size() - 2) + 1),
              "3.999999997889456,1.9999999989447277\n");
    ToolRun accurate = RunTool("diagonalize --accurate -", "3,1\n1,3\n");
    EXPECT_EQ(ReadBack(accurate.out),
              ReadBack("0.70710678118654757,0.70710678118654757\n0.70710678118654757,-0.70710678118654757\n"
                       "4.0000000000000009,2.0000000000000004\n"));
    ToolRun help = RunTool("diagonalize --help");
    // The help quotes the same 3.999999997889456 that the plain run gives above, so a change to
    // the default rotation has to change both.
    for (const char* text : {"--accurate", "0.707106781", "3.999999997889456", "4e-10", "1e-6", "1e-15"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST(ToolOptions, SeveralAbscissasToOneAtPointsAndVersion) {
    const std::string knots = WriteFile("knots.csv", "0\n1\n2\n");
    const std::string table = WriteFile("table.csv", "0,1.5,0,-0.5\n1,0,-1.5,0.5\n");
    // Repeating --at and listing several values after one --at must mean the same.
    ToolRun one = RunTool("calcspline " + Quoted(knots) + " " + Quoted(table) + " --at 0.5 --at 1 --at 1.5");
    ToolRun many = RunTool("calcspline " + Quoted(knots) + " " + Quoted(table) + " --at 0.5 1 1.5");
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.out, one.out);
    // At 0.5 the first row gives 1.5 * 0.5 - 0.5 * 0.125 = 0.6875. At 1.5 the second row, again
    // 0.5 past its knot, gives 1 - 1.5 * 0.25 + 0.5 * 0.125 = 0.6875.
    EXPECT_EQ(many.out, "0.6875\n1\n0.6875\n");

    const std::string series = WriteFile("s.csv", "1\n4\n9\n16\n25\n36\n49\n64\n81\n100\n121\n");
    // Window w stands for 2w + 3 points, so 1, 3 and 5 pair with 5, 9 and 13. The series has 11
    // values, so the last pair is a degenerate run, which must still end with status 0.
    for (const char* pair : {"--window 1|--points 5", "--window 3|--points 9", "--window 5|--points 13"}) {
        const std::string p(pair);
        // Splits a pair at the bar: "--window 1|--points 5" becomes "--window 1" and "--points 5".
        const std::string window = p.substr(0, p.find('|')), points = p.substr(p.find('|') + 1);
        ToolRun a = RunTool("smoothsg -q " + Quoted(series) + " " + window);
        ToolRun b = RunTool("smoothsg -q " + Quoted(series) + " " + points);
        EXPECT_EQ(b.status, 0) << pair << b.err;
        EXPECT_EQ(a.out, b.out) << pair;
    }
    // In turn an even number, one above 13, one below 5, and both spellings at once. These are
    // usage errors: status 2 and nothing on standard output.
    for (const char* bad : {"--points 8", "--points 15", "--points 3", "--window 1 --points 5"}) {
        ToolRun run = RunTool("smoothsg " + Quoted(series) + " " + bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
    }

    // A 9 given to --window is a number of points in the wrong option, so the message must name
    // --points besides the valid range.
    ToolRun nine = RunTool("smoothsg " + Quoted(series) + " --window 9");
    EXPECT_EQ(nine.err, "tarnex: --window: \"9\" is not in 1 to 5: it selects 5, 7, 9, 11 or 13 points; --points takes "
                        "the number of points (see tarnex --help)\n");

    ToolRun version = RunTool("--version");
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("tarnex ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace tarnex::testing
