// POLYCURVEFIT: the three-column layout, how x and y are read, too few points,
// refused inputs, and a refused block at each allocation.
#include <vector>

#include <gtest/gtest.h>

#include "fit/least_squares.h"
#include "frame/frame.h"
#include "fit_work.h"
#include "support/arrays.h"
#include "record_sizes.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

// Passes host arrays to POLYCURVEFIT and copies each answer into a Result, so that cells can be
// compared bit for bit. The answer has fitted values in column 0, residuals in column 1, and in
// column 2 the D + 1 coefficients, their D + 1 errors, s, R2, the correlation and the indicator,
// with zeros as padding. A call ends in one of three ways: a fit, a result of zeros with the
// indicator at 1, or null. The null cases also check what was allocated, what the host was told
// and what stayed in the pool.
const std::vector<double> kX8{0.5, 1.3, 2.2, 3.1, 4.7, 5.0, 6.4, 7.9};
const std::vector<double> kY8{2.1, 3.9, 4.4, 7.0, 11.8, 12.1, 19.5, 27.3};

void ExpectSameCells(const Result& actual, const Result& expected, const char* label) {
    EXPECT_EQ(actual.rows, expected.rows) << label;
    EXPECT_EQ(actual.columns, expected.columns) << label;
    // The loop below indexes both vectors, so a difference in length has to end the comparison
    // here.
    ASSERT_EQ(actual.values.size(), expected.values.size()) << label;
    for (std::size_t i = 0; i < expected.values.size(); ++i)
        EXPECT_EQ(Bits(actual.values[i]), Bits(expected.values[i])) << label << ": cell " << i;
}

TEST(PolyCurveFit, LaysOutTheFitInThreeColumns) {
    TestHost host;
    HostArray x = HostArray::Column(kX8), y = HostArray::Column(kY8);
    Result r = ReadResult(POLYCURVEFIT(x.get(), y.get(), 2));
    // Column 2 needs 2 * 2 + 6 = 10 cells, more than the 8 points, and so sets the row count.
    ASSERT_EQ(r.rows, 10);
    ASSERT_EQ(r.columns, 3);

    // The same fit run directly: every cell must be one of its outputs, bit for bit.
    std::vector<double> coef(3), fitted(8), resid(8), errors(3);
    FitBuffers buffers({8, 2});
    FitOutputs out{coef, errors, fitted, resid};
    ASSERT_EQ(FitPolynomial(ConstDoubles(kX8.data()), ConstDoubles(kY8.data()), {8, 2}, buffers.work(), out), 1);
    const double s = out.stdError, r2 = out.rSquared, corr = out.correlation, indicator = out.indicator;
    // Starting from +0 makes the padding part of the comparison: rows 8 and 9 of the first two
    // columns must hold exactly that.
    Result expected{10, 3, std::vector<double>(30, 0.0)};
    // Cells are stored row by row, so cell(9, 2) is entry 9 * 3 + 2 = 29, the last one.
    auto cell = [&](int row, int column) -> double& { return expected.values[row * 3 + column]; };
    for (int i = 0; i < 8; ++i) {
        cell(i, 0) = fitted[i];
        cell(i, 1) = resid[i];
    }
    for (int k = 0; k <= 2; ++k) {
        cell(k, 2) = coef[k];
        cell(3 + k, 2) = errors[k];
    }
    cell(6, 2) = s;
    cell(7, 2) = r2;
    cell(8, 2) = corr;
    cell(9, 2) = indicator;
    ExpectSameCells(r, expected, "layout");

    // Bits of the plain double arithmetic in the stated order: any reordered sum,
    // reciprocal or fused multiply-add shows here.
    const double golden[10][3] = {
        {2.5024390435051096, 0.4024390435051095, 2.2654985553349674},
        {3.261238773162023, -0.638761226837977, 0.2913353279822628},
        {4.6734781530015965, 0.27347815300159617, 0.3650912967160436},
        {6.677165433521162, -0.32283456647883835, 0.5571326702744964},
        {11.699641341309007, -0.10035865869099325, 0.3191230550792228},
        {12.849457613147372, 0.7494576131473725, 0.037517162351025604},
        {19.0841841679106, -0.4158158320894003, 0.5470634720704246},
        {27.352395474443128, 0.0523954744431272, 0.9971711141492409},
        {0.0, 0.0, 0.9985845553328175},
        {0.0, 0.0, 0.0},
    };
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Bits(r.at(row, column)), Bits(golden[row][column])) << row << "," << column;
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

