// Ranges picked out of one file: by name, number or run of columns, from standard
// input, columns of different lengths, and what --header does to every file.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Runs the tool on small CSV files and compares exit status, standard output and standard error
// with exact text or with a second run that needs no column picked. Each test writes its input
// with WriteFile, which returns the path, and appends the pick to that path after a colon. RunTool
// takes the rest of the command line; RunShell is used where the working folder has to be fixed
// first. Quoted puts single quotes round an argument so that the shell passes it as one word,
// which holds as long as the argument has no single quote itself.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(ToolColumns, PickedColumnsGiveTheBitsOfOneColumnFiles) {
    const std::string both = WriteFile("both.csv", "time,height\n0.5,1.5375\n1,3.4025\n1.5,4.73\n2,5.54\n2.5,5.635\n");
    const std::string x = WriteFile("x.csv", "0.5\n1\n1.5\n2\n2.5\n"), y = WriteFile("y.csv", "1.5375\n3.4025\n4.73\n5.54\n5.635\n");
    const ToolRun separate = RunTool("polycurvefit " + Quoted(x) + " " + Quoted(y) + " -d 2");
    ASSERT_EQ(separate.status, 0) << separate.err;
    // Each pick carries its own inner quotes: with the outer pair added in the command, a:time'
    // 'a:height becomes the two arguments 'a:time' and 'a:height'.
    for (const std::string& pick : {both + ":time' '" + both + ":height", both + ":1' '" + both + ":2"}) {
        // Picking by name reads the names from the first line, so it needs no option. Picking by
        // number does not, and there --header keeps "time,height" from being read as numbers.
        const std::string header = pick.find(":1") != std::string::npos ? " --header" : "";
        ToolRun run = RunTool("polycurvefit" + header + " '" + pick + "' -d 2");
        EXPECT_EQ(run.status, 0) << pick << ": " << run.err;
        EXPECT_EQ(run.out, separate.out) << pick;
        EXPECT_EQ(run.err, "") << pick;
    }
    // A run of columns is one range: the matrix of columns 2-3.
    const std::string wide = WriteFile("wide.csv", "name,a,b\nr1,2,1\nr2,1,2\n");
    // --header drops the line of names and 2-3 leaves out the text in column 1, so what remains is
    // the 2 x 2 matrix the next run gets on standard input.
    ToolRun matrix = RunTool("diagonalize --header " + Quoted(wide + ":2-3"));
    EXPECT_EQ(matrix.status, 0) << matrix.err;
    EXPECT_EQ(matrix.out, RunTool("diagonalize -", "2,1\n1,2\n").out);
}

TEST(ToolColumns, StandardInputByColumnOnceOnly) {
    ToolRun one = RunTool("smoothsg -:2 --window 1 -q", "1,10\n2,20\n3,30\n4,40\n5,50\n");
    EXPECT_EQ(one.status, 0) << one.err;
    // The five values 10 to 50 have the mean 30; the first column, 1 to 5, could not give it.
    EXPECT_EQ(one.out, "30\n30\n30\n30\n30\n");
    ToolRun twice = RunTool("polycurvefit -:1 -:2 -d 1", "1,2\n3,4\n");
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.out, "");
    EXPECT_EQ(twice.err,
              "tarnex: standard input is wanted twice, by \"-:1\" and \"-:2\": it can be read only once; save it to a "
              "file\n");
}

TEST(ToolColumns, AnExistingFileNameWinsOverAColumn) {
    const std::string colon = WriteFile("run:2", "1\n2\n3\n");
    WriteFile("run", "7,8\n");
    // The file run:2 serves as data and as bounds: one value up to 1, one in each interval up to
    // 3, none above. Column 2 of run would be the single value 8 and print only two counts, 1 and
    // 0.
    ToolRun run = RunTool("frequency " + Quoted(colon) + " " + Quoted(colon));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\n1\n1\n0\n");
}

TEST(ToolColumns, ABlankEndsAColumnBelowItsLastValueAndIsAnErrorAboveIt) {
    const std::string ragged = WriteFile("ragged.csv", "a,b\n1,5\n2,6\n,7\n,8\n");
    ToolRun shorter = RunTool("frequency " + Quoted(ragged + ":a") + " " + Quoted(ragged + ":b"));
    EXPECT_EQ(shorter.status, 0) << shorter.err;
    // Column a ends after 1 and 2, both at or below the first bound, 5. Column b has four bounds,
    // hence five counts.
    EXPECT_EQ(shorter.out, "2\n0\n0\n0\n0\n");
    const std::string hole = WriteFile("hole.csv", "a,b\n1,5\n,6\n3,7\n");
    ToolRun middle = RunTool("frequency " + Quoted(hole + ":a") + " " + Quoted(hole + ":b"));
    EXPECT_EQ(middle.status, 2);
    EXPECT_EQ(middle.err, "tarnex: " + hole +
                              ":3:1: field 1 (\"a\") is empty, above more values of column \"a\" (a column ends at "
                              "its first blank below its last value; --complete-rows leaves out every row with a blank "
                              "in a picked column)\n");
}

