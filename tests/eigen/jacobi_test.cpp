// JacobiEigenSolve and SortEigenPairs on plain matrices: the worked cases, pinned
// bits, the untouched lower triangle, a large random matrix and the sweep bound.
#include <cmath>
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "eigen/jacobi.h"
#include "support/arrays.h"

namespace tarnex::testing {
namespace {

constexpr double kC = 0.707106781;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A matrix and what the solver made of it, with row views over both.
struct Solved {
    int n;
    std::vector<double> a, v, d;
    int sweeps;
    double A(int r, int c) const { return a[r * n + c]; }
    double V(int r, int c) const { return v[r * n + c]; }
};

Solved Solve(int n, std::vector<double> values) {
    Solved s{n, std::move(values), std::vector<double>(n * n, -1.0), std::vector<double>(n, -1.0), 0};
    std::vector<Doubles> a, v;
    for (int r = 0; r < n; ++r) {
        a.push_back(Doubles(s.a.data() + r * n));
        v.push_back(Doubles(s.v.data() + r * n));
    }
    s.sweeps = JacobiEigenSolve(a.data(), v.data(), s.d.data(), static_cast<std::int16_t>(n));
    return s;
}

std::vector<double> RandomSymmetric(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> m(n * n);
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) m[r * n + c] = m[c * n + r] = u(rng);
    return m;
}

TEST(JacobiEigenSolve, WorkedCases) {
    const double s22 = std::sin(M_PI / 8), c22 = std::cos(M_PI / 8);
    struct Case {
        const char* label;
        int n;
        std::vector<double> input;
        std::vector<double> vectors;  // V row by row
        std::vector<double> values;
        double tolerance;  // 0: the same bits
        int sweeps;
    } cases[] = {
        {"1 x 1", 1, {7.5}, {1.0}, {7.5}, 0, 0},
        {"one rotation by -22.5 degrees", 2, {3, 1, 1, 1}, {c22, -s22, s22, c22}, {2 + M_SQRT2, 2 - M_SQRT2}, 1e-15, 2},
        // Equal diagonals rotate by the nine-digit 45 degrees: the eigenvalues come out shrunk by 2c^2.
        {"45 degrees", 2, {2, 1, 1, 2}, {kC, kC, kC, -kC}, {6 * kC * kC, 2 * kC * kC}, 1e-15, 2},
        {"diagonal", 3, {1, 0, 0, 0, 3, 0, 0, 0, 2}, {0, 0, 1, 1, 0, 0, 0, 1, 0}, {3, 2, 1}, 0, 1},
        // The gap-1 pass moves 5 to the front; the two 2s keep the order e0, e1.
        {"diagonal with a tie", 3, {2, 0, 0, 0, 2, 0, 0, 0, 5}, {0, 1, 0, 0, 0, 1, 1, 0, 0}, {5, 2, 2}, 0, 1},
        {"zero", 3, std::vector<double>(9, 0.0), {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        Solved s = Solve(c.n, c.input);
        EXPECT_EQ(s.sweeps, c.sweeps) << c.label;
        for (std::size_t i = 0; i < c.vectors.size(); ++i) {
            if (c.tolerance == 0) {
                EXPECT_EQ(Bits(s.v[i]), Bits(c.vectors[i])) << c.label << ": V element " << i;
            } else {
                EXPECT_NEAR(s.v[i], c.vectors[i], c.tolerance) << c.label << ": V element " << i;
            }
        }
        for (std::size_t k = 0; k < c.values.size(); ++k) {
            if (c.tolerance == 0) {
                EXPECT_EQ(Bits(s.d[k]), Bits(c.values[k])) << c.label << ": eigenvalue " << k;
            } else {
                EXPECT_NEAR(s.d[k], c.values[k], c.tolerance * std::fabs(c.values[k])) << c.label << ": eigenvalue " << k;
            }
        }
    }
    // Shrunk, not exact: about 5e-10 below 3 and 1.
    Solved equal = Solve(2, {2, 1, 1, 2});
    EXPECT_NEAR(3.0 - equal.d[0], 3.0 * 5.27e-10, 3.0 * 0.01e-10);
    EXPECT_NEAR(1.0 - equal.d[1], 5.27e-10, 0.01e-10);
}

// Worked out independently from the algorithm's steps; any change to the order
// of operations, a constant or the threshold's updates shows up here.
TEST(JacobiEigenSolve, GivesThePinnedBitsForAFourByFour) {
    Solved s = Solve(4, {4, 1, -2, 2, 1, 2, 0, 1, -2, 0, 3, -2, 2, 1, -2, -1});
    const std::uint64_t vectors[] = {
        0x3fe6fa3b851bb316, 0x3fc9d1ab519d165f, 0x3fe48d64db92d7db, 0xbfc69e46686ee082,
        0x3fcc4ebdb9c503ba, 0x3fe9432c767ed5ed, 0xbfe169fca25c0eae, 0xbfc6cbff06d32c6d,
        0xbfe1d5d28e25f511, 0x3fe28c5cf51b82e8, 0x3fe0a5a84b8e4521, 0x3fd269272fe07e81,
        0x3fd69d6479dff88a, 0x3f850e3449062901, 0xbfc26e02dc41145b, 0x3fed93bdf6338a57,
    };
    const std::uint64_t values[] = {0x401b60e45b04578a, 0x400225f3cb44918b, 0x3ff1598e8d4d9bd2, 0xc0019483c7f40e8b};
    EXPECT_EQ(s.sweeps, 11);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Bits(s.v[i]), vectors[i]) << "V element " << i;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Bits(s.d[k]), values[k]) << "eigenvalue " << k;
}

TEST(JacobiEigenSolve, NeverReadsOrWritesTheLowerTriangle) {
    struct Case {
        const char* label;
        int n;
        std::vector<double> upper;
    } cases[] = {
        {"2 x 2", 2, {1, 2, 2, 1}},
        {"random 7 x 7", 7, RandomSymmetric(7, 3)},
    };
    for (const Case& c : cases) {
        std::vector<double> marked = c.upper;
        for (int r = 0; r < c.n; ++r)
            for (int col = 0; col < r; ++col) marked[r * c.n + col] = r == 1 && col == 0 ? 5.0 : kNaN;
        Solved symmetric = Solve(c.n, c.upper), lower = Solve(c.n, marked);
        for (int i = 0; i < c.n * c.n; ++i) EXPECT_EQ(Bits(lower.v[i]), Bits(symmetric.v[i])) << c.label << " V " << i;
        for (int k = 0; k < c.n; ++k) EXPECT_EQ(Bits(lower.d[k]), Bits(symmetric.d[k])) << c.label << " d " << k;
        for (int r = 0; r < c.n; ++r)
            for (int col = 0; col < r; ++col)
                EXPECT_EQ(Bits(lower.A(r, col)), Bits(marked[r * c.n + col])) << c.label << " A(" << r << ", " << col << ")";
    }
}

TEST(JacobiEigenSolve, DiagonalisesARandom90x90) {
    const int n = 90;
    const std::vector<double> m = RandomSymmetric(n, 20240611);
    Solved s = Solve(n, m);
    EXPECT_LT(s.sweeps, 30);  // far from the bound

    double largest = 0;
    for (double x : s.d) largest = std::max(largest, std::fabs(x));
    double residual = 0, orthogonality = 0;
    for (int k = 0; k < n; ++k) {
        if (k > 0) {
            EXPECT_GE(s.d[k - 1], s.d[k]);
        }
        for (int r = 0; r < n; ++r) {
            double av = 0;
            for (int c = 0; c < n; ++c) av += m[r * n + c] * s.V(c, k);
            residual = std::max(residual, std::fabs(av - s.d[k] * s.V(r, k)));
        }
        for (int j = 0; j < n; ++j) {
            double dot = 0;
            for (int r = 0; r < n; ++r) dot += s.V(r, k) * s.V(r, j);
            orthogonality = std::max(orthogonality, std::fabs(dot - (j == k ? 1.0 : 0.0)));
        }
    }
    EXPECT_LT(residual, 1e-14 * largest);
    EXPECT_LT(orthogonality, 2e-14);

    // The matrix keeps the unsorted eigenvalues on its diagonal and a negligible strict upper triangle.
    std::vector<double> diagonal;
    double upper = 0;
    for (int r = 0; r < n; ++r) {
        diagonal.push_back(s.A(r, r));
        for (int c = r + 1; c < n; ++c) upper = std::max(upper, std::fabs(s.A(r, c)));
    }
    std::sort(diagonal.begin(), diagonal.end(), [](double x, double y) { return x > y; });
    for (int k = 0; k < n; ++k) EXPECT_EQ(Bits(diagonal[k]), Bits(s.d[k])) << k;
    EXPECT_LT(upper, 1e-15 * largest);
}

// Off-diagonal elements whose squares vanish beside the largest element make the
// threshold 0; with equal diagonals the 45-degree rotations would then go on for
// hundreds of sweeps. The bound takes the diagonal as it stands.
TEST(JacobiEigenSolve, StopsAtTheSweepBoundAndStillSorts) {
    struct Case {
        const char* label;
        double offDiagonal;
        bool bound;
    } cases[] = {
        {"1e-171 of the largest", 1e-171, true},
        {"1e-9 of the largest", 1e-9, false},
    };
    const int n = 20;
    for (const Case& c : cases) {
        std::vector<double> m(n * n);
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < n; ++col) m[r * n + col] = r == col ? 1.0 : c.offDiagonal * (1 + 0.1 * (r + col));
        Solved s = Solve(n, m);
        if (c.bound) {
            EXPECT_EQ(s.sweeps, kMaxJacobiSweeps) << c.label;
        } else {
            EXPECT_LT(s.sweeps, 20) << c.label;
        }
        std::vector<double> diagonal;
        for (int k = 0; k < n; ++k) diagonal.push_back(s.A(k, k));
        std::sort(diagonal.begin(), diagonal.end(), [](double x, double y) { return x > y; });
        EXPECT_EQ(diagonal, s.d) << c.label;
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(s.d[k], 1.0, 1e-6) << c.label << ": eigenvalue " << k;
            if (k > 0) {
                EXPECT_GE(s.d[k - 1], s.d[k]) << c.label;
            }
        }
        for (double x : s.v) EXPECT_TRUE(std::isfinite(x)) << c.label;
    }
}

