// The dialects spreadsheets and NumPy write: decimal commas, runs of blanks, a
// delimiter ending every line, and output in the input's own dialect.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Feeds the same numbers to the tool in several dialects and expects the same results back,
// written in the dialect that the options name. The plain run, with commas and points, is the
// reference; German rewrites its output for a decimal comma, and further separators are put in
// from there. Other tests pin the messages for text that does not fit its options and read a
// spreadsheet export kept with the test data. Slurp serves the last test, which compares that
// export with a fresh one byte for byte.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Binary mode leaves line ends as they are, so a change from LF to CRLF counts as a difference. A
// file that cannot be opened reads as empty text.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "1,5;2" for "1.5,2": the same numbers in the semicolon-and-comma dialect.
std::string German(std::string text) {
    // Both marks change in one pass over the original characters. Two replacements in a row,
    // points first, would turn the new decimal commas into semicolons too.
    for (char& c : text) c = c == ',' ? ';' : c == '.' ? ',' : c;
    return text;
}

TEST(ToolDialects, ReadsAndWritesWhatEachDialectHolds) {
    // Every text holds the matrix 0.5,1 over 1,3.5, so one reference serves all cases. The
    // delimiter at the end of a line is not expected back in the output.
    struct Case {
        const char* label;
        std::string text, options;
    } cases[] = {
        {"decimal comma with semicolons", "0,5;1\n1;3,5\n", "--delimiter ';' --decimal ,"},
        {"decimal comma with tabs", "0,5\t1\n1\t3,5\n", "--delimiter tab --decimal ,"},
        {"runs of blanks, as numpy.savetxt writes", "  5.000000000000000000e-01 1.0e+00\n1   3.5  \n",
         "--delimiter space"},
        {"a trailing delimiter on every line", "0.5,1,\n1,3.5,\n", ""},
        {"a trailing semicolon and a header", "a;b;\n0,5;1;\n1;3,5;\n", "--delimiter ';' --decimal , --header"},
    };
    const std::string plain = RunTool("diagonalize -", "0.5,1\n1,3.5\n").out;
    // An empty reference would let a tool that prints nothing pass every case below.
    ASSERT_FALSE(plain.empty());
    for (const Case& c : cases) {
        ToolRun run = RunTool("diagonalize " + c.options + " -", c.text);
        EXPECT_EQ(run.status, 0) << c.label << ": " << run.err;
        const bool comma = c.options.find("--decimal ,") != std::string::npos;
        std::string expected = comma ? German(plain) : plain;
        // The separator that expected holds at this point, to be replaced by sep. For tabs with a
        // decimal comma, "0.5,1" first becomes "0,5;1" and then "0,5" and "1" with a tab between;
        // replacing commas instead would hit the decimal marks.
        const char given = comma ? ';' : ',';
        // The options are searched as they are typed, so the semicolon is looked for with its
        // shell quotes. No option at all means a comma.
        const char sep = c.options.find("tab") != std::string::npos     ? '\t'
                         : c.options.find("space") != std::string::npos ? ' '
                         : c.options.find("';'") != std::string::npos   ? ';'
                                                                        : ',';
        for (char& ch : expected)
            if (ch == given) ch = sep;
        EXPECT_EQ(run.out, expected) << c.label;
    }
}

TEST(ToolDialects, AmbiguousNumbersAndDelimitersAreRefused) {
    // With ';' as delimiter "1,2,5" is one cell, and its two commas cannot both be decimal marks,
    // so the advice is to split on commas. In "1;2,5" the single comma can be one, and the advice
    // is --decimal. The last two cases fail on the options alone, so their messages give no place
    // in the input.
    struct Case {
        const char* label;
        std::string text, options, message;
    } cases[] = {
        {"a point with a decimal comma", "1;1.234,5\n", "--delimiter ';' --decimal ,",
         "tarnex: <stdin>:1:3: field 2: \"1.234,5\" is not a number with ',' as the decimal mark (a point is not read, "
         "neither as a decimal mark nor between thousands)"},
        {"two commas", "1,2,5\n", "--delimiter ';' --decimal ,",
         "tarnex: <stdin>:1:1: field 1: \"1,2,5\" is not a number; the lines split on ',' with '.' as the decimal "
         "mark: try --delimiter ',' --decimal '.'"},
        {"a decimal comma without --decimal", "1;2,5\n", "--delimiter ';'",
         "tarnex: <stdin>:1:3: field 2: \"2,5\" is not a number; the numbers have ',' as the decimal mark: try "
         "--decimal ','"},
        {"comma for both", "1\n", "--decimal ,",
         "tarnex: --decimal: ',' needs another --delimiter: ';', 'tab' or 'space' (see tarnex --help)"},
        {"an unknown mark", "1\n", "--decimal ';' --delimiter tab",
         "tarnex: --decimal: must be '.' or ',', not \";\" (see tarnex --help)"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool("smoothsg --window 1 " + c.options + " -", c.text);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, c.message + "\n") << c.label;
    }
}

// The fixture is Calc's own export of a sheet in the German locale (see data/make-measurements-de.sh).
TEST(ToolDialects, AFileAsAGermanCalcWritesItFitsLikeItsPlainTwin) {
    const std::string calc = std::string(TARNEX_TEST_DATA) + "/measurements-de.csv";
    const std::string x = WriteFile("x.csv", "0.5\n1\n1.5\n2\n2.5\n3\n3.5\n4\n");
    const std::string y = WriteFile("y.csv", "1.5375\n3.4025\n4.73\n5.54\n5.635\n5.1390625\n3.92\n2.296\n");
    const ToolRun plain = RunTool("polycurvefit " + Quoted(x) + " " + Quoted(y) + " -d 2");
    ASSERT_EQ(plain.status, 0);
    // The columns are picked by the names in the first line, which needs no --header. The two hex
    // bytes are the UTF-8 form of the o with two dots.
    ToolRun run = RunTool("polycurvefit --delimiter ';' --decimal , " + Quoted(calc + ":Zeit") + " " +
                          Quoted(calc + ":H\xC3\xB6he") + " -d 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, German(plain.out));
}

// Where Calc is installed, the fixture is made afresh and must come out the same.
TEST(ToolDialects, CalcStillWritesTheFixture) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice on PATH";
    // The empty file only provides a path; the script's output goes to a folder named after it.
    const std::string folder = WriteFile("calc-probe", "");
    const std::string out = folder + "-out";
    ToolRun made = RunShell("sh '" + std::string(TARNEX_TEST_DATA) + "/make-measurements-de.sh' '" + out + "'");
    // A failed script ends the test here, before any comparison and before the folder is removed.
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(Slurp(out + "/measurements-de.csv"), Slurp(std::string(TARNEX_TEST_DATA) + "/measurements-de.csv"));
    std::system(("rm -rf '" + out + "'").c_str());
}

}  // namespace
}  // namespace tarnex::testing
