// The solver on its mirrored working copy against the in-place form: the same
// bits in the eigenvectors, the eigenvalues and the caller's record, whatever
// the order, the matrix or the vector width; and DIAGONALIZE without the copy's
// blocks.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eigen/jacobi.h"
#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Solution {
    std::vector<double> a, v, d;
    int sweeps;
};

// Solves the n x n record m (row-major) in place or on the working copy.
Solution SolveBy(bool mirrored, int n, std::vector<double> m, double cos45 = kJacobiCos45) {
    Solution run{std::move(m), std::vector<double>(n * n, -1.0), std::vector<double>(n, -1.0), 0};
    std::vector<Doubles> a, v;
    for (int r = 0; r < n; ++r) {
        a.push_back(Doubles(run.a.data() + r * n));
        v.push_back(Doubles(run.v.data() + r * n));
    }
    const auto order = static_cast<std::int16_t>(n);
    if (mirrored) {
        std::vector<double> full(n * n, kNaN), transposed(n * n, kNaN);
        run.sweeps =
            JacobiEigenSolveMirrored(a.data(), v.data(), run.d.data(), order, full.data(), transposed.data(), cos45);
    } else {
        run.sweeps = JacobiEigenSolve(a.data(), v.data(), run.d.data(), order, cos45);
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
            if (kind == 4) {  // repeated values, signed zeros and now and then a NaN or an infinity
                const double odd[] = {0.0, -0.0, 0.5, 0.5, -0.5, kInf, -kInf, kNaN};
                if (rng() % 8 == 0) x = odd[rng() % (r == c ? 5 : 8)];
            }
            m[r * n + c] = r > c ? kNaN : x;
        }
    }
    return m;
}

// Each width the processor has, pinned in turn; kWidest left pinned after.
class RotationLanesPinned : public ::testing::TestWithParam<RotationLanes> {
protected:
    void SetUp() override {
        if (!HaveRotationLanes(GetParam()))
            GTEST_SKIP() << "no " << (GetParam() == RotationLanes::kEight ? "AVX-512F" : "AVX")
                         << " on this processor: these vectors are not run";
        PinRotationLanes(GetParam());
    }
    void TearDown() override { PinRotationLanes(RotationLanes::kWidest); }
};

TEST_P(RotationLanesPinned, GivesTheInPlaceBitsEverywhere) {
    std::mt19937 rng(20261223);
    for (int n : {1, 2, 3, 5, 8, 10, 13, 30, 31, 64, 90}) {
        for (int kind = 0; kind < 5; ++kind) {
            if (kind == 3 && n > 31) continue;  // a hundred sweeps: the small orders show it
            const std::vector<double> m = Matrix(n, kind, rng);
            for (double cos45 : {kJacobiCos45, kJacobiCos45Exact}) {
                const Solution inPlace = SolveBy(false, n, m, cos45), mirrored = SolveBy(true, n, m, cos45);
                EXPECT_EQ(mirrored.sweeps, inPlace.sweeps) << n << " kind " << kind;
                EXPECT_EQ(BitsOf(mirrored.d), BitsOf(inPlace.d)) << n << " kind " << kind;
                EXPECT_EQ(BitsOf(mirrored.v), BitsOf(inPlace.v)) << n << " kind " << kind;
                EXPECT_EQ(BitsOf(mirrored.a), BitsOf(inPlace.a)) << n << " kind " << kind;  // lower NaNs included
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, RotationLanesPinned,
                         ::testing::Values(RotationLanes::kWidest, RotationLanes::kEight, RotationLanes::kFour,
                                           RotationLanes::kTwo));

// A width the processor lacks is never run: the widest it has runs instead.
TEST(PinRotationLanes, AWidthThisProcessorLacksGivesTheSameBits) {
    std::mt19937 rng(7);
    const std::vector<double> m = Matrix(30, 0, rng);
    const Solution expected = SolveBy(false, 30, m);
    for (RotationLanes lanes : {RotationLanes::kEight, RotationLanes::kFour}) {
        PinRotationLanes(lanes);
        EXPECT_EQ(BitsOf(SolveBy(true, 30, m).v), BitsOf(expected.v));
    }
    PinRotationLanes(RotationLanes::kWidest);
}

// The record DIAGONALIZE returns for the n x n matrix m, as the in-place solver gives it:
// the eigenvectors over the eigenvalues.
std::vector<double> InPlaceResult(int n, const std::vector<double>& m) {
    const Solution s = SolveBy(false, n, m);
    std::vector<double> result = s.v;
    result.insert(result.end(), s.d.begin(), s.d.end());
    return result;
}

// The working copy's two blocks come after the three of the in-place form, and
// without them the rotations run in place: each allocation refused in turn gives
// the in-place form's messages and, where it returns, its bits.
TEST(Diagonalize, EachAllocationRefusedInTurnGivesTheInPlaceMessagesAndBits) {
    TestHost host;
    host.task = 1;
    std::mt19937 rng(5);
    const int n = 40;
    ASSERT_TRUE(PreferMirroredSolve(n));
    const std::vector<double> m = Matrix(n, 0, rng);
    const std::vector<double> expected = InPlaceResult(n, m);
    const std::vector<double> rotated = SolveBy(false, n, m).a;
    struct Case {
        int refused;  // 0: none
        bool result;
        std::vector<std::string> texts;
    } cases[] = {
        {0, true, {}},
        {1, false, {}},                                   // the result record
        {2, false, {"Out of memory", "Out of memory"}},   // the eigenvector row table
        {3, false, {"Out of memory", "Out of memory"}},   // the matrix row table
        {4, false, {"Out of memory"}},                    // the eigenvalues
        {5, true, {}},                                    // the copy of the matrix: in place, silently
        {6, true, {}},                                    // the transposed eigenvectors: likewise
        {7, true, {}},                                    // past the last allocation
    };
    for (const Case& c : cases) {
        host.clear();
        host.failAllocation(c.refused);
        HostArray matrix(n, n, m);
        ValueArray* result = DIAGONALIZE(matrix.get());
        EXPECT_EQ(result != nullptr, c.result) << c.refused;
        EXPECT_EQ(host.texts(), c.texts) << c.refused;
        EXPECT_EQ(tarnex_pool_block_count(1), 0u) << c.refused;
        // The result, the two row tables, the eigenvalues, then the copy's two blocks.
        if (c.refused == 0) {
            EXPECT_EQ(host.allocationsSeen(), 6);
        }
        std::vector<double> record;
        for (int i = 0; i < n * n; ++i) record.push_back(matrix.at(i));
        if (!c.result) {
            EXPECT_EQ(BitsOf(record), BitsOf(m)) << c.refused;  // the solver has not run
            continue;
        }
        EXPECT_EQ(BitsOf(ReadResult(result).values), BitsOf(expected)) << c.refused;
        EXPECT_EQ(BitsOf(record), BitsOf(rotated)) << c.refused;  // upper triangle rotated, NaNs below kept
    }
    host.allowAll();
    host.clear();
    EXPECT_EQ(EXITTARNEX(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
