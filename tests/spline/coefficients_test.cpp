// CUBICSPLINES: the coefficient table, the elimination rule, work blocks and refused inputs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

#include "spline/tridiagonal.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Runs CUBICSPLINES on host-style arrays and SolveTridiagonal on rows built by hand. Points go in
// as HostArrays, the returned array is unpacked by ReadResult, and its n - 1 rows of a, b, c, d
// are compared bit for bit, against arithmetic done by hand, or with the conditions a natural
// spline must meet. A TestHost is set up before CUBICSPLINES is called; it counts or refuses
// allocations and collects messages. The solver tests need no host, because they pass their own
// rows and curvatures, both used from index 1.
struct TableCase {
    const char* label;
    HostArray x;
    HostArray y;
    std::vector<double> expected;  // every value of the (n - 1) x 4 table, compared bit for bit
};

// The three-point table can be checked by hand. With widths of 1 the one interior equation is 4c =
// 3 * (-1 - 1), so c = -1.5. Row 0 then has b = 1 - (-1.5) / 3 = 1.5 and d = -1.5 / 3 = -0.5, and
// row 1 has b = -1 + 3 / 3 = 0 and d = 1.5 / 3 = 0.5.
TEST(CubicSplines, GivesTheTableBitForBit) {
    TestHost host;
    TableCase cases[] = {
        {"three points", HostArray::Column({0, 1, 2}), HostArray::Column({0, 1, 0}),
         {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}},
        // The last d is -cp / (h * 3) with cp = +0: a negative zero.
        {"two points give the line", HostArray::Column({1, 3}), HostArray::Column({2, 6}), {2, 2, 0, -0.0}},
        {"points on a line", HostArray::Column({0, 1, 2, 3, 4}), HostArray::Column({1, 3, 5, 7, 9}),
         {1, 2, 0, 0, 3, 2, 0, 0, 5, 2, 0, 0, 7, 2, 0, -0.0}},
        {"x with two columns is read in storage order", HostArray(3, 2, {0, 1, 2, 9, 9, 9}),
         HostArray::Column({0, 1, 0}), {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}},
        {"y as a row", HostArray::Column({0, 1, 2}), HostArray::Row({0, 1, 0}), {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}},
        {"y holding more values than n", HostArray::Column({0, 1, 2}), HostArray::Column({0, 1, 0, 7}),
         {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}},
    };
    for (const TableCase& c : cases) {
        ValueArray* result = CUBICSPLINES(c.x.get(), c.y.get());
        ASSERT_NE(result, nullptr) << c.label;
        Result r = ReadResult(result);
        EXPECT_EQ(r.columns, 4) << c.label;
        // Must stop the test on a mismatch, since the loop below indexes expected by the result's
        // own length.
        ASSERT_EQ(r.values.size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < r.values.size(); ++i)
            EXPECT_EQ(Bits(r.values[i]), Bits(c.expected[i])) << c.label << " value " << i << ": " << r.values[i];
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CubicSplines, AMultiplierNotAbove1e20DropsTheCouplingAndTheRowKeepsItsOwnEquation) {
    TestHost host;
    // The first width dwarfs the second: the multiplier of row 2 is 1 / (2e20 + 2), about 5e-21.
    // Eliminated, the huge right-hand side of row 1 would swamp row 2's; skipped, row 2 alone
    // gives c = 3 * (-1 - 1) / 4.
    HostArray x = HostArray::Column({-1e20, 0, 1, 2});
    // The first slope is 1e300 / 1e20 = 1e280, so the right-hand side of row 1 is about -3e280.
    // Even times 5e-21 that is about 1.5e260 in size, against -6 in row 2.
    HostArray y = HostArray::Column({-1e300, 0, 1, 0});
    Result r = ReadResult(CUBICSPLINES(x.get(), y.get()));
    ASSERT_EQ(r.rows, 3);
    EXPECT_EQ(r.at(2, 0), 1.0);
    EXPECT_EQ(r.at(2, 2), -1.5);
    EXPECT_EQ(r.at(2, 3), 0.5);
    // Row 1 still goes through back substitution: about -3e280 over a diagonal of 2e20 gives about
    // -1.5e260, huge but within the range of a double.
    EXPECT_TRUE(std::isfinite(r.at(1, 2)));
}

struct EliminationCase {
    const char* label;
    double lower;     // of row 2, over a diagonal of 1 in row 1
    bool eliminated;
};

// The comparison is strict and applies to the magnitude, so both values of exactly 1e-20 are
// dropped and their outer neighbours are kept. A NaN fails every such comparison and is dropped
// too.
TEST(SolveTridiagonal, EliminatesOnlyWhereTheMultiplierExceeds1e20) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    EliminationCase cases[] = {
        {"exactly 1e-20", 1e-20, false},
        {"just above 1e-20", std::nextafter(1e-20, 1.0), true},
        {"exactly -1e-20", -1e-20, false},
        {"just below -1e-20", std::nextafter(-1e-20, -1.0), true},
        {"zero", 0.0, false},
        {"not a number", kNaN, false},
        {"an ordinary multiplier", 0.25, true},
    };
    for (const EliminationCase& c : cases) {
        // Row 1's upper and rhs are large enough that any elimination shows in row 2.
        TridiagonalRow rows[3] = {{}, {1.0, 1e20, 1e20, 0.0}, {2.0, 0.0, 4.0, c.lower}};
        // The -7 is a marker: index 0 must still hold it afterwards, while 1 and 2 are
        // overwritten.
        double curvature[3] = {-7, -7, -7};
        SolveTridiagonal(rows, 2, curvature);
        // Just above 1e-20 the product lower * 1e20 is about 1, so row 2 goes from diagonal 2 and
        // right-hand side 4 to about 1 and 3. Even the smallest accepted multiplier is therefore
        // visible.
        if (c.eliminated) {
            // With a diagonal of 1 in row 1 the multiplier equals lower, so the field must come
            // back with the same bits.
            EXPECT_EQ(Bits(rows[2].lower), Bits(c.lower)) << c.label;
            EXPECT_EQ(rows[2].diagonal, 2.0 - c.lower * 1e20) << c.label;
            EXPECT_EQ(rows[2].rhs, 4.0 - c.lower * 1e20) << c.label;
        } else {
            // A dropped multiplier is stored as positive zero, also when it came in negative or as
            // a NaN.
            EXPECT_EQ(Bits(rows[2].lower), Bits(0.0)) << c.label;
            EXPECT_EQ(rows[2].diagonal, 2.0) << c.label;
            EXPECT_EQ(rows[2].rhs, 4.0) << c.label;
            EXPECT_EQ(curvature[2], 2.0) << c.label;
        }
        EXPECT_EQ(curvature[2], rows[2].rhs / rows[2].diagonal) << c.label;
        // Back substitution uses the curvature already found for row 2. For a dropped row that is
        // 2, giving 1e20 - 2e20 = -1e20.
        EXPECT_EQ(curvature[1], (1e20 - 1e20 * curvature[2]) / 1.0) << c.label;
        EXPECT_EQ(curvature[0], -7) << c.label;  // never written
    }
}

