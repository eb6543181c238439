// tarnex cubicsplines and calcspline end to end: the shipped example, several abscissas, errors.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Checks the spline commands as a pair: cubicsplines turns knots and ordinates into a table with
// one row of four coefficients per interval, and calcspline evaluates that table at given
// abscissas. The tests feed the second command either the shipped table or the first one's output,
// through a file or standard input. Rows hold a, b, c, d of a + b*t + c*t^2 + d*t^3, where t is
// the distance from the row's left knot. Bad usage must end with status 2 and refused data with
// status 1.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// RunTool passes its arguments through a shell, so a path needs quotes to stay one word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(SplineTool, CubicSplinesOnTheShippedExamplePrintsTheShippedTable) {
    ToolRun run = RunTool("cubicsplines " + Quoted(Example("spline/x.csv")) + " " + Quoted(Example("spline/y.csv")));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBack(run.out), ReadBack(Slurp(Example("spline/table.csv"))));
    EXPECT_EQ(run.err, "");
}

TEST(SplineTool, CalcSplineDrawsTheShippedCurveThroughEveryKnot) {
    const std::string knots = Quoted(Example("spline/x.csv")), table = Quoted(Example("spline/table.csv"));
    ToolRun run = RunTool("calcspline " + knots + " " + table + " --at-file " + Quoted(Example("spline/grid.csv")));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string grid = Slurp(Example("spline/grid.csv"));
    // One value per line is expected for each grid line, so equal newline counts mean that no
    // abscissa was dropped.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), std::count(grid.begin(), grid.end(), '\n'));
    // At the knots (all but the last) the curve gives each ordinate exactly.
    ToolRun atKnots = RunTool("calcspline " + knots + " " + table + " --at-file " + knots);
    ASSERT_EQ(atKnots.status, 0) << atKnots.err;
    std::istringstream y(Slurp(Example("spline/y.csv")));
    std::string allButLast;
    std::size_t lines = 0;
    // peek finds the end of the file once the last line has been read, which stops the loop before
    // that line is added. At the last knot t is a whole interval instead of 0, so the result comes
    // from a rounded sum and not from the first coefficient alone.
    for (std::string line; std::getline(y, line) && y.peek() != EOF; ++lines) allButLast += line + "\n";
    std::size_t end = 0;
    // Moves end past one newline per kept ordinate, cutting the output to the same number of
    // lines.
    for (std::size_t i = 0; i < lines; ++i) end = atKnots.out.find('\n', end) + 1;
    EXPECT_EQ(ReadBack(atKnots.out.substr(0, end)), ReadBack(allButLast));
}

TEST(SplineTool, CalcSplineCallsOncePerAbscissaInTheOrderGiven) {
    std::string x = WriteFile("x.csv", "0\n1\n2\n");
    std::string y = WriteFile("y.csv", "0\n1\n0\n");
    ToolRun table = RunTool("cubicsplines " + Quoted(x) + " " + Quoted(y));
    ASSERT_EQ(table.status, 0) << table.err;
    // Three knots give two intervals, hence two rows. The first cubic at t = 1 is 0 + 1.5 - 0.5 =
    // 1, which is where the second row starts.
    EXPECT_EQ(table.out, "0,1.5,0,-0.5\n1,0,-1.5,0.5\n");
    // The table piped in on standard input; negative abscissas as plain values.
    ToolRun run = RunTool("calcspline " + Quoted(x) + " - --at 0.5 --at 1.5 --at 2 --at 3 --at -1 --at=+0", table.out);
    EXPECT_EQ(run.status, 0) << run.err;
    // At 0.5 the first row gives 0.75 - 0.0625 = 0.6875. Beyond the knots the last row is used on
    // both sides: 3 has t = 2 and gives 1 - 6 + 4 = -1, while -1 has t = -2 and gives 1 - 6 - 4 =
    // -9.
    EXPECT_EQ(run.out, "0.6875\n0.6875\n0\n-1\n-9\n0\n");
    // --header applies to every file, the table on standard input too.
    std::string named = WriteFile("named.csv", "x\n0\n1\n2\n");
    // The grid has a name line of its own, since --header would otherwise take its first abscissa
    // for one.
    std::string grid = WriteFile("grid.csv", "t\n3\n-1\n");
    ToolRun fromFile =
        RunTool("calcspline --header " + Quoted(named) + " - --at-file " + Quoted(grid), "a,b,c,d\n" + table.out);
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, "-1\n-9\n");
}

TEST(SplineTool, BadAbscissasAndUsageGetOneLineAndNoOutput) {
    std::string x = WriteFile("x.csv", "0\n1\n2\n");
    std::string table = WriteFile("table.csv", "0,1.5,0,-0.5\n1,0,-1.5,0.5\n");
    std::string wide = WriteFile("wide.csv", "1,2\n3,4\n");
    // Both files are valid, so what goes wrong in the cases below comes from the abscissa options
    // alone.
    const std::string files = Quoted(x) + " " + Quoted(table);
    struct Case {
        const char* label;
        std::string args;
        std::string message;  // empty: any one line
    } cases[] = {
        {"not a number", "--at abc", "tarnex: --at \"abc\": not a number"},
        {"trailing text", "--at 1x", "tarnex: --at \"1x\": not a number"},
        {"out of range", "--at 1e999", "tarnex: --at \"1e999\": out of the range of a double"},
        {"abscissas in two columns", "--at-file " + Quoted(wide),
         "tarnex: " + wide + ": the abscissas must be one column, not 2"},
        {"no abscissa", "", ""},
        {"both sources", "--at 1 --at-file " + Quoted(x), ""},
        {"+- before a number", "--at +-5", "tarnex: --at \"+-5\": not a number"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool("calcspline " + files + " " + c.args);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.label << ": " << run.err;
        // Cases without a message still had their single line checked above; only its wording is
        // left open.
        if (!c.message.empty()) {
            EXPECT_EQ(run.err, c.message + "\n") << c.label;
        }
    }
    // The ordinates are missing, which is bad usage and not refused data.
    ToolRun usage = RunTool("cubicsplines " + Quoted(x));
    EXPECT_EQ(usage.status, 2);
}

TEST(SplineTool, RefusedInputsExitWithOne) {
    std::string one = WriteFile("one.csv", "1\n");
    std::string x = WriteFile("x.csv", "0\n1\n2\n");
    // One row is four values, but three knots have two intervals and need eight.
    std::string shortTable = WriteFile("short.csv", "0,1.5,0,-0.5\n");
    ToolRun spline = RunTool("cubicsplines " + Quoted(one) + " " + Quoted(one));
    EXPECT_EQ(spline.status, 1);
    EXPECT_EQ(spline.out, "");
    EXPECT_EQ(spline.err, "tarnex: cubicsplines: no result: x has 1 rows: a spline needs at least 2 points\n");
    // Two abscissas are asked for, yet the table is refused once, with a single message and no
    // partial output.
    ToolRun calc = RunTool("calcspline " + Quoted(x) + " " + Quoted(shortTable) + " --at 1 --at 2");
    EXPECT_EQ(calc.status, 1);
    EXPECT_EQ(calc.out, "");
    EXPECT_EQ(calc.err, "tarnex: calcspline: no result: the table holds 4 values; 3 knots need 4 x 2\n");
}

TEST(SplineTool, HelpExplainsBothCommandsWithExamples) {
    for (const char* command : {"cubicsplines", "calcspline"}) {
        ToolRun help = RunTool(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Example"), std::string::npos) << command;
        // The general help must name the command too, so that it can be found without knowing it
        // beforehand.
        EXPECT_NE(RunTool("--help").out.find(command), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace tarnex::testing