// n is the larger dimension of x whichever way it lies, and y only has to hold at least n values.
// Each variant therefore has to reproduce the reference fit exactly.
TEST(PolyCurveFit, TakesNFromTheLongerSideOfXAndYInStorageOrder) {
    TestHost host;
    const std::vector<double> y{1, 3, 3, 5};
    HostArray column = HostArray::Column({0, 1, 2, 3}), row = HostArray::Row({0, 1, 2, 3});
    HostArray yColumn = HostArray::Column(y), yRow = HostArray::Row(y);
    Result reference = ReadResult(POLYCURVEFIT(column.get(), yColumn.get(), 1));
    ASSERT_EQ(reference.rows, 8);
    EXPECT_EQ(reference.at(7, 2), 0.0);  // indicator: a sound fit
    EXPECT_NEAR(reference.at(0, 2), 1.2, 1e-12);

    // 3 x 4: n = 4, the first row's values; the rest of x is never read.
    HostArray block(3, 4, {0, 1, 2, 3, 90, 91, 92, 93, 94, 95, 96, 97});
    HostArray yTail = HostArray::Column({1, 3, 3, 5, 99, 99});  // values past n are ignored
    // The cases hold references, so the arrays above must stay alive until the loop has run.
    struct Case {
        const char* label;
        const HostArray& x;
        const HostArray& y;
    } cases[] = {
        {"x as a row", row, yColumn},
        {"y as a row", column, yRow},
        {"x with 3 rows and 4 columns", block, yColumn},
        {"y longer than n", column, yTail},
    };
    for (const Case& c : cases) ExpectSameCells(ReadResult(POLYCURVEFIT(c.x.get(), c.y.get(), 1)), reference, c.label);
}

TEST(PolyCurveFit, RowsAreTheLargerOfTwoDPlusSixAndN) {
    TestHost host;
    std::vector<double> x12, y12;
    for (int i = 0; i < 12; ++i) {
        x12.push_back(i);
        y12.push_back(i * i * 0.5 - i + (i % 3));
    }
    HostArray x = HostArray::Row(x12), y = HostArray::Column(y12);
    Result r = ReadResult(POLYCURVEFIT(x.get(), y.get(), 1));
    ASSERT_EQ(r.rows, 12);
    // The 12 points outgrow the 2 * 1 + 6 = 8 cells of column 2, so its last four rows are padding
    // while the fitted values go on.
    for (int row = 8; row < 12; ++row) {
        EXPECT_EQ(Bits(r.at(row, 2)), Bits(0.0)) << row;
        EXPECT_NE(r.at(row, 0), 0.0) << row;
    }

    HostArray x5 = HostArray::Column({1, 2, 3, 4, 6}), y5 = HostArray::Column({2, 3, 5, 4, 7});
    Result five = ReadResult(POLYCURVEFIT(x5.get(), y5.get(), 2));
    ASSERT_EQ(five.rows, 10);
    // Here the padding is on the other side: 5 points leave rows 5 to 9 of the fitted and residual
    // columns empty.
    for (int row = 5; row < 10; ++row) {
        EXPECT_EQ(Bits(five.at(row, 0)), Bits(0.0)) << row;
        EXPECT_EQ(Bits(five.at(row, 1)), Bits(0.0)) << row;
    }
    EXPECT_EQ(five.at(9, 2), 0.0);
}

