// What the tool says when a file does not read as it was told: what it saw, and what to type.
// Every hint is typed as given, by a shell, and must then give a result.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Checks the advice in the tool's error messages by following it: a command is run, the hint is
// cut out of the message by a pattern, and the command is run again with the hint put in. Commands
// go through Typed, which first changes to the folder of the test files, so that messages and
// hints name files as typed there. The other tests pin down when no hint is given, how columns are
// picked and rows left out, and how file names and write errors are reported.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

const char* const kSheet =
    "Zeit (s);Temperatur;Druck (hPa)\n0;20,1;1013\n0,5;21,3;1012\n1;22,0;1011\n1,5;22,8;1010\n2;23,1;1009\n"
    "2,5;23,9;1008\n3;24,2;1007\n3,5;;1006\n4;25,0;1005\n";

// The folder every file of these tests is in; the commands run there, as a user types them.
std::string Folder() {
    // Being static, the sheet is written once, on the first call, and the path is kept for the
    // rest.
    static const std::string folder = std::filesystem::path(WriteFile("sheet.csv", kSheet)).parent_path();
    return folder;
}

// The input becomes the format of a single-quoted printf, so cases write a newline as "\\n", and a
// quote or a percent sign in it would not arrive as written. Since the words are not quoted
// either, the shell splits and expands them as it would at a prompt.
ToolRun Typed(const std::string& words, const std::string& input = "") {
    const std::string feed = input.empty() ? "" : "printf '" + input + "' | ";
    return RunShell("cd " + Quoted(Folder()) + " && " + feed + "\"$TARNEX\" " + words);
}