// With one row there is no neighbour on either side, so the upper and lower values of 1 must not
// enter: the result is just -6 / 4.
TEST(SolveTridiagonal, OneInteriorKnotIsOneDivision) {
    TridiagonalRow rows[2] = {{}, {4.0, 1.0, -6.0, 1.0}};
    double curvature[2] = {};
    SolveTridiagonal(rows, 1, curvature);
    EXPECT_EQ(curvature[1], -1.5);
    EXPECT_EQ(rows[1].lower, 1.0);  // nothing to eliminate
}

// Points with uneven spacing, spread over several orders of magnitude in y.
void RandomPoints(std::mt19937& rng, std::size_t n, std::vector<double>& x, std::vector<double>& y) {
    std::uniform_real_distribution<double> gap(0.01, 3.0), value(-50.0, 50.0);
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    x[0] = value(rng);
    // Each gap is at least 0.01, so the knots strictly ascend and no width is zero.
    for (std::size_t i = 1; i < n; ++i) x[i] = x[i - 1] + gap(rng);
    for (double& v : y) v = value(rng);
}

TEST(CubicSplines, PassesThroughEveryPointWithContinuousSlopeAndCurvature) {
    TestHost host;
    std::mt19937 rng(5);
    // Three points leave a single interior knot, the smallest system with anything to solve; the
    // larger counts exercise elimination and back substitution over many rows.
    for (std::size_t n : {3u, 4u, 17u, 200u}) {
        std::vector<double> x, y;
        RandomPoints(rng, n, x, y);
        HostArray xs = HostArray::Column(x), ys = HostArray::Column(y);
        Result r = ReadResult(CUBICSPLINES(xs.get(), ys.get()));
        ASSERT_EQ(r.rows, n - 1);
        // Rounding errors grow with the coefficients, so the tolerance is taken relative to the
        // largest entry of the table.
        double scale = 0;
        for (double v : r.values) scale = std::max(scale, std::fabs(v));
        const double tolerance = 1e-11 * scale;
        // The natural condition at the left end is set, not computed, so it is compared by bits
        // and not by tolerance.
        EXPECT_EQ(Bits(r.at(0, 2)), Bits(0.0));
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const double a = r.at(i, 0), b = r.at(i, 1), c = r.at(i, 2), d = r.at(i, 3);
            const double h = x[i + 1] - x[i];
            EXPECT_EQ(a, y[i]) << "n " << n << " row " << i;
            // The cubic's value, slope and half-curvature at its right knot.
            const double value = a + h * (b + h * (c + h * d));
            // Differentiating a + bh + ch^2 + dh^3 gives b + 2ch + 3dh^2, and half the second
            // derivative is c + 3dh. These are directly comparable to b and c of the next row.
            const double slope = b + h * (2 * c + 3 * d * h);
            const double half = c + 3 * d * h;
            EXPECT_NEAR(value, y[i + 1], tolerance) << "n " << n << " row " << i;
            // The last interval has no row to its right; there the curvature must vanish instead.
            if (i + 2 < n) {
                EXPECT_NEAR(slope, r.at(i + 1, 1), tolerance) << "n " << n << " row " << i;
                EXPECT_NEAR(half, r.at(i + 1, 2), tolerance) << "n " << n << " row " << i;
            } else {
                EXPECT_NEAR(half, 0.0, tolerance) << "n " << n << ": the natural end";
            }
        }
    }
}

