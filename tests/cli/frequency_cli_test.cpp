// The tarnex tool end to end: results on standard output, clear errors, exit statuses.
#include <algorithm>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Runs the frequency command, and two others where they serve better, from input files to exit
// status. Status 0 comes with counts on standard output, 2 with input or usage that cannot be
// used, and 1 with a request the library refuses. On failure standard output must stay empty and
// standard error hold a single line. The tables list input variants with their expected text, and
// each loop writes the files, runs the tool and names the case by its label if a check fails.
TEST(Tool, FrequencyOnTheShippedExamplePrintsTheCounts) {
    ToolRun run = RunTool("frequency '" + Example("frequency/data.csv") + "' '" + Example("frequency/bins.csv") + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4\n6\n5\n3\n2\n");
    EXPECT_EQ(run.err, "");
}

TEST(Tool, ReadsWhatSpreadsheetsExport) {
    // Data of several columns is read row after row for as many values as there are rows. With
    // 1;7, 2;7 and 3;7 that is 1, 7 and 2: two values up to the bound 2, none up to 4, one above,
    // hence 2, 0, 1. The tab case takes 1, 7 and 2 in the same way.
    struct Case {
        const char* label;
        std::string data, bins, options, expected;
    } cases[] = {
        {"CRLF and quotes", "\"1\"\r\n\"2.0\"\r\n3\r\n5\r\n", "2\r\n4\r\n", "", "2\n1\n1\n"},
        {"a header in every file", "value\n1\n2\n3\n5\n", "bound\n2\n4\n", "--header", "2\n1\n1\n"},
        {"semicolons in and out; bins as a row are a list of bounds", "1;7\n2;7\n3;7\n", "2;4\n", "--delimiter ';'",
         "2\n0\n1\n"},
        {"tabs", "1\t7\n2\t7\n5\t7\n", "2\n", "--delimiter tab", "2\n1\n"},
        {"byte order mark, blank last lines, signs", "\xEF\xBB\xBF+1\n 2 \n3.\n.5e1\n\n\n", "2\n4\n", "",
         "2\n1\n1\n"},
    };
    for (const Case& c : cases) {
        std::string data = WriteFile("data.csv", c.data);
        std::string bins = WriteFile("bins.csv", c.bins);
        ToolRun run = RunTool("frequency " + c.options + " '" + data + "' '" + bins + "'");
        // Standard error is shown on failure but not compared here.
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.label;
    }
}

TEST(Tool, ReadsStandardInput) {
    std::string bins = WriteFile("bins.csv", "2\n");
    ToolRun run = RunTool("frequency - '" + bins + "'", "1\n3\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\n1\n");
}

TEST(Tool, BadInputGetsOneLineNamingFileLineAndColumnAndNoOutput) {
    std::string bins = WriteFile("bins.csv", "2\n");
    // Positions are line and character, both from 1. The missing field of the short row "3" is
    // placed just past its end, at 2:2, while the extra field of "3,4" is placed where it starts,
    // at 2:3.
    struct Case {
        const char* label;
        std::string text;
        std::string message;  // after "tarnex: <path>"
    } cases[] = {
        {"not a number", "1\n2\nabc\n", ":3:1: field 1: \"abc\" is not a number"},
        {"not a number in a later column", "1,2\n3,4x\n", ":2:3: field 2: \"4x\" is not a number"},
        {"ragged, short", "1,2\n3\n", ":2:2: row has 1 values where the first row has 2 (no field 2)"},
        {"ragged, long", "1\n3,4\n", ":2:3: row has more values than the first row's 1 (field 2 is one more)"},
        {"empty cell", "1,,3\n", ":1:3: field 2 is empty"},
        {"blank line inside", "1\n\n3\n", ":2:1: empty line inside the range"},
        {"unclosed quote", "\"1\n", ":1:1: quoted cell is not closed"},
        {"empty file", "", ": empty file: no values to read"},
        {"only a header", "x\n", ": empty file: no values to read"},
        {"out of range", "1e999\n", ":1:1: field 1: \"1e999\" is out of the range of a double"},
    };
    for (const Case& c : cases) {
        std::string data = WriteFile("bad.csv", c.text);
        // Without --header the x would be reported as not a number; with it the file has no lines
        // left and counts as empty.
        std::string options = std::string(c.label) == "only a header" ? "--header " : "";
        ToolRun run = RunTool("frequency " + options + "'" + data + "' '" + bins + "'");
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, "tarnex: " + data + c.message + "\n") << c.label;
    }
}

