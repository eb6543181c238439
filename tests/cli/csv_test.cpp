// The CSV reader on its own: shapes and the exact doubles it produces.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "csv.h"

namespace tarnex::cli {
namespace {

// Hands text straight to the reader, without files or the tool, and checks the shape, the values
// and the message of any InputError. The name "t" given with each text is what messages begin
// with. The first tests fix single rules of the format. The two table tests then cover the limits,
// one against stated results and the other by holding ParseRange to ParseRangeLineByLine.
TEST(Csv, ReadsARectangularRangeRowAfterRow) {
    Range r = ParseRange("1,2,3\n4,5,6\n", "t", CsvOptions{});
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(Csv, ReadsEveryDigitAsStrtodWould) {
    Range r = ParseRange("0.1\n-6.860120914\n1e-320\n\"-0\"\n", "t", CsvOptions{});
    EXPECT_EQ(r.values[0], 0.1);
    EXPECT_EQ(r.values[1], -6.860120914);
    // Below about 2.2e-308 a double is subnormal and has fewer bits, so this fails if the reader
    // flushes such numbers to zero.
    EXPECT_EQ(r.values[2], 1e-320);
    // Comparing with == would not do here, since -0.0 equals 0.0.
    EXPECT_TRUE(std::signbit(r.values[3]));
}

TEST(Csv, AQuotedCellMayHoldTheDelimiterOnlyAsAnError) {
    // The quotes keep the comma from splitting the cell, and "1,5" as a whole is no number when
    // the decimal mark is a point.
    EXPECT_THROW(ParseRange("\"1,5\"\n", "t", CsvOptions{}), InputError);
    CsvOptions semicolon;
    semicolon.delimiter = ';';
    Range r = ParseRange("\"1\";\"2\"\n", "t", semicolon);
    EXPECT_EQ(r.values, (std::vector<double>{1, 2}));
}

// A line with quotes has its cells read at once, any other when the range is built: lines of
// both kinds, and the most cells a row may hold, read the same either way.
TEST(Csv, LinesWithAndWithoutQuotesMakeOneRange) {
    std::string full, over, overBlanks;
    // Starting at 1 gives one cell less than the limit. The line for over has to come before the
    // last "1" is added to full: it adds two cells and ends one above the limit, where full ends
    // exactly on it.
    for (std::size_t i = 1; i < kMaxCells; ++i) full += "1,";
    over = full + "1,1";
    full += "1";
    for (std::size_t i = 0; i < kMaxCells; ++i) overBlanks += "1 ";
    overBlanks += "1";
    // Each cell before takes two characters, itself and its delimiter, so the first cell too many
    // starts at character 2 * kMaxCells + 1. With a limit of 3 that would be character 7 of
    // "1,1,1,1".
    const std::string tooWide = "t:1:" + std::to_string(2 * kMaxCells + 1) + ": a row of more than " +
                                std::to_string(kMaxCells) + " cells: no range is that wide";
    CsvOptions blanks;
    blanks.delimiter = ' ';
    struct Case {
        const char* label;
        std::string text;
        CsvOptions options;
        std::vector<double> values;  // with message empty
        std::string message;
    } cases[] = {
        {"a trailing delimiter after quoted cells and plain ones", "\"1\",2,\n3,\"4\",\n", {}, {1, 2, 3, 4}, ""},
        {"a byte order mark and carriage returns", "\xEF\xBB\xBF\"1\",2\r\n3,4\r\n", {}, {1, 2, 3, 4}, ""},
        {"a bad quoted cell below plain lines", "1,2\n3,4\n\"5\",\"x\"\n", {}, {}, "t:3:5: field 2: \"x\" is not a number"},
        {"a row of the most cells", full, {}, std::vector<double>(kMaxCells, 1.0), ""},
        {"a row of one cell more", over, {}, {}, tooWide},
        {"one cell more between blanks", overBlanks, blanks, {}, tooWide},
    };
    for (const Case& c : cases) {
        try {
            const Range r = ParseRange(c.text, "t", c.options);
            // Reaching this line with a message expected fails the case, just as an exception does
            // in the catch block when none is expected.
            EXPECT_EQ(c.message, "") << c.label;
            EXPECT_EQ(r.values, c.values) << c.label;
            EXPECT_EQ(std::size_t{r.rows} * r.columns, c.values.size()) << c.label;
        } catch (const InputError& e) {
            EXPECT_EQ(e.what(), c.message) << c.label;
        }
    }
}

// A plain rectangle of numbers is read in one pass; anything that pass does not take is read
// line by line. Both must give the same range, warnings and message for every text: the texts
// here sit on each edge of what the one pass takes.
TEST(Csv, TheOnePassReadsAsTheLineByLineReader) {
    CsvOptions semicolon, tab, comma, header, blanks;
    semicolon.delimiter = ';';
    tab.delimiter = '\t';
    comma.delimiter = ';';
    comma.decimal = ',';
    header.header = true;
    blanks.delimiter = ' ';
    // The point and the first digit make this 400 characters, and tooLong 401, one on each side of
    // the longest cell allowed.
    const std::string longest = "1." + std::string(398, '5'), tooLong = longest + "5";
    std::string wide;
    for (std::size_t i = 0; i < kMaxCells; ++i) wide += "2,";
    // The zero byte case gives its length, as a string built from the bare literal would end at
    // that byte. The byte order mark is a literal of its own because a hex escape runs on through
    // hex digits and would swallow the 1 after it.
    const struct {
        const char* label;
        std::string text;
        CsvOptions options;
    } cases[] = {
        {"a plain column", "1\n-2.5\n3e-300\n", {}},
        {"no line end after the last row", "1,2\n3,4", {}},
        {"every kind of number", "+1,-0,.5,5.,1e5,1E+5,0x10\n-1e-320,4.9406564584124654e-324,1.7976931348623157e308,7,8\n", {}},
        {"a second sign", "+-1\n", {}},
        {"out of a double's range", "1\n1e400\n", {}},
        {"a NaN and an infinity", "1\nnan\ninf\n-infinity\n", {}},
        {"a carriage return", "1\r\n2\r\n", {}},
        {"a byte order mark", "\xEF\xBB\xBF" "1\n2\n", {}},
        {"blanks around a cell", "1, 2\n3 ,4\n", {}},
        {"a blank line inside", "1\n\n2\n", {}},
        {"blank lines at the end", "1\n2\n\n \n", {}},
        {"only a line end", "\n", {}},
        {"nothing", "", {}},
        {"a shorter row", "1,2\n3\n", {}},
        {"a longer row", "1\n2,3\n", {}},
        {"a delimiter ending every row", "1,\n2,\n", {}},
        {"an empty cell", "1,,2\n", {}},
        {"a quoted cell", "1\n\"2\"\n", {}},
        {"text", "1\nx\n", {}},
        {"a zero byte", std::string("1\n2\0\n", 5), {}},
        {"the longest cell", longest + "\n", {}},
        {"a cell too long", tooLong + "\n", {}},
        {"the most cells and one more", wide + "2\n", {}},
        {"semicolons", "1;2\n3;4\n", semicolon},
        {"tabs", "1\t2\n3\t4\n", tab},
        {"a decimal comma", "1,5;2\n3;4,25\n", comma},
        {"a header", "a,b\n1,2\n", header},
        {"a header of numbers", "1,2\n3,4\n", header},
        {"runs of blanks", " 1  2\n3 4 \n", blanks},
    };
    // Turns a whole outcome into one string, so that a single comparison covers shape, name,
    // values, first non-finite value and warnings. parse is generic so that either reader can be
    // passed.
    auto read = [](auto parse, const std::string& text, const CsvOptions& options) {
        try {
            const Range r = parse(text, "t", options);
            std::string bits;
            // Bit patterns are compared because a NaN is not equal to itself and -0.0 is equal to
            // 0.0; as doubles the first would fail wrongly and the second pass wrongly.
            for (const double v : r.values) bits += std::to_string(std::bit_cast<std::uint64_t>(v)) + " ";
            std::string warnings;
            for (const std::string& w : r.warnings) warnings += w + "\n";
            return std::to_string(r.rows) + " x " + std::to_string(r.columns) + " " + r.name + ": " + bits + "| " +
                   r.firstNonFinite + " | " + warnings;
        } catch (const InputError& e) {
            // The prefix keeps a refusal from matching a range, so a text that only one reader
            // takes fails.
            return std::string("error: ") + e.what();
        }
    };
    // No results are listed: this shows that the readers agree, not that they are right, so a new
    // rule of the format needs a test with stated values as well.
    for (const auto& c : cases)
        EXPECT_EQ(read(ParseRange, c.text, c.options), read(ParseRangeLineByLine, c.text, c.options)) << c.label;
}

}  // namespace
}  // namespace tarnex::cli
