// CALCSPLINE: values on the worked table, the interval search, the work block and refused inputs.
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include "spline/polynomial.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Checks CALCSPLINE one abscissa at a time, mostly through Evaluate, which makes the call,
// confirms a 1 x 1 result and hands back its value. The small worked table gives answers that can
// be computed by hand, and tables of constant rows reveal which interval was chosen. Other tests
// watch the host's allocations to fix the order of checks: null arguments are refused before the
// result array is requested, unsuitable shapes after it. EvaluatePolynomial is tested directly,
// without a host.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The spline through (0, 0), (1, 1), (2, 0).
HostArray WorkedKnots() { return HostArray::Column({0, 1, 2}); }
// Each row holds a, b, c, d of a + bu + cu^2 + du^3, where u is t minus the interval's left knot.
// At t = 1.5, row 1 with u = 0.5 gives 1 - 0.375 + 0.0625 = 11/16.
HostArray WorkedTable() { return HostArray(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}); }

double Evaluate(const HostArray& knots, const HostArray& table, double t) {
    ValueArray* result = CALCSPLINE(knots.get(), table.get(), &t);
    EXPECT_NE(result, nullptr) << "t = " << t;
    // The check above does not stop the function, so a null result must be caught before it is
    // read. The NaN then equals no expected value.
    if (result == nullptr) return kNaN;
    Result r = ReadResult(result);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(r.columns, 1);
    return r.values.at(0);
}