TEST(CubicSplines, TakesItsThreeWorkBlocksInOrderAndGivesThemBackOnEveryPath) {
    TestHost host;
    struct Call {
        int pool;
        std::uint16_t size;
    };
    std::vector<Call> calls;
    // Returning false refuses nothing, so this hook only records the requests in the order they
    // are made.
    host.refuseWhere([&calls](int pool, std::uint16_t size, int) {
        calls.push_back({pool, size});
        return false;
    });
    HostArray x = HostArray::Column({0, 1, 2, 3, 4}), y = HostArray::Column({1, 0, 2, 0, 1});
    ValueArray* first = CUBICSPLINES(x.get(), y.get());
    ASSERT_NE(first, nullptr);
    Result good = ReadResult(first);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].pool, 0);
    // A 4-byte header and four intervals of four doubles make 132 bytes.
    EXPECT_EQ(calls[0].size, 4 + 4 * 4 * 8);
    EXPECT_EQ(calls[1].pool, 1);
    // The work blocks are sized by the 5 points, not the 4 intervals, which leaves room for index
    // 0 beside the rows counted from 1.
    EXPECT_EQ(calls[1].size, 5 * 32);  // the rows
    EXPECT_EQ(calls[2].size, 5 * 8);   // the widths
    EXPECT_EQ(calls[3].size, 5 * 8);   // the curvatures
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);

    // Request 1 is the result array, so 2 to 4 refuse the rows, the widths and the curvatures in
    // turn. Blocks taken before the refused one must still be returned.
    for (int refused = 2; refused <= 4; ++refused) {
        // Clears what the previous round collected, so that exactly one message is expected each
        // time.
        host.clear();
        host.failAllocation(refused);
        EXPECT_EQ(CUBICSPLINES(x.get(), y.get()), nullptr) << "block " << refused;
        EXPECT_EQ(host.texts(), std::vector<std::string>{"Out of memory"}) << "block " << refused;
        EXPECT_EQ(tarnex_pool_block_count(1), 0u) << "block " << refused;
        EXPECT_EQ(tarnex_pool_block_count(0), 1u) << "block " << refused;  // the result stays allocated
    }
    host.allowAll();
    host.clear();
    // A run after the three failures must give the same table as the first, so no failure may
    // leave state behind that changes a result.
    EXPECT_EQ(ReadResult(CUBICSPLINES(x.get(), y.get())).values, good.values);
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CubicSplines, RefusesWhatItCannotDescribeBeforeAskingForAResult) {
    TestHost host;
    host.task = 3;
    HostArray three = HostArray::Column({0, 1, 2});
    // One point more than the largest accepted count. At 32 bytes a point the rows would need
    // 65536 bytes, which a 16-bit size cannot hold.
    std::vector<double> many(2048);
    std::iota(many.begin(), many.end(), 0.0);
    struct Case {
        const char* label;
        HostArray x;
        HostArray y;
    } cases[] = {
        {"no points", HostArray(0, 1, {}), HostArray(0, 1, {})},
        {"one point", HostArray::Column({1}), HostArray::Column({1})},
        {"2048 points", HostArray::Column(many), HostArray::Column(many)},
        {"x with no columns", HostArray(3, 0, {}), HostArray::Column({0, 1, 0})},
        {"y holding fewer values than n", HostArray::Column({0, 1, 2}), HostArray::Row({0, 1})},
        {"y with no rows", HostArray::Column({0, 1, 2}), HostArray(0, 3, {})},
    };
    for (const Case& c : cases) EXPECT_EQ(CUBICSPLINES(c.x.get(), c.y.get()), nullptr) << c.label;
    EXPECT_EQ(CUBICSPLINES(nullptr, three.get()), nullptr);
    EXPECT_EQ(CUBICSPLINES(three.get(), nullptr), nullptr);
    // Unlike a refused work block, these refusals come before the result array is requested and
    // show no message.
    EXPECT_EQ(host.allocationsSeen(), 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(EXITTARNEX(), 0);  // never registered
}

// The largest accepted count: the row block takes 2047 * 32 = 65504 bytes, which still fits a
// 16-bit size.
TEST(CubicSplines, Handles2047Points) {
    TestHost host;
    std::mt19937 rng(11);
    std::vector<double> x, y;
    RandomPoints(rng, 2047, x, y);
    HostArray xs = HostArray::Column(x), ys = HostArray::Column(y);
    Result r = ReadResult(CUBICSPLINES(xs.get(), ys.get()));
    EXPECT_EQ(r.rows, 2046);
    EXPECT_EQ(r.at(2045, 0), y[2045]);
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

// The middle width is 0, so its slope is 1 / 0. The infinity runs on into the coefficients, and
// the caller gets a table rather than a refusal.
TEST(CubicSplines, EqualKnotsSpreadNonNumbersWithoutAMessage) {
    TestHost host;
    HostArray x = HostArray::Column({0, 1, 1, 2}), y = HostArray::Column({0, 1, 2, 0});
    Result r = ReadResult(CUBICSPLINES(x.get(), y.get()));
    ASSERT_EQ(r.rows, 3);
    EXPECT_FALSE(std::isfinite(r.at(1, 1)));
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