TEST(PolyCurveFit, TooFewPointsReturnAllZerosButTheIndicator) {
    TestHost host;
    struct Case {
        const char* label;
        HostArray x, y;
        std::int16_t degree;
        std::uint16_t rows;
    } cases[] = {
        {"exactly D + 1 points", HostArray::Column({1, 2, 3}), HostArray::Column({4, 5, 7}), 2, 10},
        {"fewer", HostArray::Column({1, 2}), HostArray::Column({4, 5}), 3, 12},
        {"one point", HostArray::Column({1}), HostArray::Column({4}), 1, 8},
        {"no x at all", HostArray(0, 0, {}), HostArray(0, 0, {}), 1, 8},
    };
    for (const Case& c : cases) {
        ValueArray* result = POLYCURVEFIT(c.x.get(), c.y.get(), c.degree);
        ASSERT_NE(result, nullptr) << c.label;
        Result r = ReadResult(result);
        ASSERT_EQ(r.rows, c.rows) << c.label;
        ASSERT_EQ(r.columns, 3) << c.label;
        // The indicator sits in row 2 D + 5 of the last column: for D = 2 that is 9 * 3 + 2 = 29.
        // With so few points column 2 sets the height, so this is also the last cell.
        const std::size_t indicator = (2u * c.degree + 5) * 3 + 2;
        for (std::size_t i = 0; i < r.values.size(); ++i)
            EXPECT_EQ(Bits(r.values[i]), Bits(i == indicator ? 1.0 : 0.0)) << c.label << ": cell " << i;
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(PolyCurveFit, RefusesBadInputSilentlyBeforeAskingForAResult) {
    TestHost host;
    host.task = 3;
    HostArray x = HostArray::Column({0, 1, 2, 3}), y = HostArray::Column({1, 3, 3, 5});
    // Both hold 3 values where x asks for 4, one as a column and one as a row, so it is the count
    // that matters and not the shape.
    HostArray shortY = HostArray::Column({1, 3, 3}), shortRowY = HostArray(1, 3, {1, 3, 3});
    // The longer side announces 4 points but there are no values to read, so this is refused. The
    // 0 by 0 array of the test above has no points at all and gets a flagged result instead.
    HostArray hollowX(4, 0, {});
    std::vector<double> many(4096, 1.0);
    HostArray x4096 = HostArray::Column(many), y4096 = HostArray::Column(many);
    // Degree 5 takes 6 design values a point. 1365 points make 8190, which the next test accepts,
    // and 1366 make 8196.
    std::vector<double> some(1366, 1.0);
    HostArray x1366 = HostArray::Column(some), y1366 = HostArray::Column(some);
    struct Case {
        const char* label;
        const ValueArray* x;
        const ValueArray* y;
        std::int16_t degree;
    } cases[] = {
        {"degree 0", x.get(), y.get(), 0},
        {"negative degree", x.get(), y.get(), -3},
        {"null x", nullptr, y.get(), 1},
        {"null y", x.get(), nullptr, 1},
        {"y holds fewer than n values", x.get(), shortY.get(), 1},
        {"y as a short row", x.get(), shortRowY.get(), 1},
        {"x with a zero-sized dimension", hollowX.get(), y.get(), 1},
        {"4096 points of degree 1: 8192 design values", x4096.get(), y4096.get(), 1},
        {"1366 points of degree 5: 8196 design values", x1366.get(), y1366.get(), 5},
    };
    for (const Case& c : cases) EXPECT_EQ(POLYCURVEFIT(c.x, c.y, c.degree), nullptr) << c.label;
    // The checks must come before the first allocation; otherwise a refused input would already
    // have taken a block.
    EXPECT_EQ(host.allocationsSeen(), 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(EXITTARNEX(), 0);  // never registered
}

TEST(PolyCurveFit, ResultsAboveTheRecordSizeAreRefusedByTheResultArray) {
    TestHost host;
    HostArray x = HostArray::Column({0, 1, 2, 3}), y = HostArray::Column({1, 3, 3, 5});
    // 2 D + 6 rows of 3: D = 1362 gives 2730 rows (8190 values), D = 1363 one row too many.
    EXPECT_NE(POLYCURVEFIT(x.get(), y.get(), 1362), nullptr);
    EXPECT_EQ(POLYCURVEFIT(x.get(), y.get(), 1363), nullptr);
    // 2 * 32767 + 6 is 65540, which 16 bits would wrap to 4, so the row count has to be worked out
    // in a wider type to be refused.
    EXPECT_EQ(POLYCURVEFIT(x.get(), y.get(), 32767), nullptr);
    // 1365 points of degree 5 is the largest such fit; 2730 points the longest series.
    std::vector<double> xs(2730), ys(2730);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<double>(i) / 100.0;
        // This is 1 + 2x - x^2, so the coefficient in row 2 must come out as -1.
        ys[i] = 1.0 + xs[i] * (2.0 - xs[i]);
    }
    HostArray x2730 = HostArray::Column(xs), y2730 = HostArray::Column(ys);
    // At degree 2 the design matrix and the result both hold 2730 * 3 = 8190 values, so the two
    // limits are met together.
    Result longest = ReadResult(POLYCURVEFIT(x2730.get(), y2730.get(), 2));
    EXPECT_EQ(longest.rows, 2730);
    EXPECT_NEAR(longest.at(2, 2), -1.0, 1e-9);
    xs.resize(1365);
    ys.resize(1365);
    HostArray x1365 = HostArray::Column(xs), y1365 = HostArray::Column(ys);
    Result largest = ReadResult(POLYCURVEFIT(x1365.get(), y1365.get(), 5));
    EXPECT_EQ(largest.rows, 1365);
    HostArray x2731(2731, 1, std::vector<double>(2731, 1.0)), y2731(2731, 1, std::vector<double>(2731, 1.0));
    // The design matrix would need only 2731 * 2 = 5462 values, so it is the result, at 2731 * 3 =
    // 8193, that is too large.
    EXPECT_EQ(POLYCURVEFIT(x2731.get(), y2731.get(), 1), nullptr);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(PolyCurveFit, ARefusedBlockAtEachAllocationGivesNullAndLeaksNothing) {
    TestHost host;
    host.task = 1;
    HostArray x = HostArray::Column(kX8), y = HostArray::Column(kY8);
    std::vector<std::uint16_t> sizes;
    // The recording has to be in place before the call, so that the list starts with the result
    // array.
    RecordSizes(host, sizes);
    ASSERT_NE(POLYCURVEFIT(x.get(), y.get(), 2), nullptr);
    host.allowAll();
    // The result (10 x 3), then fitted, residuals, coefficients, errors; the fit's
    // P, X, W, N, v; the solver's pivot log and column flags.
    const std::vector<std::uint16_t> expected{244, 64, 64, 24, 24, 128, 192, 72, 72, 24, 12, 3};
    EXPECT_EQ(sizes, expected);

    // Each round refuses one position, counted from 1, so a block added to the list above is
    // covered as well.
    for (int refused = 1; refused <= static_cast<int>(expected.size()); ++refused) {
        // Texts from the previous round must go first, or the single message expected below would
        // be counted together with older ones.
        host.clear();
        host.failAllocation(refused);
        EXPECT_EQ(POLYCURVEFIT(x.get(), y.get(), 2), nullptr) << refused;
        // A refused result array is silent; a refused work block says so once.
        const std::vector<std::string> texts =
            refused == 1 ? std::vector<std::string>{} : std::vector<std::string>{"Out of memory"};
        EXPECT_EQ(host.texts(), texts) << refused;
        // The counts have to come out the same whichever block was refused, so the blocks obtained
        // before the refusal must have been given back.
        EXPECT_EQ(tarnex_pool_block_count(1), 0u) << refused;
        EXPECT_EQ(tarnex_pool_block_count(0), 1u) << refused;
    }
    host.allowAll();
    // The last round left its message behind; clearing it makes the final check speak for
    // EXITTARNEX alone.
    host.clear();
    EXPECT_EQ(EXITTARNEX(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
