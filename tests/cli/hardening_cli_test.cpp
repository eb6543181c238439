// The tool against hostile input and output: endless streams, output that cannot
// be written, integer options in other bases, doubled signs, files that are no
// files, and cells that would garble a terminal.
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Runs the tool through a shell on endless, unwritable or malformed input and output, and checks
// its exit status, standard output and message. Refused input is expected to end in status 2, a
// failed write in status 3. Most tests walk a table of cases whose strings are shell text, so
// quoting and redirection inside them are part of the case. Paths go through this helper, which
// wraps them in single quotes and so holds only for paths without one.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for this and Clang answers through __has_feature, so both are asked before
// settling on false.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// The column in the second message is worked out from the input "1,1,1,...": the comma after cell
// k stands at column 2k, so the one ending cell 1048577, the first past the limit, is at 2 *
// 1048577 = 2097154. A change to the repeated cell changes that number.
TEST(ToolHardening, EndlessInputStopsAtACellARowOrTheMemoryItMayUse) {
    struct Case {
        const char* label;
        std::string script, message;
        bool limitsMemory;
    } cases[] = {
        {"zeros without a line end", "timeout 20 \"$TARNEX\" smoothsg /dev/zero --window 1",
         "tarnex: /dev/zero:1:1: a cell longer than 400 characters: no number needs that many", false},
        {"a row of endless cells", "yes 1, | tr -d '\\n' | timeout 20 \"$TARNEX\" smoothsg - --window 1",
         "tarnex: <stdin>:1:2097154: a row of more than 1048576 cells: no range is that wide", false},
        // Any number of rows: the memory the process may use is the bound.
        {"one value a line for ever", "ulimit -v 200000; yes 1 | timeout 20 \"$TARNEX\" smoothsg - --window 1",
         "tarnex: out of memory: the ranges and the result need more memory than this process may use", true},
        {"blank lines for ever", "ulimit -v 200000; yes '' | timeout 20 \"$TARNEX\" smoothsg - --window 1",
         "tarnex: out of memory: the ranges and the result need more memory than this process may use", true},
    };
    for (const Case& c : cases) {
        if (c.limitsMemory && kAddressSanitizer) {
            // The sanitizer's shadow memory does not fit under ulimit -v.
            std::printf("skipped under AddressSanitizer: %s\n", c.label);
            continue;
        }
        // A tool that never stops is ended by timeout with status 124, so the check for 2 fails
        // instead of the test hanging. In a pipeline the status is that of the last command, here
        // the tool's side.
        ToolRun run = RunShell(c.script);
        EXPECT_EQ(run.status, 2) << c.label << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, c.message + "\n") << c.label;
    }
}

