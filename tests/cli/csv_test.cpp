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

}  // namespace
}  // namespace tarnex::cli