// Run from the file's folder, so that no message depends on where the test's files are.
TEST(ToolColumns, BadPicksAreNamedWhole) {
    const std::string folder = std::filesystem::path(WriteFile("t.csv", "time,height\n1,2\n")).parent_path();
    // The 23-digit column number does not fit in 64 bits, so the message has to repeat the digits
    // as given and not a converted value. A pick that is malformed in itself is quoted whole,
    // while one that merely misses is told with what the file holds.
    struct Case {
        std::string pick, message;
    } cases[] = {
        {"t.csv:weight", "t.csv: no column named \"weight\" in the first line, which holds the names \"time\", "
                         "\"height\""},
        {"t.csv:100000", "t.csv: has 2 columns, no column 100000"},
        {"t.csv:2-99999999999999999999999", "t.csv: has 2 columns, no column 99999999999999999999999"},
        {"t.csv:3", "t.csv: has 2 columns, no column 3"},
        {"t.csv:0", "\"t.csv:0\": columns are numbered from 1, and N-M needs N <= M"},
        {"t.csv:2-1", "\"t.csv:2-1\": columns are numbered from 1, and N-M needs N <= M"},
        {"t.csv:", "\"t.csv:\": no column named after the ':'"},
        {"missing.csv:2", "missing.csv:2: cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunShell("cd " + Quoted(folder) + " && \"$TARNEX\" smoothsg --header --window 1 " + Quoted(c.pick));
        EXPECT_EQ(run.status, 2) << c.pick;
        EXPECT_EQ(run.err, "tarnex: " + c.message + "\n") << c.pick;
    }
    // An argument too long for one line loses its front, never the part that is wrong.
    std::filesystem::path deep = folder;
    // Eight folder names of 60 letters, seven slashes between them and "/t.csv:0" make a pick of
    // 495 bytes, while each single name stays short enough for common file systems.
    for (int i = 0; i < 8; ++i) deep /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(std::filesystem::path(folder) / "t.csv", deep / "t.csv");
    const std::string pick = deep.lexically_relative(folder).string() + "/t.csv:0";
    ToolRun run = RunShell("cd " + Quoted(folder) + " && \"$TARNEX\" smoothsg --header --window 1 " + Quoted(pick));
    EXPECT_EQ(run.status, 2);
    const std::string end = "/t.csv:0\" (" + std::to_string(pick.size()) +
                            " bytes): columns are numbered from 1, and N-M needs N <= M\n";
    // rfind with position 0 tests for a prefix. Together with the tail checked below it pins both
    // ends of the message and leaves open how much of the path is kept.
    EXPECT_EQ(run.err.rfind("tarnex: \"...", 0), 0u) << run.err;
    // This must stop the test: with a shorter message the unsigned subtraction below would wrap
    // and substr would throw.
    ASSERT_GT(run.err.size(), end.size());
    EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end);
    EXPECT_LT(run.err.size(), pick.size()) << run.err;
}

TEST(ToolColumns, ASeriesOfSeveralColumnsIsSaidAndStillComputed) {
    const std::string ts = WriteFile("ts.csv", "t,s\n0,1\n1,4\n2,9\n3,16\n4,25\n5,36\n6,49\n");
    ToolRun run = RunTool("smoothsg --header " + Quoted(ts) + " --window 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "tarnex: warning: " + ts + " has 2 columns: the library reads it as one series of 7 values "
                       "taken row after row; pick one column, the first as " + ts + ":1\n");
    // Seven rows of two hold 14 values, but the series is as long as the number of rows, so seven
    // lines come out.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 7);
    EXPECT_EQ(RunTool("smoothsg --header " + Quoted(ts) + " --window 1 --quiet").err, "");
}

TEST(ToolColumns, HeaderSkipsEveryFilesFirstLineAndWarnsOnNumbers) {
    const std::string values = WriteFile("values.csv", "value\n1\n2\n3\n5\n");
    const std::string edges = WriteFile("edges.csv", "2\n4\n");
    ToolRun run = RunTool("frequency --header " + Quoted(values) + " " + Quoted(edges));
    EXPECT_EQ(run.status, 0);
    // Skipping the 2 in the edges file leaves the one bound 4: 1, 2 and 3 fall up to it and 5
    // above. The first line of the values file is text, so only the edges file is warned about.
    EXPECT_EQ(run.out, "3\n1\n");
    EXPECT_EQ(run.err, "tarnex: warning: " + edges + ": --header skips the first line, which holds only numbers\n");
    ToolRun help = RunTool("frequency --help");
    EXPECT_NE(help.out.find("every CSV file"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace tarnex::testing
