// FitPolynomial: worked fits, a near-singular normal matrix, too few points,
// equal ordinates, and the work memory it asks for.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "fit/least_squares.h"
#include "frame/frame.h"
#include "fit_work.h"
#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

// Runs FitPolynomial through Fit, which fills every output with kUnset, lends the routine buffers
// of the size it asks for and gathers the results in Outputs. The worked cases compare within a
// tolerance, while the residual test pins exact bits. The status and the indicator answer
// different questions: status 0 means refused work memory, whereas too few points or a
// near-singular matrix return 1 and set the indicator to 1. A value still equal to kUnset was
// never written.
constexpr double kUnset = -7.0;

struct Outputs {
    std::int16_t status = 0;
    std::vector<double> coef, fitted, resid, coefErrors;
    double stdError = kUnset, rSquared = kUnset, corr = kUnset, indicator = kUnset;
};

Outputs Fit(const std::vector<double>& x, const std::vector<double>& y, std::int16_t m) {
    Outputs o;
    // A polynomial of degree m has m + 1 coefficients, and as many standard errors.
    const std::size_t d = static_cast<std::size_t>(m) + 1;
    o.coef.assign(d, kUnset);
    o.coefErrors.assign(d, kUnset);
    o.fitted.assign(x.size(), kUnset);
    o.resid.assign(x.size(), kUnset);
    // The point count is taken from x and narrowed to 16 bits, so y must be at least as long and
    // neither case may exceed 32767 points.
    const FitSize size{static_cast<std::int16_t>(x.size()), m};
    FitBuffers buffers(size);
    // The four arrays are views into o and fill it directly. The four statistics are plain values
    // inside out, which is why they are copied back after the call.
    FitOutputs out{o.coef, o.coefErrors, o.fitted, o.resid, kUnset, kUnset, kUnset, kUnset};
    o.status = FitPolynomial(ConstDoubles(x.data()), ConstDoubles(y.data()), size, buffers.work(), out);
    o.stdError = out.stdError;
    o.rSquared = out.rSquared;
    o.corr = out.correlation;
    o.indicator = out.indicator;
    return o;
}

void ExpectNear(double actual, double expected, const std::string& what) {
    // The tolerance is absolute up to magnitude 1 and relative above it: an expected 0 allows
    // 1e-12, while the slope 1.2 / 5e-5 = 24000 allows 2.4e-8.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) ExpectNear(actual[i], expected[i], what + "[" + std::to_string(i) + "]");
}

struct FitCase {
    const char* label;
    std::vector<double> x, y;
    std::int16_t m;
    std::vector<double> coef, fitted, resid, coefErrors;
    double stdError, rSquared, corr, indicator;
};

