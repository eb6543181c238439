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
    for (std::size_t i = 1; i < kMaxCells; ++i) full += "1,";
    over = full + "1,1";
    full += "1";
    for (std::size_t i = 0; i < kMaxCells; ++i) overBlanks += "1 ";
    overBlanks += "1";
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
        {"a bad quoted cell below plain lines", "1,2\n3,4\n\"5\",\"x\"\n", {}, {}, "t:3:5: \"x\" is not a number"},
        {"a row of the most cells", full, {}, std::vector<double>(kMaxCells, 1.0), ""},
        {"a row of one cell more", over, {}, {}, tooWide},
        {"one cell more between blanks", overBlanks, blanks, {}, tooWide},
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