TEST(JacobiEigenSolve, EndsOnNonFiniteInput) {
    struct Case {
        const char* label;
        std::vector<double> m;
    } cases[] = {
        {"NaN off the diagonal", {1, kNaN, 2, 0, 3, 1, 0, 0, 2}},
        {"NaN on the diagonal", {kNaN, 1, 2, 0, 3, 1, 0, 0, 2}},
        {"infinity", {1, kInf, 2, 0, 3, 1, 0, 0, 2}},
        {"infinite diagonal", {1, 1, 2, 0, -kInf, 1, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        Solved s = Solve(3, c.m);
        EXPECT_LE(s.sweeps, kMaxJacobiSweeps) << c.label;
    }
}

TEST(SortEigenPairs, OrdersDescendingAndCarriesTheColumns) {
    // Columns tagged with their eigenvalue's original position.
    std::vector<double> d = {0, 5, 5, 1};
    const int n = 4;
    std::vector<double> v(n * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) v[r * n + c] = 10.0 * c + r;
    std::vector<Doubles> rows;
    for (int r = 0; r < n; ++r) rows.push_back(Doubles(v.data() + r * n));
    SortEigenPairs(rows.data(), d.data(), n);
    EXPECT_EQ(d, (std::vector<double>{5, 5, 1, 0}));
    // Gap 2 moves the second 5 to the front; gap 1 never exchanges the equal 5s, so they stay reversed.
    const int from[] = {2, 1, 3, 0};
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) EXPECT_EQ(v[r * n + c], 10.0 * from[c] + r) << "column " << c << " row " << r;
}

}  // namespace
}  // namespace tarnex::testing