TEST(Tool, AMissingFileIsNamed) {
    ToolRun run = RunTool("frequency /nonexistent/data.csv /nonexistent/bins.csv");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Both files are missing, but the run ends at the first, so only the data file is named.
    EXPECT_EQ(run.err, "tarnex: /nonexistent/data.csv: cannot open: No such file or directory\n");
}

TEST(Tool, BadUsageExitsWithTwoOnOneLine) {
    // Covers no command, missing operands, an unknown command, a bad delimiter, an option that
    // calcspline does not take and an empty file name.
    for (const char* args : {"", "frequency", "frequency a", "nosuch", "frequency --delimiter x a b",
                             "calcspline a b '' -x", "frequency '' b"}) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
        // Counting line ends keeps the test free of the wording and still fails if a usage text is
        // printed after the error.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
    }
}

TEST(Tool, ANullResultExitsWithOne) {
    // A degree past the largest a fit takes, on points enough for it, is the library's refusal.
    std::string points;
    // A fit of degree 1025 has 1026 coefficients and so needs at least as many points. With 1100
    // the degree limit is the only ground for refusal.
    for (int i = 1; i <= 1100; ++i) points += std::to_string(i) + "\n";
    std::string x = WriteFile("x.csv", points);
    ToolRun run = RunTool("polycurvefit '" + x + "' '" + x + "' --degree 1025");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnex: polycurvefit: no result: POLYCURVEFIT: the degree 1025 is above the 1024 a fit takes\n");
}

TEST(Tool, HelpExplainsEveryCommandWithAnExample) {
    ToolRun top = RunTool("--help");
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("frequency"), std::string::npos);
    ToolRun frequency = RunTool("frequency --help");
    EXPECT_EQ(frequency.status, 0);
    EXPECT_NE(frequency.out.find("Example"), std::string::npos);
}

// Bounds as a row are a list, as a column is; a block is one list read row after row, said so.
TEST(Tool, BoundsOfOneRowAreAListAndABlockIsReadRowAfterRow) {
    // The path is not kept: the command below names this file relative to the folder of bins.csv,
    // so it relies on WriteFile putting both in the same folder.
    WriteFile("values.csv", "5\n15\n25\n35\n45\n12\n");
    // Of the values 5, 15, 25, 35, 45 and 12, two fall above 10 and up to 20, which gives 1, 2, 1,
    // 1, 1. The last block is read as 10, 30, 20, 40: three values lie above 10 and up to 30, none
    // above 30 and up to 20, and two above 20 and up to 40. 25 is counted twice there, so the
    // counts add up to 7 for six values.
    const struct {
        const char* label;
        std::string bins, counts, warning;
    } cases[] = {
        {"a column", "10\n20\n30\n40\n", "1\n2\n1\n1\n1\n", ""},
        {"a row", "10,20,30,40\n", "1\n2\n1\n1\n1\n", ""},
        {"a block", "10,20\n30,40\n", "1\n2\n1\n1\n1\n",
         "bins.csv: the 4 bounds of 2 rows and 2 columns are read as one list, row after row"},
        {"a block read column after column", "10,30\n20,40\n", "1\n3\n0\n2\n1\n",
         "bins.csv: the 4 bounds of 2 rows and 2 columns are read as one list, row after row; they then fall at "
         "row 2, column 1 (20 after 30): give the bounds as one column or one row"},
    };
    for (const auto& c : cases) {
        const std::string bins = WriteFile("bins.csv", c.bins);
        // Running in the files' folder lets the warnings show the bare name bins.csv, as the table
        // has it.
        const ToolRun run = RunShell("cd \"$(dirname '" + bins + "')\" && \"$TARNEX\" frequency values.csv bins.csv");
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        EXPECT_EQ(run.out, c.counts) << c.label;
        // A column and a row must give no warning at all, so the empty case is compared as well.
        EXPECT_EQ(run.err, c.warning.empty() ? "" : "tarnex: warning: " + c.warning + "\n") << c.label;
    }
    // Data as a row is a list of values too.
    EXPECT_EQ(RunTool("frequency - " + WriteFile("b.csv", "20\n"), "5,15,25,35\n").out, "2\n2\n");
}

}  // namespace
}  // namespace tarnex::testing
