// GaussJordanSolve: pivot choice, the determinant's limit, the restored inverse,
// matrices without a pivot, and its work memory.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "fit/gauss_jordan.h"
#include "frame/frame.h"
#include "fit_work.h"
#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

// Feeds small matrices to the solver through Solve, which works on copies, fills the outputs with
// -7 beforehand and returns everything the solver wrote. ExpectBits then compares bit patterns, so
// a changed rounding step or a zero of the wrong sign fails. A solvable system is judged by x, b,
// W and the determinant together. A status of 1 alone does not mean that the matrix had an
// inverse; the determinant of 0 tells that.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Solved {
    std::int16_t status;
    std::vector<double> b, x, W;
    double det;
};

// Runs the solver on copies, checking that A is left as it was; short takes
// that many entries off the pivot log.
Solved Solve(const std::vector<double>& A, const std::vector<double>& b, std::size_t shortLog = 0) {
    // The order comes from b alone, so A must hold n * n values, row by row.
    const auto n = static_cast<std::int16_t>(b.size());
    std::vector<double> a = A;
    // No expected result here is -7, so a -7 found afterwards means that the solver never wrote
    // the entry. b starts as the right side because the solver replaces it with the solution.
    Solved s{0, b, std::vector<double>(b.size(), -7.0), std::vector<double>(A.size(), -7.0), -7.0};
    SolveBuffers buffers(n);
    GaussJordanWork work = buffers.work();
    // Only the view shrinks; the vector behind it keeps its full length. shortLog must not exceed
    // n.
    work.log = work.log.first(work.log.size() - shortLog);
    s.status = GaussJordanSolve(a.data(), s.b.data(), n, s.x.data(), s.W.data(), &s.det, work);
    // Comparing bits lets an untouched NaN count as equal to itself, which a comparison of doubles
    // would not.
    for (std::size_t i = 0; i < A.size(); ++i) EXPECT_EQ(Bits(a[i]), Bits(A[i])) << "A changed at " << i;
    return s;
}

void ExpectBits(const std::vector<double>& actual, const std::vector<double>& expected, const char* what,
                const char* label) {
    // A failed ASSERT leaves only this helper, before the loop could index past the shorter
    // vector; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Bits(actual[i]), Bits(expected[i])) << label << ": " << what << "[" << i << "] is " << actual[i]
                                                      << ", expected " << expected[i];
}

struct SolveCase {
    const char* label;
    std::vector<double> A, b;
    std::vector<double> x, W;  // exact
    double det;
};