TEST(ToolHints, EachHintGivesAResultWhenTypedAsGiven) {
    Folder();
    WriteFile("dup.csv", "a,b,a\n1,2,3\n4,5,6\n");
    WriteFile("tabs.csv", "x\ty\n1\t2,5\n2\t3,5\n");
    WriteFile("it's here.csv", "u,v\n1,2\n3,4\n5,6\n");
    struct Case {
        const char* label;
        std::string before, argument, after;  // the command: before ARGUMENT after
        std::string input;                    // standard input, or none
        std::string said;                     // a part of the message
        std::string hint;                     // what the message says to type, as a pattern: one group each
    } cases[] = {
        {"a first line of names, semicolons and decimal commas", "smoothsg --window 1", "sheet.csv:1", "", "",
         "sheet.csv:1:1: field 1: \"Zeit (s);Temperatur;Druck (hPa)\" is not a number; the first line holds names, "
         "not numbers, and the lines split on ';' with ',' as the decimal mark",
         "try (--header --delimiter ';' --decimal ',')$"},
        {"a name not found, the names split on another delimiter", "smoothsg --window 1", "sheet.csv:Zeit", "", "",
         "sheet.csv: no column named \"Zeit\" in the first line, which holds the one name \"Zeit (s);Temperatur;"
         "Druck (hPa)\"; the lines split on ';' with ',' as the decimal mark, and \"Zeit (s)\" is a column",
         "try ('sheet.csv:Zeit \\(s\\)' --delimiter ';' --decimal ',')$"},
        {"a blank above more values of a column", "polycurvefit -d 1 --delimiter ';' --decimal ',' 'sheet.csv:Zeit (s)'",
         "sheet.csv:Temperatur", "", "", "sheet.csv:9:5: field 2 (\"Temperatur\") is empty, above more values",
         "; (--complete-rows) leaves out"},
        {"standard input with decimal commas", "smoothsg --window 1", "-", "", "1;2,5\\n3;4,5\\n",
         "<stdin>:1:1: field 1: \"1;2\" is not a number; the lines split on ';' with ',' as the decimal mark",
         "try (--delimiter ';' --decimal ',')$"},
        {"tabs", "smoothsg --window 1", "tabs.csv:y", "", "", "the lines split on tabs with ',' as the decimal mark",
         "try (--delimiter tab --decimal ',')$"},
        {"a decimal comma alone", "smoothsg --window 1 --delimiter ';'", "-", "", "1;2,5\\n",
         "the numbers have ',' as the decimal mark", "try (--decimal ',')$"},
        {"a name twice: the first of its columns", "smoothsg --window 1", "dup.csv:a", "", "",
         "dup.csv: 2 columns are named \"a\" in the first line (1 and 3)", "pick one by its number: (dup.csv:1 --header), or"},
        {"a name twice: the second of its columns", "smoothsg --window 1", "dup.csv:a", "", "", "(1 and 3)",
         " or (dup.csv:3 --header)$"},
        {"several columns as one series", "smoothsg --window 1 --header", "dup.csv:1-3", "", "",
         "dup.csv:1-3 has 3 columns", "the first as (dup.csv:1)$"},
        {"several columns of standard input", "smoothsg --window 1 --header", "-:1-2", "", "a,b\\n1,2\\n3,4\\n5,6\\n",
         "<stdin>:1-2 has 2 columns", "the first as (-:1)$"},
        {"a file name a shell must quote", "smoothsg --window 1 --header", "'it'\\''s here.csv'", "", "",
         "it's here.csv has 2 columns", "the first as ('it'\\\\''s here.csv:1')$"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Typed(c.before + " " + c.argument + " " + c.after, c.input);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.label << ": " << run.err;
        std::smatch found;
        // Cutting at the first line end lets "$" in a pattern mean the end of the message. The
        // line needs a name of its own because the match points into it.
        const std::string line = run.err.substr(0, run.err.find('\n'));
        ASSERT_TRUE(std::regex_search(line, found, std::regex(c.hint))) << c.label << ": " << run.err;
        const std::string hint = found[1];
        // A hint that starts with an argument takes the place of the argument it is about.
        const bool argument = hint.rfind("--", 0) != 0;
        // The input is fed again, as the first run had its own pipe.
        const ToolRun again =
            Typed(c.before + " " + (argument ? hint : c.argument + " " + hint) + " " + c.after, c.input);
        EXPECT_EQ(again.status, 0) << c.label << ": " << hint << ": " << again.err;
        EXPECT_NE(again.out, "") << c.label;
    }
}

// The check looks for "try" anywhere in the message, so a longer word containing it, such as
// "entry", would fail too.
TEST(ToolHints, NoHintWhereNoOtherReadingReadsTheFile) {
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"ragged rows", "1,2\\n3\\n"},
        {"a word among numbers", "1\\n2\\nabc\\n"},
        {"a blank inside a one-delimiter file", "1,2\\n,3\\n4,5\\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Typed("smoothsg --window 1 -", c.text);
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.err.find("try"), std::string::npos) << c.label << ": " << run.err;
    }
}

