// The CSV reader on its own: shapes and the exact doubles it produces.
#include <cmath>

#include <gtest/gtest.h>

#include "csv.h"

namespace tarnex::cli {
namespace {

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
    EXPECT_EQ(r.values[2], 1e-320);
    EXPECT_TRUE(std::signbit(r.values[3]));
}

TEST(Csv, AQuotedCellMayHoldTheDelimiterOnlyAsAnError) {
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
    for (int i = 0; i < 8190; ++i) full += "1,";
    over = full + "1,1";
    full += "1";
    for (int i = 0; i < 8191; ++i) overBlanks += "1 ";
    overBlanks += "1";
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
        {"a bad quoted cell below plain lines", "1,2\n3,4\n\"5\",\"x\"\n", {}, {}, "t:3:5: \"x\" is not a number"},
        {"a row of 8191 cells", full, {}, std::vector<double>(8191, 1.0), ""},
        {"a row of 8192 cells", over, {}, {}, "t:1:16383: a row of more than 8191 cells: the range can no longer fit"},
        {"8192 cells between blanks", overBlanks, blanks, {},
         "t:1:16383: a row of more than 8191 cells: the range can no longer fit"},
    };
    for (const Case& c : cases) {
        try {
            const Range r = ParseRange(c.text, "t", c.options);
            EXPECT_EQ(c.message, "") << c.label;
            EXPECT_EQ(r.values, c.values) << c.label;
            EXPECT_EQ(std::size_t{r.rows} * r.columns, c.values.size()) << c.label;
        } catch (const InputError& e) {
            EXPECT_EQ(e.what(), c.message) << c.label;
        }
    }
}

}  // namespace
}  // namespace tarnex::cli
