// The solver on its mirrored working copy against the in-place form: the same
// bits in the eigenvectors, the eigenvalues and the caller's record, whatever
// the order or the matrix; and DIAGONALIZE without the copy's blocks.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "eigen/jacobi.h"
#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Solution {
    std::vector<double> a, v, d;
    int sweeps;
};

// Solves the n x n record m (row-major) in place or on the working copy.
Solution SolveBy(bool mirrored, int n, std::vector<double> m) {
    Solution run{std::move(m), std::vector<double>(n * n, -1.0), std::vector<double>(n, -1.0), 0};
    std::vector<Doubles> a, v;
    for (int r = 0; r < n; ++r) {
        a.push_back(Doubles(run.a.data() + r * n));
        v.push_back(Doubles(run.v.data() + r * n));
    }
    const auto order = static_cast<std::int16_t>(n);
    if (mirrored) {
        std::vector<double> full(n * n, kNaN), transposed(n * n, kNaN);
        run.sweeps = JacobiEigenSolveMirrored(a.data(), v.data(), run.d.data(), order, full.data(), transposed.data());
    } else {
        run.sweeps = JacobiEigenSolve(a.data(), v.data(), run.d.data(), order);
    }
    return run;
}

std::vector<std::uint64_t> BitsOf(const std::vector<double>& values) {
    std::vector<std::uint64_t> out;
    for (double x : values) out.push_back(Bits(x));
    return out;
}

// An upper triangle of the given kind, and NaNs below it that neither form may read.
std::vector<double> Matrix(int n, int kind, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> m(n * n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            double x = u(rng);
            if (kind == 1) x = r == c ? 2.0 : x * 1e-3;                      // equal diagonals: 45-degree turns
            if (kind == 2) x = std::ldexp(x, static_cast<int>(rng() % 80) - 40);  // magnitudes far apart
            if (kind == 3) x = r == c ? 1.0 : 1e-171 * (1 + 0.1 * (r + c));  // runs to the sweep bound
            m[r * n + c] = r > c ? kNaN : x;
        }
    }
    return m;
}

TEST(JacobiEigenSolveMirrored, GivesTheInPlaceBitsEverywhere) {
    std::mt19937 rng(20261223);
    for (int n : {1, 2, 3, 5, 8, 13, 31, 64, 90}) {
        for (int kind = 0; kind < 4; ++kind) {
            if (kind == 3 && n > 31) continue;  // a hundred sweeps: the small orders show it
            const std::vector<double> m = Matrix(n, kind, rng);
            const Solution inPlace = SolveBy(false, n, m), mirrored = SolveBy(true, n, m);
            EXPECT_EQ(mirrored.sweeps, inPlace.sweeps) << n << " kind " << kind;
            EXPECT_EQ(BitsOf(mirrored.d), BitsOf(inPlace.d)) << n << " kind " << kind;
            EXPECT_EQ(BitsOf(mirrored.v), BitsOf(inPlace.v)) << n << " kind " << kind;
            EXPECT_EQ(BitsOf(mirrored.a), BitsOf(inPlace.a)) << n << " kind " << kind;  // lower NaNs included
        }
    }
}

TEST(Diagonalize, WithoutTheWorkingCopyRotatesInPlaceSilentlyToTheSameBits) {
    TestHost host;
    std::mt19937 rng(5);
    const int n = 40;
    ASSERT_TRUE(PreferMirroredSolve(n));
    const std::vector<double> m = Matrix(n, 0, rng);
    HostArray copied(n, n, m), inPlace(n, n, m);
    const std::vector<double> fast = ReadResult(DIAGONALIZE(copied.get())).values;
    // The result, the two row tables, the eigenvalues, then the copy's two blocks.
    EXPECT_EQ(host.allocationsSeen(), 6);
    host.refuseWhere([](int pool, std::uint16_t size, int) { return pool == 1 && size == n * n * 8; });
    const std::vector<double> slow = ReadResult(DIAGONALIZE(inPlace.get())).values;
    EXPECT_EQ(BitsOf(fast), BitsOf(slow));
    for (int i = 0; i < n * n; ++i) EXPECT_EQ(Bits(copied.at(i)), Bits(inPlace.at(i))) << "record " << i;
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

}  // namespace
}  // namespace tarnex::testing
