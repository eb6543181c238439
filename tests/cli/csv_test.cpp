// The CSV reader on its own: shapes and the exact doubles it produces.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "csv.h"

namespace tarnex::cli {
namespace {

// Hands CSV text straight to ParseRange, without running the tool, and checks the shape, the
// doubles and the refusals that come back. The small tests fix single rules by hand. The large one
// builds random texts and parses them twice, once with the path left open and once forced to go
// line by line, and requires both readings to agree in error text or in every bit of the result.
TEST(Csv, ReadsARectangularRangeRowAfterRow) {
    Range r = ParseRange("1,2,3\n4,5,6\n", "t", CsvOptions{});
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(Csv, ReadsEveryDigitAsStrtodWould) {
    // 1e-320 is subnormal, so a reader that flushes tiny values to zero fails here. The last cell
    // needs signbit because -0 == 0 is true.
    Range r = ParseRange("0.1\n-6.860120914\n1e-320\n\"-0\"\n", "t", CsvOptions{});
    EXPECT_EQ(r.values[0], 0.1);
    EXPECT_EQ(r.values[1], -6.860120914);
    EXPECT_EQ(r.values[2], 1e-320);
    EXPECT_TRUE(std::signbit(r.values[3]));
}

TEST(Csv, AQuotedCellMayHoldTheDelimiterOnlyAsAnError) {
    // Quotes keep the comma from splitting the cell, but the text 1,5 that remains is not a number
    // with a decimal point.
    EXPECT_THROW(ParseRange("\"1,5\"\n", "t", CsvOptions{}), InputError);
    CsvOptions semicolon;
    semicolon.delimiter = ';';
    Range r = ParseRange("\"1\";\"2\"\n", "t", semicolon);
    EXPECT_EQ(r.values, (std::vector<double>{1, 2}));
}

// A file read straight into its values gives what the line-by-line reading gives: the same
// bits, shape and first non-finite cell, or the same refusal. The texts are plain rectangles
// of numbers with now and then what only the line-by-line reading handles or refuses.
TEST(Csv, EveryFileReadsTheSameEitherWay) {
    // The fixed seed repeats the same random sequence on each run, so a failure can be reproduced.
    std::mt19937_64 random(20);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* const odd[] = {"nan",  "-inf", "1e999",   "-0",     "+1",  "+-1", "0x10", "1.5.", "",
                               " ",    "\"1\"", " 2.5\t", "\xEF\xBB\xBF" "1", "abc", "1\r2", "4e-320"};
    // 400 characters is the longest cell the reader accepts, so these two lie on either side of
    // that limit.
    const std::string long400(400, '1'), long401(401, '1');
    std::size_t straight = 0;
    // With 90 columns, 91 rows make 8190 values and still fit the 8191 a range may hold, while 92
    // rows make 8280 and do not. Up to 95 rows are drawn, so both outcomes occur.
    for (int i = 0; i < 2000; ++i) {
        CsvOptions options;
        options.delimiter = ",;\t"[pick(3)];
        // The decimal comma is tried only where the comma does not already separate cells.
        if (options.delimiter != ',' && pick(4) == 0) options.decimal = ',';
        // Now and then about a full record, or more, as one column or as 90.
        const std::size_t columns = i % 7 == 0 ? 90 : 1 + pick(3), rows = 1 + pick(i % 50 == 1 ? 9000 : i % 7 == 0 ? 95 : 12);
        const std::string end = pick(2) ? "\n" : "\r\n";
        std::string text;
        for (std::size_t r = 0; r < rows; ++r) {
            // About one row in 60 gets a cell too many, which makes the text ragged unless it is
            // the first row that sets the width.
            const std::size_t cells = pick(60) == 0 ? columns + 1 : columns;
            for (std::size_t c = 0; c < cells; ++c) {
                if (c != 0) text += options.delimiter;
                if (pick(200) == 0) {
                    text += odd[pick(std::size(odd))];
                } else if (pick(400) == 0) {
                    text += pick(2) ? long400 : long401;
                } else {
                    char number[32];
                    // The shift leaves 53 random bits, which a double holds exactly, and ldexp
                    // scales them by 2^-90 to 2^-11. One to 17 digits are printed, so short and
                    // long numbers, with and without exponent, all occur.
                    std::snprintf(number, sizeof number, "%.*g", 1 + static_cast<int>(pick(17)),
                                  std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(pick(80)) - 90));
                    if (options.decimal == ',')
                        if (char* point = std::strchr(number, '.')) *point = ',';
                    text += number;
                }
            }
            if (pick(100) == 0) text += options.delimiter;
            text += end;
            if (pick(150) == 0) text += pick(2) ? end : "  " + end;
        }
        // Whatever was appended last ended with a line end, so cutting its length leaves a last
        // line without one.
        if (pick(10) == 0) text.resize(text.size() - end.size());
        std::string fast, general;
        Range a, b;
        try {
            a = ParseRange(text, "t", options, CsvPath::kAny);
        } catch (const InputError& e) {
            fast = e.what();
        }
        try {
            b = ParseRange(text, "t", options, CsvPath::kLineByLine);
        } catch (const InputError& e) {
            general = e.what();
        }
        // An empty string stands for success, so this also catches a text that one path accepts
        // and the other refuses.
        ASSERT_EQ(fast, general) << text.substr(0, 400);
        if (!general.empty()) continue;
        ++straight;
        ASSERT_EQ(a.rows, b.rows);
        ASSERT_EQ(a.columns, b.columns);
        ASSERT_EQ(a.firstNonFinite, b.firstNonFinite);
        ASSERT_EQ(a.warnings, b.warnings);
        ASSERT_EQ(a.values.size(), b.values.size());
        // Comparing bytes tells -0 from 0 and lets equal NaNs match, which == would not. The sizes
        // were compared first, so both buffers are long enough.
        ASSERT_EQ(std::memcmp(a.values.data(), b.values.data(), 8 * a.values.size()), 0) << text.substr(0, 400);
    }
    // Refused texts skip the comparison of values, so without this floor a generator that spoils
    // nearly all texts would still pass.
    EXPECT_GT(straight, 800u) << "most of the texts are ranges";
}

}  // namespace
}  // namespace tarnex::cli
