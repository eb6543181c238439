// tarnex polycurvefit end to end: the shipped example, the degree option, no result, --accurate.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Drives the tool's polynomial fit as a child process and checks exit status, standard output and
// standard error together. Literal tables cover the shipped data and the case of too few points.
// For the accurate fit the expected table is computed in this process by the library's array
// functions, with MakePoints giving the same numbers as CSV to the tool and as doubles to the
// library. Input names such as x.csv are reused, so a run must end before the next one's files are
// written. The statuses split by cause: 0 for a printed table, 1 for a refused fit, 2 for a usage
// error.
std::string ExampleArgs() {
    return "polycurvefit --header '" + Example("polycurvefit/time.csv") + "' '" + Example("polycurvefit/height.csv") +
           "'";
}

// The 8 points at degree 2 give max(2*2+6, 8) = 10 rows, so the fitted values and residuals run
// out after row 7 and are padded with 0. The third column goes on to row 9, the flag, which is 0
// because the fit succeeded.
TEST(ToolPolyCurveFit, TheShippedExamplePrintsTenRowsOfThreeColumns) {
    ToolRun run = RunTool(ExampleArgs() + " --degree 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Both sides pass through ReadBack, so the digits may be written differently as long as they
    // name the same doubles.
    EXPECT_EQ(ReadBack(run.out),
              ReadBack("1.5187500000000007,0.018750000000000711,1.5187500000000007\n"
              "3.4561309523809514,-0.053869047619048427,8.9697619047618957\n"
              "4.7833928571428554,0.053392857142855021,-4.8809523809523743\n"
              "5.5005357142857125,-0.039464285714287506,0.046273910593197791\n"
              "5.6075595238095222,0.027559523809522091,0.12352664570669031\n"
              "5.1044642857142852,0.034464285714284948,0.067870758867843536\n"
              "3.9912500000000026,-0.06874999999999698,0.054981598653332527\n"
              "2.2679166666666717,0.027916666666671475,0.99906296192521271\n"
              "0,0,0.99953137115610968\n"
              "0,0,0\n"));
}

// Degree 1 needs three points and gets two. That is still a result with status 0: 2*1+6 = 8 rows
// of zeros, except for the flag 1 in row 2D+5 = 7.
TEST(ToolPolyCurveFit, TooFewPointsStillPrintTheIndicator) {
    std::string x = WriteFile("x.csv", "1\n2\n"), y = WriteFile("y.csv", "3\n5\n");
    ToolRun run = RunTool("polycurvefit '" + x + "' '" + y + "' -d 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,1\n");
}

TEST(ToolPolyCurveFit, ABadDegreeIsAUsageErrorOnOneLine) {
    // The empty entry leaves the option out altogether, so a missing degree must fail just like
    // one that is out of range or not a number.
    for (const char* degree : {"", "--degree 0", "--degree -2", "--degree 32768", "--degree two"}) {
        ToolRun run = RunTool(ExampleArgs() + " " + degree);
        EXPECT_EQ(run.status, 2) << degree;
        EXPECT_EQ(run.out, "") << degree;
        // Exactly one newline means one message, with no usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << degree << ": " << run.err;
        EXPECT_NE(run.err.find("--degree"), std::string::npos) << degree << ": " << run.err;
    }
}

TEST(ToolPolyCurveFit, YShorterThanXGivesNoResult) {
    std::string x = WriteFile("x.csv", "1\n2\n3\n4\n"), y = WriteFile("y.csv", "3\n5\n6\n");
    ToolRun run = RunTool("polycurvefit '" + x + "' '" + y + "' --degree 1");
    // Unlike too few points, columns of unequal length are refused: status 1 and nothing on
    // standard output.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnex: polycurvefit: no result: y holds 3 values; x gives 4 points\n");
}

// Points as CSV and as doubles.
struct Points {
    // The two vectors run in parallel, and line i of each CSV text holds element i.
    std::vector<double> x, y;
    std::string xCsv, yCsv;
};

// x maps an index to an abscissa, while y is given that abscissa and not the index. The bit
// comparison rests on FormatNumber writing text that reads back to the same double.
Points MakePoints(std::size_t n, double (*x)(std::size_t), double (*y)(double)) {
    Points p;
    for (std::size_t i = 0; i < n; ++i) {
        p.x.push_back(x(i));
        p.y.push_back(y(p.x.back()));
        p.xCsv += cli::FormatNumber(p.x.back()) + "\n";
        p.yCsv += cli::FormatNumber(p.y.back()) + "\n";
    }
    return p;
}

// The tool's table of the array function's outputs: max(2D + 6, n) rows of three columns.
std::string TableText(const Points& p, int degree, bool accurate) {
    const std::size_t n = p.x.size(), d = static_cast<std::size_t>(degree);
    // A polynomial of degree D has D+1 coefficients and as many errors; fitted values and
    // residuals go by point.
    std::vector<double> coefficients(d + 1), errors(d + 1), statistics(TARNEX_ARRAY_FIT_STATISTICS), fitted(n),
        residuals(n);
    // Both functions take the same arguments, so one call below serves either fit.
    const auto fit = accurate ? tarnex_polycurvefit_accurate_array : tarnex_polycurvefit_array;
    EXPECT_GE(fit(p.x.data(), p.y.data(), n, degree, coefficients.data(), errors.data(), statistics.data(),
                  fitted.data(), residuals.data(), nullptr, 0),
              TARNEX_OK);
    // Starting from zeros pads the column when there are more points than 2D+6: 21 points at
    // degree 5 give 21 rows, of which rows 16 to 20 stay 0 here.
    std::vector<double> column(std::max(2 * d + 6, n), 0.0);
    // Coefficients fill rows 0 to D, errors D+1 to 2D+1, and the statistics start at 2D+2; for D =
    // 2 the three blocks start at rows 0, 3 and 6.
    std::copy(coefficients.begin(), coefficients.end(), column.begin());
    std::copy(errors.begin(), errors.end(), column.begin() + static_cast<std::ptrdiff_t>(d + 1));
    std::copy(statistics.begin(), statistics.end(), column.begin() + static_cast<std::ptrdiff_t>(2 * d + 2));
    std::string text;
    for (std::size_t i = 0; i < column.size(); ++i)
        text += cli::FormatNumber(i < n ? fitted[i] : 0.0) + "," + cli::FormatNumber(i < n ? residuals[i] : 0.0) + "," +
                cli::FormatNumber(column[i]) + "\n";
    return text;
}

double Index(std::size_t i) { return static_cast<double>(i); }
// Quarter steps are exact in binary, so the abscissas 10000, 10000.25 and so on carry no rounding
// of their own.
double FarFromZero(std::size_t i) { return 1e4 + 0.25 * static_cast<double>(i); }
double Fraction(std::size_t i) { return static_cast<double>(i) / 9000; }
// Horner's form of 1 + x + x^2 + x^3 + x^4 + x^5; x = 2 gives 63.
double SumOfPowers(double x) { return 1 + x * (1 + x * (1 + x * (1 + x * (1 + x)))); }
// The last term adds 0, 0.5, 1, 1.5 or 2 to a smooth parabola, so no low degree fits exactly. At x
// = 10000.25, x * 7 truncates to 70001, whose remainder 1 adds 0.5. x must not be negative,
// because of the cast to an unsigned type.
double Rough(double x) { return x * x * 1e-3 - x + 0.5 * static_cast<double>(static_cast<std::uint64_t>(x * 7) % 5); }
// A parabola with a small jump just past 0.5. With Fraction, point 4500 is exactly 0.5 and stays
// below the jump; point 4501 is the first above it.
double Step(double x) { return 3 - x + 2 * x * x + (x > 0.5 ? 1e-3 : 0); }

// --accurate prints the accurate array function's bits, the plain command the defined one's; on
// the hard cases the two differ, so each is seen to run.
TEST(ToolPolyCurveFit, AccurateGivesTheAccurateArrayFunctionsBits) {
    const struct {
        const char* label;
        Points points;
        int degree;
        bool differ;  // the two fits part on these points
    } cases[] = {
        {"x = 0..20, y the sum of x^0..x^5, degree 5", MakePoints(21, Index, SumOfPowers), 5, true},
        {"x far from 0, degree 3", MakePoints(40, FarFromZero, Rough), 3, true},
        {"more points than a record holds", MakePoints(9000, Fraction, Step), 2, false},
    };
    for (const auto& c : cases) {
        const std::string x = WriteFile("x.csv", c.points.xCsv), y = WriteFile("y.csv", c.points.yCsv);
        const std::string args = "polycurvefit '" + x + "' '" + y + "' -d " + std::to_string(c.degree);
        std::string printed[2];
        // The flag also serves as the index into printed: 0 holds the plain output, 1 the accurate
        // one.
        for (const bool accurate : {false, true}) {
            const ToolRun run = RunTool(args + (accurate ? " --accurate" : ""));
            EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.label;
            EXPECT_TRUE(ReadBack(run.out) == ReadBack(TableText(c.points, c.degree, accurate)))
                << c.label << ", accurate: " << accurate;  // thousands of numbers: no diff printed
            printed[accurate] = run.out;
        }
        // Where differ is false nothing is asserted either way, so equal outputs are accepted
        // there.
        if (c.differ) {
            EXPECT_NE(printed[0], printed[1]) << c.label << ": the accurate fit is not seen to run";
        }
    }
}

// The accurate fit is refused, and says too few points, as the defined one does, in its own name.
TEST(ToolPolyCurveFit, AccurateRefusesAsTheDefinedFit) {
    std::string many;
    // Degree D needs D+2 points, so 1025 needs 1027; with 1100 the degree limit is the only reason
    // left to refuse.
    for (int i = 0; i < 1100; ++i) many += std::to_string(i) + "\n";
    const std::string x = WriteFile("many.csv", many), four = WriteFile("four.csv", "1\n2\n3\n4\n"),
                      three = WriteFile("three.csv", "3\n5\n6\n");
    // args leaves out the command name so that --accurate can be put in front of the same files
    // and degree.
    const struct {
        const char* label;
        std::string args;
        int status;
        std::string defined, accurate;  // standard error of each
    } cases[] = {
        {"a degree above 1024", "'" + x + "' '" + x + "' -d 1025", 1,
         "tarnex: polycurvefit: no result: POLYCURVEFIT: the degree 1025 is above the 1024 a fit takes\n",
         "tarnex: polycurvefit: no result: POLYCURVEFIT (accurate): the degree 1025 is above the 1024 a fit takes\n"},
        {"y shorter than x", "'" + four + "' '" + three + "' -d 1", 1,
         "tarnex: polycurvefit: no result: y holds 3 values; x gives 4 points\n",
         "tarnex: polycurvefit: no result: y holds 3 values; x gives 4 points\n"},
        {"too few points", "'" + three + "' '" + three + "' -d 2", 0,
         "tarnex: warning: 3 points are too few for degree 2 (it needs at least 4): every cell is 0 and the flag in "
         "row 2D+5 is 1\n",
         "tarnex: warning: 3 points are too few for degree 2 (it needs at least 4): every cell is 0 and the flag in "
         "row 2D+5 is 1\n"},
    };
    for (const auto& c : cases) {
        const ToolRun defined = RunTool("polycurvefit " + c.args);
        const ToolRun accurate = RunTool("polycurvefit --accurate " + c.args);
        EXPECT_EQ(defined.status, c.status) << c.label;
        EXPECT_EQ(accurate.status, c.status) << c.label;
        EXPECT_EQ(defined.err, c.defined) << c.label;
        EXPECT_EQ(accurate.err, c.accurate) << c.label;
        // The texts are compared directly: both empty after a refusal, or the same zero table with
        // its flag.
        EXPECT_EQ(accurate.out, defined.out) << c.label;
    }
    // These degrees are usage errors with status 2, while 1025 above gets past the command line
    // and is refused by the fit with status 1.
    for (const char* degree : {"--degree 0", "--degree 32768"}) {
        const ToolRun run = RunTool("polycurvefit --accurate '" + four + "' '" + four + "' " + degree);
        EXPECT_EQ(run.status, 2) << degree;
        EXPECT_EQ(run.out, "") << degree;
        EXPECT_NE(run.err.find("--degree"), std::string::npos) << degree << ": " << run.err;
    }
}

TEST(ToolPolyCurveFit, HelpExplainsTheColumnsWithAnExample) {
    ToolRun run = RunTool("polycurvefit --help");
    EXPECT_EQ(run.status, 0);
    // Looks for key phrases only, so the help can be reworded around them.
    for (const char* text : {"column 0", "column 1", "column 2", "row 2D+5", "Example", "--degree", "--accurate"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace tarnex::testing