TEST(FitPolynomial, FitsAndReportsTheStatistics) {
    TestHost host;
    ExportGuard guard;
    const double h = 5e-5;
    // For the straight line n = 4, sum x = 6 and sum x^2 = 14, so det = 4 * 14 - 6 * 6 = 20 and
    // W's diagonal is 14 / 20 and 4 / 20. The squared residuals sum to 0.8 over 4 - 2 degrees of
    // freedom, giving s^2 = 0.4 and errors sqrt(0.4 * 0.7) and sqrt(0.4 * 0.2). The ordinates vary
    // by 8 about their mean 3, so R2 = 1 - 0.8 / 8 = 0.9.
    FitCase cases[] = {
        // W's diagonal is 0.7 and 0.2; det = 20.
        {"straight line", {0, 1, 2, 3}, {1, 3, 3, 5}, 1, {1.2, 1.2}, {1.2, 2.4, 3.6, 4.8}, {0.2, -0.6, 0.6, -0.2},
         {std::sqrt(0.28), std::sqrt(0.08)}, std::sqrt(0.4), 0.9, std::sqrt(0.9), 0.0},
        {"exact parabola", {1, 2, 3, 4, 5}, {1, 4, 9, 16, 25}, 2, {0, 0, 1}, {1, 4, 9, 16, 25}, {0, 0, 0, 0, 0},
         {0, 0, 0}, 0, 1, 1, 0.0},
        // det = 20 h^2 = 5e-8 is below 1e-07: flagged, yet every output is computed.
        {"near-singular", {0, h, 2 * h, 3 * h}, {1, 3, 3, 5}, 1, {1.2, 1.2 / h}, {1.2, 2.4, 3.6, 4.8},
         {0.2, -0.6, 0.6, -0.2}, {std::sqrt(0.28), std::sqrt(0.08) / h}, std::sqrt(0.4), 0.9, std::sqrt(0.9), 1.0},
    };
    for (const FitCase& c : cases) {
        Outputs o = Fit(c.x, c.y, c.m);
        ASSERT_EQ(o.status, 1) << c.label;
        const std::string label = c.label;
        ExpectNear(o.coef, c.coef, label + " coef");
        ExpectNear(o.fitted, c.fitted, label + " fitted");
        ExpectNear(o.resid, c.resid, label + " resid");
        ExpectNear(o.coefErrors, c.coefErrors, label + " coefErrors");
        ExpectNear(o.stdError, c.stdError, label + " s");
        ExpectNear(o.rSquared, c.rSquared, label + " R2");
        ExpectNear(o.corr, c.corr, label + " corr");
        // The indicator is a flag of exactly 0 or 1, so no tolerance applies.
        EXPECT_EQ(o.indicator, c.indicator) << c.label;
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(FitPolynomial, ResidualsAreFittedMinusObservedBitForBit) {
    TestHost host;
    ExportGuard guard;
    Outputs o = Fit({0, 1, 2, 3}, {1, 3, 3, 5}, 1);
    ASSERT_EQ(o.status, 1);
    // The plain double sums in their stated order give these exact values.
    EXPECT_EQ(Bits(o.coef[0]), Bits(1.2000000000000004));
    EXPECT_EQ(Bits(o.coef[1]), Bits(1.1999999999999997));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Bits(o.resid[i]), Bits(o.fitted[i] - std::vector<double>{1, 3, 3, 5}[i]));
    // The last fitted value lies so near 5 that the subtraction is exact, and the rounding already
    // in the fitted value shows up whole.
    EXPECT_EQ(Bits(o.resid[3]), Bits(-0.20000000000000018));
    EXPECT_EQ(Bits(o.rSquared), Bits(0.9000000000000001));
}

TEST(FitPolynomial, TooFewPointsWritesOnlyTheIndicator) {
    TestHost host;
    ExportGuard guard;
    // Three points would determine the three coefficients but leave 3 - 3 = 0 degrees of freedom
    // for the error estimate, so they count as too few.
    for (std::size_t n : {0u, 1u, 2u, 3u}) {  // m = 2 needs at least 4 points
        std::vector<double> x(n, 1.5), y(n, 2.5);
        Outputs o = Fit(x, y, 2);
        // Too few points is a normal return, so a caller has to look at the indicator before using
        // any other output.
        EXPECT_EQ(o.status, 1) << n;
        EXPECT_EQ(o.indicator, 1.0) << n;
        for (double v : o.coef) EXPECT_EQ(v, kUnset);
        for (double v : o.fitted) EXPECT_EQ(v, kUnset);
        EXPECT_EQ(o.stdError, kUnset);
        EXPECT_EQ(o.rSquared, kUnset);
        EXPECT_EQ(o.corr, kUnset);
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(FitPolynomial, EqualOrdinatesLeaveRSquaredToTheArithmetic) {
    TestHost host;
    ExportGuard guard;
    // 0 / 0 for y = 2; a tiny error over a zero denominator for y = 0.1.
    Outputs exact = Fit({0, 1, 2, 3}, {2, 2, 2, 2}, 1);
    ASSERT_EQ(exact.status, 1);
    EXPECT_TRUE(std::isnan(exact.rSquared));
    // The square root of NaN or of minus infinity would be NaN. The expected +0 shows that the
    // correlation is not simply the root of R2 in these cases.
    EXPECT_EQ(Bits(exact.corr), Bits(0.0));
    Outputs tenth = Fit({0, 1, 2, 3}, {0.1, 0.1, 0.1, 0.1}, 1);
    ASSERT_EQ(tenth.status, 1);
    EXPECT_EQ(tenth.rSquared, -INFINITY);
    EXPECT_EQ(Bits(tenth.corr), Bits(0.0));
    // The flag depends on the x values, whose determinant is again 20, and not on y being
    // constant.
    EXPECT_EQ(exact.indicator, 0.0);
    EXPECT_TRUE(host.boxes.empty());
}

// With n points and degree m the counts are n * m powers, n * (m + 1) design values, (m + 1)^2 for
// each square matrix and m + 1 for the right side. Three points of degree 2 still ask for 3 * 2 =
// 6 powers, but for nothing else.
TEST(FitPolynomial, AsksForThePowerTableAlwaysAndTheFitsBlocksOnlyWithEnoughPoints) {
    struct Case {
        FitSize size;
        FitWorkCounts need;
    } cases[] = {
        // P (5 x 2), X (5 x 3), W and N (3 x 3), v.
        {{5, 2}, {10, 15, 9, 9, 3, true}},
        {{3, 2}, {6, 0, 0, 0, 0, false}},
        {{0, 1}, {0, 0, 0, 0, 0, false}},
    };
    for (const Case& c : cases) {
        const FitWorkCounts need = FitWorkSize(c.size);
        EXPECT_EQ(need.powers, c.need.powers) << c.size.points;
        EXPECT_EQ(need.design, c.need.design) << c.size.points;
        EXPECT_EQ(need.inverse, c.need.inverse) << c.size.points;
        EXPECT_EQ(need.normal, c.need.normal) << c.size.points;
        EXPECT_EQ(need.rhs, c.need.rhs) << c.size.points;
        EXPECT_EQ(need.fits, c.need.fits) << c.size.points;
    }
    // A power table short of the size: refused, nothing written.
    const std::vector<double> x{0, 1, 2, 3, 4}, y{1, 3, 3, 5, 4};
    FitBuffers buffers({5, 2});
    FitWork work = buffers.work();
    // Degree 2 with 5 points needs 10 powers, so this view is one short while the other blocks are
    // full size.
    work.powers = work.powers.first(9);
    std::vector<double> coef(3, kUnset), errors(3, kUnset), fitted(5, kUnset), resid(5, kUnset);
    FitOutputs out{coef, errors, fitted, resid, kUnset, kUnset, kUnset, kUnset};
    EXPECT_EQ(FitPolynomial(ConstDoubles(x.data()), ConstDoubles(y.data()), {5, 2}, work, out), 0);
    // Even the indicator stays unset, which separates a refusal from the case of too few points.
    EXPECT_EQ(out.indicator, kUnset);
    for (double v : fitted) EXPECT_EQ(v, kUnset);
}

}  // namespace
}  // namespace tarnex::testing