TEST(ToolHardening, OutputThatCannotBeWrittenIsAnErrorOnOneLine) {
    // Even at two bytes a line, 4000 result lines are 8000 bytes, well past the single block that
    // the file-size case allows. The test writes the series itself, outside that shell's limit.
    const std::string series = WriteFile("long.csv", [] {
        std::string text;
        for (int i = 0; i < 4000; ++i) text += std::to_string(i * 0.37) + "\n";
        return text;
    }());
    const std::string run = "\"$TARNEX\" smoothsg -q --window 1 " + Quoted(series);
    struct Case {
        const char* label;
        std::string script, message;
    } cases[] = {
        {"a full device", run + " >/dev/full", "No space left on device"},
        {"a closed standard output", run + " >&-", "Bad file descriptor"},
        {"a broken pipe with SIGPIPE ignored", "trap '' PIPE; { { sleep 0.3; " + run + "; echo $? >&3; } | true; } 3>&1",
         "Broken pipe"},
        {"a file-size limit", "trap '' XFSZ; ulimit -f 1; " + run + " >" + Quoted(series + ".out"), "File too large"},
        {"help into a full device", "\"$TARNEX\" smoothsg --help >/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        // In the pipe case the shell's own status is that of "true", so the tool's status travels
        // over descriptor 3 to standard output. The sleep lets "true" exit first and close the
        // reading end. Ignored signals are inherited by the tool, so the write returns an error
        // instead of killing it; the XFSZ trap works the same way.
        ToolRun r = RunShell(c.script);
        // The branch is chosen by the word "pipe" in the label, so renaming a case can change
        // which check it gets.
        if (std::string(c.label).find("pipe") != std::string::npos)
            EXPECT_EQ(r.out, "3\n") << c.label;
        else
            EXPECT_EQ(r.status, 3) << c.label << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.label << ": " << r.err;
        EXPECT_EQ(r.err.rfind("tarnex: write error on standard output: " + c.message, 0), 0u) << c.label << ": " << r.err;
    }
}

TEST(ToolHardening, IntegerOptionsAreDecimalAndBlanksAreTreatedAlike) {
    const std::string x = WriteFile("x.csv", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    const std::string args = "polycurvefit -q " + Quoted(x) + " " + Quoted(x);
    const std::string two = RunTool(args + " -d 2").out, ten = RunTool(args + " -d 10").out;
    // If both degrees printed the same, the comparisons below would prove nothing.
    ASSERT_NE(two, ten);
    for (const char* same : {"' 2'", "'2 '", "' 2 '", "+2", "02"}) {
        ToolRun run = RunTool(args + " -d " + same);
        EXPECT_EQ(run.status, 0) << same << ": " << run.err;
        EXPECT_EQ(run.out, two) << same;
    }
    // Read as octal, 010 would be degree 8; it has to match degree 10.
    EXPECT_EQ(RunTool(args + " -d 010").out, ten);
    for (const char* bad : {"0x3", "0b1", "2e0", "1.0", "'2 2'", "+-2", "''", "99999999999999999999"}) {
        ToolRun run = RunTool(args + " -d " + bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
        EXPECT_NE(run.err.find("--degree"), std::string::npos) << bad << ": " << run.err;
    }
}

TEST(ToolHardening, APlusBeforeASignIsNoNumber) {
    const std::string file = WriteFile("signs.csv", "1\n+-5\n");
    ToolRun cell = RunTool("smoothsg --window 1 " + Quoted(file));
    EXPECT_EQ(cell.status, 2);
    EXPECT_EQ(cell.err, "tarnex: " + file + ":2:1: field 1: \"+-5\" is not a number\n");
    const std::string three = WriteFile("three.csv", "1\n2\n3\n");
    ToolRun divisor = RunTool("smoothweights " + Quoted(three) + " " + Quoted(three) + " --divisor +-5");
    EXPECT_EQ(divisor.status, 2);
    EXPECT_EQ(divisor.err, "tarnex: --divisor \"+-5\": not a number\n");
    for (const char* twice : {"++5", "--5"}) {
        ToolRun run = RunTool("smoothsg --window 1 -", std::string("1\n") + twice + "\n");
        EXPECT_EQ(run.status, 2) << twice;
    }
}

TEST(ToolHardening, FilesThatCannotBeReadSayWhy) {
    // The knots and the table are valid together, so the only fault is the one in each case: the
    // first cubic ends at 0 + 1.5 + 0 - 0.5 = 1, where the second starts.
    const std::string x = WriteFile("x.csv", "0\n1\n2\n");
    const std::string table = WriteFile("table.csv", "0,1.5,0,-0.5\n1,0,-1.5,0.5\n");
    const std::string folder = x.substr(0, x.rfind('/'));
    const std::string args = "calcspline " + Quoted(x) + " " + Quoted(table);
    struct Case {
        const char* label;
        // /proc/self/mem opens but fails on reading at offset 0, which separates "cannot read"
        // from "cannot open", even for root.
        std::string args, message;
    } cases[] = {
        {"an empty name", args + " --at-file ''", "tarnex: --at-file: no file name given (an empty argument)"},
        {"a directory", args + " --at-file " + Quoted(folder), "tarnex: " + folder + ": is a directory, not a file"},
        {"an unreadable file", args + " --at-file /proc/self/mem",
         "tarnex: /proc/self/mem: cannot read: Input/output error"},
        {"a missing file", args + " --at-file " + Quoted(folder + "/none.csv"),
         "tarnex: " + folder + "/none.csv: cannot open: No such file or directory"},
        {"an empty file", args + " --at-file " + Quoted(WriteFile("empty.csv", "")),
         "tarnex: " + folder + "/empty.csv: empty file: no values to read"},
        {"standard input twice", "calcspline " + Quoted(x) + " - --at-file -",
         "tarnex: standard input is wanted twice, by \"-\" and \"-\": it can be read only once; save it to a file"},
        {"an empty range argument", "smoothsg '' --window 1", "tarnex: no file name given (an empty argument)"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args, "1\n");
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        EXPECT_EQ(run.err, c.message + "\n") << c.label;
    }
}

TEST(ToolHardening, CellsInMessagesAreEscapedAndCut) {
    struct Case {
        const char* label;
        // The NUL literal is split in two because "\034" would be one octal escape, and its length
        // of 5 is given because a plain C string would end at the NUL. The long cell is 300 + 1 =
        // 301 bytes, under the 400-character limit tested above, so it is reported as no number,
        // with its first 40 bytes shown.
        std::string cell, shown;
    } cases[] = {
        {"an escape sequence", "\x1B[2J\x1B[31mred", "\"\\x1B[2J\\x1B[31mred\""},
        {"a NUL inside", std::string("12\0" "34", 5), "\"12\\x0034\""},
        {"quotes and backslashes", "a\\\"b", "\"a\\\\\\\"b\""},
        {"a long cell", std::string(300, '7') + "x", "\"" + std::string(40, '7') + "...\" (301 bytes)"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool("smoothsg --window 1 -", "1\n" + c.cell + "\n");
        EXPECT_EQ(run.status, 2) << c.label;
        EXPECT_EQ(run.err, "tarnex: <stdin>:2:1: field 1: " + c.shown + " is not a number\n") << c.label;
    }
    // The shell's printf makes a real escape byte, so this covers text from an option as well as
    // from a cell.
    ToolRun option = RunTool("smoothsg - --window $(printf '\\033[2J')", "1\n");
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err.find('\x1B'), std::string::npos) << option.err;
    EXPECT_NE(option.err.find("\\x1B[2J"), std::string::npos) << option.err;
}

}  // namespace
}  // namespace tarnex::testing
