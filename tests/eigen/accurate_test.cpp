// tarnex_diagonalize_accurate: residuals and orthogonality within a few units of
// rounding where DIAGONALIZE's nine-digit 45-degree rotation loses about 1e-9,
// the same bits where no such rotation is made, and DIAGONALIZE's refusals.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

constexpr double kEps = 0x1p-52;

struct Accuracy {
    double residual;       // max over k of |A v_k - d_k v_k| / max |d|
    double orthogonality;  // max |V^T V - I|
};

// a is the n x n matrix as given (both triangles); r the solver's (n + 1) x n result.
Accuracy Measure(const std::vector<double>& a, int n, const Result& r) {
    Accuracy out{0.0, 0.0};
    double largest = 0.0;
    for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(r.at(n, k)));
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            long double av = 0.0L;
            for (int j = 0; j < n; ++j) av += static_cast<long double>(a[i * n + j]) * r.at(j, k);
            const long double diff = av - static_cast<long double>(r.at(n, k)) * r.at(i, k);
            out.residual = std::max(out.residual, static_cast<double>(std::fabs(diff)) / largest);
        }
        for (int l = 0; l < n; ++l) {
            long double dot = 0.0L;
            for (int i = 0; i < n; ++i) dot += static_cast<long double>(r.at(i, k)) * r.at(i, l);
            out.orthogonality = std::max(out.orthogonality, static_cast<double>(std::fabs(dot - (k == l ? 1 : 0))));
        }
    }
    return out;
}

// The correlation matrix of m random samples of n variables: all-1 diagonal.
std::vector<double> CorrelationMatrix(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    const int m = 3 * n + 5;
    std::vector<double> x(static_cast<std::size_t>(m) * n);
    for (int s = 0; s < m; ++s) {
        const double common = normal(random);
        for (int j = 0; j < n; ++j) x[s * n + j] = normal(random) + 0.5 * common;
    }
    std::vector<double> mean(n, 0.0), sd(n, 0.0), c(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int s = 0; s < m; ++s) mean[j] += x[s * n + j] / m;
        for (int s = 0; s < m; ++s) sd[j] += (x[s * n + j] - mean[j]) * (x[s * n + j] - mean[j]);
        sd[j] = std::sqrt(sd[j]);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            double sum = 0.0;
            for (int s = 0; s < m; ++s) sum += (x[s * n + i] - mean[i]) * (x[s * n + j] - mean[j]);
            c[i * n + j] = c[j * n + i] = i == j ? 1.0 : sum / (sd[i] * sd[j]);
        }
    }
    return c;
}

struct Case {
    std::string label;
    int n;
    std::vector<double> a;
    bool equalDiagonals;  // the first rotation is the 45-degree one
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"[[3, 1], [1, 3]]", 2, {3, 1, 1, 3}, true},
        {"[[2, 1], [1, 2]]", 2, {2, 1, 1, 2}, true},
        {"equal diagonal 3 x 3", 3, {5, 2, 1, 2, 5, 2, 1, 2, 5}, true},
        {"4 x 4 worked case", 4, {4, 1, -2, 2, 1, 2, 0, 1, -2, 0, 3, -2, 2, 1, -2, -1}, false},
    };
    // Orders on both sides of the one where the solver rotates a working copy.
    for (int n : {3, 5, 8, 12, 20, 40})
        cases.push_back({"correlation " + std::to_string(n) + " x " + std::to_string(n), n,
                         CorrelationMatrix(n, 17u + static_cast<unsigned>(n)), true});
    return cases;
}

TEST(DiagonalizeAccurate, ResidualsAndOrthogonalityWithinAFewUnitsOfRounding) {
    TestHost host;
    for (const Case& c : Cases()) {
        HostArray exact(static_cast<std::uint16_t>(c.n), static_cast<std::uint16_t>(c.n), c.a);
        HostArray old(static_cast<std::uint16_t>(c.n), static_cast<std::uint16_t>(c.n), c.a);
        const Accuracy accurate = Measure(c.a, c.n, ReadResult(tarnex_diagonalize_accurate(exact.get())));
        const Accuracy nineDigits = Measure(c.a, c.n, ReadResult(DIAGONALIZE(old.get())));
        // A few units of rounding per element of a sum of n products.
        const double bound = 4.0 * c.n * kEps;
        EXPECT_LE(accurate.residual, bound) << c.label;
        EXPECT_LE(accurate.orthogonality, bound) << c.label;
        // After a 45-degree rotation the nine-digit cosine shows.
        if (c.equalDiagonals) {
            EXPECT_GT(nineDigits.residual, 1e-10) << c.label;
            EXPECT_GT(nineDigits.orthogonality, 1e-10) << c.label;
        }
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(DiagonalizeAccurate, TheWorkedTwoByTwoGivesFourAndTwo) {
    TestHost host;
    HostArray matrix(2, 2, {3, 1, 1, 3});
    Result r = ReadResult(tarnex_diagonalize_accurate(matrix.get()));
    ASSERT_EQ(r.rows, 3);
    EXPECT_NEAR(r.at(2, 0), 4.0, 4 * 4 * kEps);
    EXPECT_NEAR(r.at(2, 1), 2.0, 4 * 2 * kEps);
    HostArray same(2, 2, {3, 1, 1, 3});
    Result old = ReadResult(DIAGONALIZE(same.get()));
    EXPECT_EQ(old.at(2, 0), 3.999999997889456);
    EXPECT_EQ(old.at(2, 1), 1.9999999989447277);
}

TEST(DiagonalizeAccurate, WithoutAFortyFiveDegreeRotationTheBitsAreDiagonalizes) {
    TestHost host;
    const std::vector<double> a = {4, 1, 0.5, 1, 3, 0.25, 0.5, 0.25, 1};
    HostArray first(3, 3, a), second(3, 3, a);
    Result accurate = ReadResult(tarnex_diagonalize_accurate(first.get()));
    std::vector<double> accurateValues = accurate.values;
    Result old = ReadResult(DIAGONALIZE(second.get()));
    ASSERT_EQ(accurateValues.size(), old.values.size());
    for (std::size_t i = 0; i < old.values.size(); ++i) EXPECT_EQ(Bits(accurateValues[i]), Bits(old.values[i])) << i;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Bits(first.at(i)), Bits(second.at(i))) << "input " << i;
}

TEST(DiagonalizeAccurate, RefusesWhatDiagonalizeRefuses) {
    TestHost host;
    HostArray wide(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(tarnex_diagonalize_accurate(wide.get()), nullptr);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Symmetric matrix must be square");
    EXPECT_EQ(tarnex_diagonalize_accurate(nullptr), nullptr);
    std::vector<double> big(91 * 91, 0.0);
    HostArray tooLarge(91, 91, big);
    EXPECT_EQ(tarnex_diagonalize_accurate(tooLarge.get()), nullptr);
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

}  // namespace
}  // namespace tarnex::testing