TEST(CalcSpline, EvaluatesTheWorkedTableAndContinuesTheLastCubicOutside) {
    TestHost host;
    HostArray knots = WorkedKnots(), table = WorkedTable();
    // Outside the knots the last row is used on both sides. For t = 3, u = 2 gives 1 - 6 + 4 = -1;
    // for t = -1, u = -2 gives 1 - 6 - 4 = -9, where the first row would give -1.5 + 0.5 = -1 from
    // u = -1.
    struct Case {
        double t, expected;
    } cases[] = {
        {0.5, 11.0 / 16}, {1.5, 11.0 / 16}, {0, 0}, {1, 1}, {2, 0},
        {3, -1},   // the last cubic at u = 2
        {-1, -9},  // the last cubic at u = -2, not the first one
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(Evaluate(knots, table, c.t)), Bits(c.expected)) << "t = " << c.t;
    // A NaN abscissa is not refused; it comes out as a NaN value.
    EXPECT_TRUE(std::isnan(Evaluate(knots, table, kNaN)));
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CalcSpline, AKnotBelongsToTheIntervalOnItsRightAndEverythingElseToTheLast) {
    TestHost host;
    // Each row is a constant naming its interval, so the value says which row was chosen.
    HostArray knots = HostArray::Column({0, 1, 2, 4});
    HostArray table(3, 4, {10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0});
    // Intervals are closed on the left and open on the right: t = 1 selects row 11, the double
    // just below 2 still does, and 2 selects row 12. A t below the first knot matches no interval
    // and falls to the last.
    struct Case {
        double t, row;
    } cases[] = {
        {0, 10}, {0.999, 10}, {1, 11}, {std::nextafter(2.0, 0.0), 11}, {2, 12}, {3, 12},
        {4, 12}, {5, 12}, {-0.5, 12}, {-1e300, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(Evaluate(knots, table, c.t), c.row) << "t = " << c.t;
}

TEST(CalcSpline, ATEqualToAKnotGivesItsOrdinate) {
    TestHost host;
    HostArray x = HostArray::Column({-3, -1.25, 0.5, 2, 7, 7.5});
    std::vector<double> y = {4.5, -2, 3.25, 9, -0.75, 1.5};
    HostArray ys = HostArray::Column(y);
    ValueArray* made = CUBICSPLINES(x.get(), ys.get());
    ASSERT_NE(made, nullptr);
    Result r = ReadResult(made);
    HostArray table(r.rows, r.columns, r.values);  // copied: the next call replaces the result
    // At a left knot u is 0, so Horner's scheme ends in exactly a, the ordinate. The final knot
    // starts no interval and is left out here; it is reached through the last cubic at u = 0.5,
    // which is why the next check allows for rounding.
    for (std::size_t i = 0; i + 1 < y.size(); ++i) EXPECT_EQ(Bits(Evaluate(x, table, x.at(i))), Bits(y[i])) << i;
    EXPECT_NEAR(Evaluate(x, table, 7.5), 1.5, 1e-12);
}

TEST(CalcSpline, ReadsAnUnalignedAbscissaAndATableOfAnyShape) {
    TestHost host;
    HostArray knots = WorkedKnots();
    // The same eight coefficients as one row. Two intervals need eight values in storage order,
    // whatever rows and columns they are declared with.
    HostArray row(1, 8, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    unsigned char bytes[9];
    const double t = 1.5;
    std::memcpy(bytes + 1, &t, sizeof t);
    Result r = ReadResult(CALCSPLINE(knots.get(), row.get(), reinterpret_cast<const double*>(bytes + 1)));
    EXPECT_EQ(r.values, std::vector<double>{11.0 / 16});
}

TEST(CalcSpline, RefusesAfterTheResultArrayWhatItCannotRead) {
    TestHost host;
    host.task = 4;
    std::vector<double> wide(4 * 39999, 0.0);
    std::vector<double> far(40000);
    std::iota(far.begin(), far.end(), 0.0);
    struct Case {
        const char* label;
        HostArray knots;
        HostArray table;
    } cases[] = {
        {"no knots", HostArray(0, 1, {}), WorkedTable()},
        {"one knot", HostArray::Column({0}), WorkedTable()},
        {"knots with no columns", HostArray(3, 0, {}), WorkedTable()},
        {"a table short of one value", WorkedKnots(), HostArray(1, 7, {0, 1.5, 0, -0.5, 1, 0, -1.5})},
        {"an empty table", WorkedKnots(), HostArray(0, 4, {})},
        // 39999 intervals do not fit the signed 16-bit interval count.
        {"more than 32768 knots", HostArray::Column(far), HostArray(39999, 4, wide)},
    };
    const double t = 0.5;
    // Every case has valid pointers, so it passes the null checks and is turned away only after
    // its result array has been allocated.
    for (const Case& c : cases) {
        EXPECT_EQ(CALCSPLINE(c.knots.get(), c.table.get(), &t), nullptr) << c.label;
    }
    EXPECT_EQ(host.allocationsSeen(), static_cast<int>(std::size(cases)));  // one result array each
    // Six result arrays were requested but one block remains, since each call replaces the array
    // of the call before.
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CalcSpline, RefusesNullArgumentsBeforeAnything) {
    TestHost host;
    host.task = 6;
    HostArray knots = WorkedKnots(), table = WorkedTable();
    const double t = 0.5;
    EXPECT_EQ(CALCSPLINE(nullptr, table.get(), &t), nullptr);
    EXPECT_EQ(CALCSPLINE(knots.get(), nullptr, &t), nullptr);
    EXPECT_EQ(CALCSPLINE(knots.get(), table.get(), nullptr), nullptr);
    EXPECT_EQ(host.allocationsSeen(), 0);
    EXPECT_TRUE(host.boxes.empty());
    // The task set above was not registered by the refused calls, so there is nothing to release.
    EXPECT_EQ(EXITTARNEX(), 0);  // never registered
}

// 32768 knots form 32767 intervals, the largest count a signed 16-bit number holds.
TEST(CalcSpline, Handles32768Knots) {
    TestHost host;
    std::vector<double> x(32768);
    std::iota(x.begin(), x.end(), 0.0);
    std::vector<double> rows(4 * 32767, 0.0);
    // This is a of the last row, the only nonzero coefficient, so 7 appears only if interval 32766
    // is reached. The t of 3.5 falls in row 3 and gives 0.
    rows[4 * 32766] = 7;
    HostArray knots = HostArray::Column(x), table(32767, 4, rows);
    EXPECT_EQ(Evaluate(knots, table, 1e9), 7.0);
    EXPECT_EQ(Evaluate(knots, table, 3.5), 0.0);
}

TEST(CalcSpline, TakesOneWorkBlockAndReportsWhenItIsRefused) {
    TestHost host;
    std::vector<std::pair<int, std::uint16_t>> calls;
    host.refuseWhere([&calls](int pool, std::uint16_t size, int) {
        calls.emplace_back(pool, size);
        return false;
    });
    HostArray knots = WorkedKnots(), table = WorkedTable();
    Evaluate(knots, table, 0.5);
    // The result is 4 + 8 bytes for a single value; the work block has room for four doubles.
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::uint16_t>>{{0, 12}, {1, 32}}));
    host.failAllocation(2);
    const double t = 0.5;
    EXPECT_EQ(CALCSPLINE(knots.get(), table.get(), &t), nullptr);
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Out of memory"});
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(EvaluatePolynomial, RunsHornersSchemeFromTheHighestPower) {
    const double line[] = {1, 2};
    const double cubic[] = {1, -2, 0.5, 3};
    const double constant[] = {-4};
    // The last argument is the degree, not the number of coefficients, so the array holds one
    // more: 1 + 2 * 3 = 7.
    EXPECT_EQ(EvaluatePolynomial(3, line, 1), 7);
    EXPECT_EQ(EvaluatePolynomial(2, cubic, 3), ((3 * 2 + 0.5) * 2 - 2) * 2 + 1);
    // Degree 0 returns the constant without using u, however large it is.
    EXPECT_EQ(EvaluatePolynomial(1e300, constant, 0), -4);
    // Summed by powers, 1 + 1e16 u + u^2 (u = -1e16 + 2) rounds differently from Horner's order.
    const double rounding[] = {1, 1e16, 1};
    // This u is exact, and u + 1e16 is exactly 2, so Horner's order ends near -2e16. The separate
    // powers are near 1e32, where neighbouring doubles lie about 1.8e16 apart, and that swamps the
    // answer.
    const double u = -1e16 + 2;
    EXPECT_EQ(EvaluatePolynomial(u, rounding, 2), (1 * u + 1e16) * u + 1);
}

}  // namespace
}  // namespace tarnex::testing
