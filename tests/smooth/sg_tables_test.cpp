// The Savitzky-Golay tables against the least-squares weights, worked out
// afresh in exact rational arithmetic for every row.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "smooth/sg_tables.h"

namespace tarnex::testing {
namespace {

// An exact fraction, kept in lowest terms with a positive denominator.
struct Fraction {
    std::int64_t num = 0, den = 1;
    Fraction(std::int64_t n = 0, std::int64_t d = 1) : num(n), den(d) {
        if (den < 0) num = -num, den = -den;
        const std::int64_t g = std::gcd(num, den);
        if (g > 1) num /= g, den /= g;
    }
};
Fraction operator-(Fraction a, Fraction b) { return {a.num * b.den - b.num * a.den, a.den * b.den}; }
Fraction operator*(Fraction a, Fraction b) { return {a.num * b.num, a.den * b.den}; }
Fraction operator/(Fraction a, Fraction b) { return {a.num * b.den, a.den * b.num}; }
bool operator==(Fraction a, Fraction b) { return a.num == b.num && a.den == b.den; }

std::int64_t Power(std::int64_t t, int k) {
    std::int64_t p = 1;
    while (k-- > 0) p *= t;
    return p;
}

// The weights c[j] with which the least-squares polynomial of the given degree
// through the points (t, y[t]), t = -H..H, has the order-th derivative
// sum c[j] y[j] at t = 0: order! times row `order` of (A^T A)^-1 A^T, A the
// Vandermonde matrix of t. Solved by Gauss-Jordan elimination on the normal equations.
std::vector<Fraction> LeastSquaresWeights(int H, int degree, int order) {
    const int m = degree + 1, n = 2 * H + 1;
    // [A^T A | A^T]: m rows of m + n fractions.
    std::vector<std::vector<Fraction>> rows(m, std::vector<Fraction>(m + n));
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < m; ++c) {
            std::int64_t s = 0;
            for (int t = -H; t <= H; ++t) s += Power(t, r + c);
            rows[r][c] = Fraction(s);
        }
        for (int j = 0; j < n; ++j) rows[r][m + j] = Fraction(Power(j - H, r));
    }
    for (int p = 0; p < m; ++p) {
        int pivot = p;
        while (rows[pivot][p].num == 0) ++pivot;  // A^T A is positive definite: a pivot exists
        std::swap(rows[p], rows[pivot]);
        const Fraction diagonal = rows[p][p];
        for (Fraction& x : rows[p]) x = x / diagonal;
        for (int r = 0; r < m; ++r) {
            if (r == p || rows[r][p].num == 0) continue;
            const Fraction factor = rows[r][p];
            for (int c = 0; c < m + n; ++c) rows[r][c] = rows[r][c] - factor * rows[p][c];
        }
    }
    std::int64_t factorial = 1;
    for (int k = 2; k <= order; ++k) factorial *= k;
    std::vector<Fraction> weights;
    for (int j = 0; j < n; ++j) weights.push_back(Fraction(factorial) * rows[order][m + j]);
    return weights;
}

TEST(SgTables, EveryRowIsTheLeastSquaresWeightsInLowestTerms) {
    // Smoothing and the second derivative are the same for a quadratic and a
    // cubic fit (the cubic term is odd); the first derivative is the quadratic's.
    const int degrees[kSgOrders][2] = {{2, 3}, {2, 2}, {2, 3}};
    for (int order = 0; order < kSgOrders; ++order) {
        for (int w = 1; w <= kSgSelectors; ++w) {
            const int H = w + 1, L = 2 * H + 1;
            const std::int16_t* g = SgWeights[order][w - 1];
            const std::int16_t D = SgNormalisers[order][w - 1];
            ASSERT_GT(D, 0) << "order " << order << ", selector " << w;
            std::int64_t common = D;
            for (int j = 0; j < L; ++j) common = std::gcd(common, std::int64_t{g[j]});
            EXPECT_EQ(common, 1) << "order " << order << ", selector " << w;
            for (int degree : degrees[order]) {
                const std::vector<Fraction> exact = LeastSquaresWeights(H, degree, order);
                for (int j = 0; j < L; ++j)
                    EXPECT_EQ(Fraction(g[j], D), exact[j])
                        << "order " << order << ", selector " << w << ", degree " << degree << ", j " << j;
            }
            for (int j = L; j < kSgMaxWindow; ++j) EXPECT_EQ(g[j], 0) << "order " << order << ", selector " << w;
        }
    }
}

}  // namespace
}  // namespace tarnex::testing