TEST(GaussJordanSolve, SolvesInvertsAndTakesTheDeterminant) {
    TestHost host;
    ExportGuard guard;
    const double third = 1.0 / 3.0;
    // Expected values are spelled as operations, such as 1 / 1e60, because a decimal like 1e-60
    // could differ in the last bit. In the exchange case the pivots 3 and 2 give 6, and the one
    // exchange makes it -6.
    SolveCase cases[] = {
        {"one by one", {3}, {1}, {1.0 / 3.0}, {third}, 3},
        {"one by one above the limit", {1e200}, {1e200}, {1}, {1.0 / 1e200}, 1e100},
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {4, -5, 6}, {4, -5, 6}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
        // The 3 beats the earlier 2; rows 0 and 1 are exchanged and the columns restored.
        {"exchange", {0, 2, 3, 0}, {5, 7}, {7.0 / 3.0, 5.0 / 2.0}, {0, third, 0.5, 0}, -6},
        {"tie at the first pivot", {2, -2, 1, 1}, {2, 3}, {2, 1}, {0.25, 0.5, -0.25, 0.5}, 4},
        // 1e60, then 1e120 limited to 1e100, then times 1e-30: not 1e90.
        {"limit after every step", {1e60, 0, 0, 0, 1e60, 0, 0, 0, 1e-30}, {1, 1, 1},
         {1 / 1e60, 1 / 1e60, 1 / 1e-30}, {1 / 1e60, 0, 0, 0, 1 / 1e60, 0, 0, 0, 1 / 1e-30}, 1e100 * 1e-30},
        {"a negative determinant is never limited", {-1e60, 0, 0, 0, 1e60, 0, 0, 0, 1}, {1, 1, 1},
         {1 / -1e60, 1 / 1e60, 1}, {1 / -1e60, 0, 0, 0, 1 / 1e60, 0, 0, 0, 1}, -1e60 * 1e60},
    };
    for (const SolveCase& c : cases) {
        Solved s = Solve(c.A, c.b);
        ASSERT_EQ(s.status, 1) << c.label;
        ExpectBits(s.x, c.x, "x", c.label);
        // The solution is delivered twice, in x and over the right side, so both are held against
        // c.x.
        ExpectBits(s.b, c.x, "b", c.label);
        ExpectBits(s.W, c.W, "W", c.label);
        EXPECT_EQ(Bits(s.det), Bits(c.det)) << c.label << ": det " << s.det;
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

// The exact determinant is 42: -7 * (7 - 10) - 7 * (7 - 10) + 6 * 0 = 21 + 21. Only the rounding
// tells which pivot was taken.
TEST(GaussJordanSolve, TheFirstOfEqualMagnitudesInRowOrderIsThePivot) {
    TestHost host;
    ExportGuard guard;
    // Three entries of magnitude 7 tie. Taking (0, 0) rounds the determinant to
    // 41.99999999999999; the later (0, 1) or (2, 2) would give 42.00000000000001.
    Solved s = Solve({-7, 7, 6, -1, -1, 2, 5, 5, -7}, {1, 2, 3});
    ASSERT_EQ(s.status, 1);
    EXPECT_EQ(Bits(s.det), Bits(41.99999999999999));
    ExpectBits(s.x, {5.11904761904762, 1.5476190476190481, 4.333333333333335}, "x", "tie");
    ExpectBits(s.W,
               {-0.07142857142857142, 1.8809523809523814, 0.4761904761904763, 0.07142857142857142, 0.4523809523809525,
                0.19047619047619052, 0.0, 1.666666666666667, 0.3333333333333334},
               "W", "tie");
}

TEST(GaussJordanSolve, NoPivotLeftGivesAZeroDeterminantAndReturnsNormally) {
    TestHost host;
    ExportGuard guard;
    struct Case {
        const char* label;
        std::vector<double> A, b;
    } cases[] = {
        {"zero matrix", {0, 0, 0, 0}, {1, 2}},
        {"rank one: the second step finds an exact zero", {1, 2, 2, 4}, {1, 1}},
        {"a NaN is never a pivot", {kNaN, 0, 0, 2}, {1, 1}},
        {"all NaN", {kNaN, kNaN, kNaN, kNaN}, {1, 1}},
    };
    for (const Case& c : cases) {
        Solved s = Solve(c.A, c.b);
        EXPECT_EQ(s.status, 1) << c.label;
        // The bit comparison demands +0; a -0 would fail.
        EXPECT_EQ(Bits(s.det), Bits(0.0)) << c.label;
        // No solution exists to compare with, so the rule is only that x repeats whatever b was
        // left holding.
        ExpectBits(s.x, s.b, "x", c.label);
        for (double w : s.W) EXPECT_NE(w, -7.0) << c.label << ": W not written";
    }
    // Steps already done stay done: the 4 was the first pivot.
    Solved rankOne = Solve({1, 2, 2, 4}, {1, 1});
    // Dividing the pivot row by 4 leaves 0.5 and 0.25. Clearing row 0 then gives 1 - 2 * 0.5 = 0,
    // which ends the search, and 0 - 2 * 0.25 = -0.5.
    ExpectBits(rankOne.W, {0, -0.5, 0.5, 0.25}, "W", "rank one");
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(GaussJordanSolve, AShortPivotLogReturnsZeroAndTouchesNothing) {
    // Two rows need two log entries and get one. The size has to be checked before the first
    // write, or b would already be changed.
    Solved s = Solve({0, 2, 3, 0}, {5, 7}, 1);
    EXPECT_EQ(s.status, 0);
    ExpectBits(s.b, {5, 7}, "b", "short");
    ExpectBits(s.x, {-7, -7}, "x", "short");
    ExpectBits(s.W, {-7, -7, -7, -7}, "W", "short");
    EXPECT_EQ(s.det, -7.0);
}

TEST(GaussJordanSolve, NeedsFourAndOneBytesARowAndAnOrderOfOneAtLeast) {
    EXPECT_EQ(GaussJordanWorkSize(3).log, 12u);
    EXPECT_EQ(GaussJordanWorkSize(3).used, 3u);
    EXPECT_EQ(Solve({1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3}).status, 1);
    double one = 1.0, det = 0.0;
    // At 4 and 1 bytes a row, order 0 would need no work memory, so the refusal is owed to the
    // order and not to the empty views.
    EXPECT_EQ(GaussJordanSolve(&one, &one, 0, &one, &one, &det, GaussJordanWork{}), 0);
}

}  // namespace
}  // namespace tarnex::testing