// The file has two columns. The 30-digit number is beyond any 64-bit integer and must still be
// repeated digit for digit, and a range is reported by its end that lies past the file.
TEST(ToolHints, ColumnsPastTheFileAndNamesTwiceAreSaidAsSuch) {
    Folder();
    WriteFile("two.csv", "time,height\n1,2\n3,4\n");
    const struct {
        std::string pick, message;
    } cases[] = {
        {"two.csv:100000", "tarnex: two.csv: has 2 columns, no column 100000\n"},
        {"two.csv:123456789012345678901234567890", "tarnex: two.csv: has 2 columns, no column 123456789012345678901234567890\n"},
        {"two.csv:1-100000", "tarnex: two.csv: has 2 columns, no column 100000\n"},
        {"two.csv:weight", "tarnex: two.csv: no column named \"weight\" in the first line, which holds the names "
                           "\"time\", \"height\"\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Typed("smoothsg --window 1 --header " + c.pick);
        EXPECT_EQ(run.status, 2) << c.pick;
        EXPECT_EQ(run.err, c.message) << c.pick;
    }
}

TEST(ToolHints, CompleteRowsPairsColumnsByRowAndSaysHowManyWereLeftOut) {
    Folder();
    WriteFile("gaps.csv", "x,y,z\n0,1,9\n1,,9\n2,5,\n3,7,9\n,9,9\n5,11,9\n6,,\n");
    const ToolRun run = Typed("cubicsplines --complete-rows gaps.csv:x gaps.csv:y");
    EXPECT_EQ(run.status, 0) << run.err;
    // Rows 0, 2, 3 and 5 of x and y: three intervals.
    EXPECT_EQ(ReadBack(run.out.substr(0, run.out.find(','))), ReadBack("1"));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
    EXPECT_EQ(run.err, "tarnex: warning: gaps.csv: --complete-rows left out 3 rows with a blank in a picked column (the "
                       "first at line 3)\n");
    // The same pairs, whatever the order of the picks; z does not take part.
    const ToolRun fit = Typed("polycurvefit -q --complete-rows gaps.csv:x gaps.csv:y -d 1");
    EXPECT_EQ(fit.status, 0) << fit.err;
    const ToolRun wanted = Typed("polycurvefit -q - gaps.csv:y -d 1", "0\\n2\\n3\\n5\\n");
    EXPECT_NE(wanted.status, 0);  // y alone keeps its blank: the error without the option stands
    WriteFile("px.csv", "0\n2\n3\n5\n");
    WriteFile("py.csv", "1\n5\n7\n11\n");
    // The same four pairs, typed out without gaps, must give the very same text.
    EXPECT_EQ(fit.out, Typed("polycurvefit -q px.csv py.csv -d 1").out);
    // Columns of standard input, read once for them all.
    const ToolRun piped = Typed("cubicsplines --complete-rows -:1 -:2", "1,2\\n,3\\n3,4\\n");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(ReadBack(piped.out), ReadBack("2,1,0,-0\n"));
}

TEST(ToolHints, FileNamesInMessagesHaveTheirControlBytesEscaped) {
    Folder();
    const std::string name = std::string("bad\x1B[31m\nname.csv");
    WriteFile(name, "1\nx\n");
    // Command substitution strips only newlines at the end, so the one inside the name reaches the
    // tool. The message must show it as \n, or the error would spread over two lines.
    const ToolRun run = Typed("smoothsg --window 1 \"$(printf 'bad\\033[31m\\nname.csv')\"");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tarnex: bad\\x1B[31m\\nname.csv:2:1: field 1: \"x\" is not a number\n");
    const ToolRun note = Typed("smoothsg --window 1 \"$(printf 'bad\\033[31m\\nname.csv')\":1-1 --quiet");
    EXPECT_EQ(note.err.find('\x1B'), std::string::npos) << note.err;
}

TEST(ToolHints, NamesUpToTheSystemsLimitAreRead) {
    Folder();
    // Linux allows 255 bytes in a file name. With ":1" added the arguments are 256 and 257 bytes,
    // so looking one up whole fails as too long rather than as not found, and the column must
    // still be split off. The "&&" makes the status cover both runs.
    for (std::size_t length : {254u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".csv";
        WriteFile(name, "1\n2\n3\n4\n5\n");
        const ToolRun run = Typed("smoothsg --window 1 " + name + " && \"$TARNEX\" smoothsg --window 1 " + name + ":1");
        EXPECT_EQ(run.status, 0) << length << ": " << run.err;
    }
}

TEST(ToolHints, AFullStandardOutputIsSaidWithItsReason) {
    // The words are left unquoted in the command, so "frequency --help" arrives as two arguments.
    for (const char* words : {"--version", "--help", "frequency --help"}) {
        const ToolRun run = RunShell(std::string("\"$TARNEX\" ") + words + " >/dev/full");
        EXPECT_EQ(run.status, 3) << words;
        EXPECT_EQ(run.err, "tarnex: write error on standard output: No space left on device\n") << words;
    }
}

}  // namespace
}  // namespace tarnex::testing
