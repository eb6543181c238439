// POLYCURVEFIT on plain arrays: the record export's cells to the bit on what a
// record holds, a plain normal-equations fit on 100 000 points, the
// degenerate results and the refusals.
#include "support/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tarnex.h"

using tarnex::testing::Bits;
using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Fit {
    std::vector<double> coefficients, errors, statistics, fitted, residuals;
    tarnex_status status;
};

Fit ArrayFit(const std::vector<double>& x, const std::vector<double>& y, int degree, bool withWorkspace) {
    const std::size_t n = x.size(), d = static_cast<std::size_t>(degree) + 1;
    Fit f{std::vector<double>(d, 99.0),
          std::vector<double>(d, 99.0),
          std::vector<double>(TARNEX_ARRAY_FIT_STATISTICS, 99.0),
          std::vector<double>(n, 99.0),
          std::vector<double>(n, 99.0),
          TARNEX_OK};
    // A workspace of exactly the bytes asked for, starting at an odd address.
    std::vector<unsigned char> work(withWorkspace ? tarnex_polycurvefit_work_bytes(n, degree) + 1 : 0);
    f.status = tarnex_polycurvefit_array(
        x.data(), y.data(), n, degree, f.coefficients.data(), f.errors.data(), f.statistics.data(), f.fitted.data(),
        f.residuals.data(), withWorkspace ? work.data() + 1 : nullptr, withWorkspace ? work.size() - 1 : 0);
    return f;
}

// The record's cells in the array outputs' order.
Fit RecordFit(const std::vector<double>& x, const std::vector<double>& y, int degree) {
    const HostArray xs = HostArray::Column(x), ys = HostArray::Column(y);
    const ValueArray* r = POLYCURVEFIT(xs.get(), ys.get(), static_cast<int16_t>(degree));
    EXPECT_NE(r, nullptr);
    if (r == nullptr) return {};
    const tarnex::testing::Result cells = ReadResult(r);
    const auto D = static_cast<uint32_t>(degree);
    const auto stat = [&](uint32_t row) { return cells.at(row, TARNEX_FIT_STATISTICS_COLUMN); };
    Fit f{{}, {}, {}, {}, {}, TARNEX_OK};
    for (uint32_t k = 0; k <= D; ++k) {
        f.coefficients.push_back(stat(tarnex_fit_coefficient_row(D, k)));
        f.errors.push_back(stat(tarnex_fit_error_row(D, k)));
    }
    f.statistics = {stat(tarnex_fit_std_error_row(D)), stat(tarnex_fit_r_squared_row(D)),
                    stat(tarnex_fit_correlation_row(D)), stat(tarnex_fit_singular_row(D))};
    for (std::size_t i = 0; i < x.size(); ++i) {
        f.fitted.push_back(cells.at(i, TARNEX_FIT_FITTED_COLUMN));
        f.residuals.push_back(cells.at(i, TARNEX_FIT_RESIDUAL_COLUMN));
    }
    f.status = f.statistics[TARNEX_ARRAY_FIT_SINGULAR] == 1.0 ? TARNEX_DEGENERATE : TARNEX_OK;
    return f;
}

void ExpectSameBits(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(Bits(expected[i]), Bits(actual[i])) << what << " at " << i;
}

void ExpectSameFit(const Fit& expected, const Fit& actual, const std::string& what) {
    EXPECT_EQ(expected.status, actual.status) << what;
    ExpectSameBits(expected.coefficients, actual.coefficients, what + ": coefficients");
    ExpectSameBits(expected.errors, actual.errors, what + ": errors");
    ExpectSameBits(expected.statistics, actual.statistics, what + ": statistics");
    ExpectSameBits(expected.fitted, actual.fitted, what + ": fitted");
    ExpectSameBits(expected.residuals, actual.residuals, what + ": residuals");
}

// Noisy points of a cubic, the noise with rounding in every product.
std::pair<std::vector<double>, std::vector<double>> Noisy(std::size_t n, double from, double step) {
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = from + step * static_cast<double>(i);
        y[i] =
            0.5 - 1.25 * x[i] + 0.3 * x[i] * x[i] - 0.01 * x[i] * x[i] * x[i] + std::sin(7.1 * static_cast<double>(i));
    }
    return {x, y};
}

struct Case {
    const char* name;
    std::vector<double> x, y;
    int degree;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"a line", {1, 2, 3, 4, 5}, {2.1, 3.9, 6.2, 7.8, 10.1}, 1},
        {"a quadratic", {0, 1, 2, 3, 4, 5}, {1, 0.1, 1.2, 3.9, 9.1, 16}, 2},
        {"equal y", {1, 2, 3, 4}, {5, 5, 5, 5}, 1},
        {"equal x: singular", {2, 2, 2, 2, 2}, {1, 2, 3, 4, 5}, 2},
        {"nearly singular", {1, 1 + 1e-9, 1 + 2e-9, 1 + 3e-9}, {1, 2, 3, 4}, 2},
        {"as many points as coefficients", {1, 2, 3}, {1, 4, 9}, 2},
        {"fewer points than coefficients", {1, 2}, {1, 4}, 5},
        {"one point", {1}, {1}, 1},
        {"a degree far above the points", {1, 2, 3}, {3, 2, 1}, 1300},
        {"NaN in y", {1, 2, 3, 4}, {1, kNaN, 3, 4}, 1},
        {"NaN in x", {1, kNaN, 3, 4}, {1, 2, 3, 4}, 1},
        {"infinity", {1, 2, kInf, 4}, {1, 2, 3, 4}, 1},
        {"huge", {1e200, 2e200, 3e200, 4e200}, {1, 2, 3, 5}, 1},
        {"subnormal", {5e-324, 1e-323, 1.5e-323, 2e-323}, {1e-310, 2e-310, 4e-310, 3e-310}, 1},
        {"negative x, degree 5", {-3, -2.5, -2, -1.5, -1, -0.5, 0, 0.5}, {9, 6, 4, 2, 1, 0.3, 0, 0.2}, 5},
    };
    auto [x, y] = Noisy(2047, -10.0, 0.01);
    cases.push_back({"the record's most points for degree 3", x, y, 3});
    auto [x2, y2] = Noisy(200, 0.0, 0.05);
    cases.push_back({"200 points, degree 12", x2, y2, 12});
    // Up to degree 7 the sums and the fitted values are formed by kernels of their own: every
    // degree from 1 to 8, on an odd and an even count of points, and a NaN or an infinity that
    // falls in either lane of a pair.
    for (int degree = 1; degree <= 8; ++degree) {
        for (std::size_t n : {std::size_t{301}, std::size_t{302}}) {
            auto [xd, yd] = Noisy(n, -1.5, 0.01);
            cases.push_back({"degree by degree", xd, yd, degree});
        }
    }
    for (std::size_t at : {std::size_t{40}, std::size_t{41}}) {
        auto [xn, yn] = Noisy(101, -1.5, 0.03);
        xn[at] = kNaN;
        cases.push_back({"NaN in x, degree 3", xn, yn, 3});
        auto [xi, yi] = Noisy(101, -1.5, 0.03);
        yi[at] = -kInf;
        cases.push_back({"infinity in y, degree 4", xi, yi, 4});
    }
    return cases;
}

TEST(FitArrays, GiveTheRecordCells) {
    for (const Case& c : Cases())
        for (bool withWorkspace : {false, true})
            ExpectSameFit(RecordFit(c.x, c.y, c.degree), ArrayFit(c.x, c.y, c.degree, withWorkspace), c.name);
}

TEST(FitArrays, OutputsNotWantedLeaveTheOthersAsTheyAre) {
    const auto [x, y] = Noisy(50, 1.0, 0.2);
    const Fit all = ArrayFit(x, y, 3, false);
    std::vector<double> coefficients(4), residuals(50);
    ASSERT_EQ(tarnex_polycurvefit_array(x.data(), y.data(), 50, 3, coefficients.data(), nullptr, nullptr, nullptr,
                                        residuals.data(), nullptr, 0),
              TARNEX_OK);
    ExpectSameBits(all.coefficients, coefficients, "coefficients");
    ExpectSameBits(all.residuals, residuals, "residuals");
}

double Root(double v) { return v > 0.0 ? std::sqrt(v) : 0.0; }

// The fit read plainly off its definition: the design matrix stored, N = X^T X
// entry by entry and v = X^T y, each a sum over the points from 0.0; Gauss-Jordan
// with full pivoting; then the statistics.
Fit PlainFit(const std::vector<double>& x, const std::vector<double>& y, int degree) {
    const std::size_t n = x.size(), d = static_cast<std::size_t>(degree) + 1;
    std::vector<double> X(n * d);
    for (std::size_t i = 0; i < n; ++i) {
        X[i * d] = 1.0;
        X[i * d + 1] = x[i];
        for (std::size_t k = 2; k < d; ++k) X[i * d + k] = x[i] * X[i * d + k - 1];
    }
    std::vector<double> W(d * d), b(d);
    for (std::size_t i = 0; i < d; ++i) {
        for (std::size_t j = 0; j < d; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < n; ++k) sum += X[k * d + j] * X[k * d + i];
            W[i * d + j] = sum;
        }
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k) sum += y[k] * X[k * d + i];
        b[i] = sum;
    }
    std::vector<bool> used(d, false);
    std::vector<std::pair<std::size_t, std::size_t>> log;
    double det = 1.0;
    for (std::size_t step = 0; step < d; ++step) {
        double best = 0.0;
        std::size_t r = 0, c = 0;
        for (std::size_t j = 0; j < d; ++j)
            for (std::size_t k = 0; k < d; ++k)
                if (!used[j] && !used[k] && std::fabs(W[j * d + k]) > best) {
                    best = std::fabs(W[j * d + k]);
                    r = j;
                    c = k;
                }
        used[c] = true;
        log.emplace_back(r, c);
        if (r != c) {
            det = -det;
            for (std::size_t l = 0; l < d; ++l) std::swap(W[r * d + l], W[c * d + l]);
            std::swap(b[r], b[c]);
        }
        const double p = W[c * d + c];
        det = std::min(det * p, 1e100);
        W[c * d + c] = 1.0;
        for (std::size_t l = 0; l < d; ++l) W[c * d + l] /= p;
        b[c] /= p;
        for (std::size_t k = 0; k < d; ++k) {
            if (k == c) continue;
            const double f = W[k * d + c];
            W[k * d + c] = 0.0;
            for (std::size_t l = 0; l < d; ++l) W[k * d + l] -= W[c * d + l] * f;
            b[k] -= b[c] * f;
        }
    }
    for (std::size_t i = d; i-- > 0;)
        for (std::size_t k = 0; k < d; ++k) std::swap(W[k * d + log[i].first], W[k * d + log[i].second]);

    Fit f{b, std::vector<double>(d), {}, std::vector<double>(n), std::vector<double>(n), TARNEX_OK};
    double sse = 0.0, sy = 0.0, syy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double estimate = 0.0;
        for (std::size_t j = 0; j < d; ++j) estimate += b[j] * X[i * d + j];
        f.fitted[i] = estimate;
        f.residuals[i] = estimate - y[i];
        sse += f.residuals[i] * f.residuals[i];
        sy += y[i];
        syy += y[i] * y[i];
    }
    const double s = Root(sse / static_cast<double>(n - d));
    for (std::size_t j = 0; j < d; ++j) f.errors[j] = s * Root(std::fabs(W[j * d + j]));
    const double r2 = 1.0 - sse / (syy - sy * sy / static_cast<double>(n));
    f.statistics = {s, r2, Root(r2), det >= 1e-07 ? 0.0 : 1.0};
    f.status = det >= 1e-07 ? TARNEX_OK : TARNEX_DEGENERATE;
    return f;
}

TEST(FitArrays, HundredThousandPointsAreThePlainNormalEquations) {
    const auto [x, y] = Noisy(100000, -5.0, 1e-4);
    for (int degree : {1, 3}) {
        const Fit plain = PlainFit(x, y, degree);
        EXPECT_EQ(plain.statistics[TARNEX_ARRAY_FIT_SINGULAR], 0.0);
        ExpectSameFit(plain, ArrayFit(x, y, degree, degree == 3), "degree " + std::to_string(degree));
    }
}

TEST(FitArrays, TooFewPointsAreTheDefinedZeros) {
    const std::vector<double> x = {1, 2, 3}, y = {4, 5, 7};
    for (int degree : {2, 3, 40000}) {
        const Fit f = ArrayFit(x, y, degree, false);
        EXPECT_EQ(f.status, TARNEX_DEGENERATE) << degree;
        EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_DEGENERATE);
        for (const auto* v : {&f.coefficients, &f.errors, &f.fitted, &f.residuals})
            EXPECT_EQ(std::count(v->begin(), v->end(), 0.0), static_cast<std::ptrdiff_t>(v->size())) << degree;
        EXPECT_EQ(f.statistics, (std::vector<double>{0.0, 0.0, 0.0, 1.0})) << degree;
        EXPECT_EQ(tarnex_polycurvefit_work_bytes(3, degree), 0u);
    }
}

TEST(FitArrays, RefusalsWriteNothingAndSayWhy) {
    const auto [x, y] = Noisy(20, 0.0, 1.0);
    std::vector<double> out(40, 99.0);
    double* o = out.data();
    std::vector<unsigned char> small(tarnex_polycurvefit_work_bytes(20, 2) - 8);
    struct Refusal {
        const char* name;
        tarnex_status status;
        int32_t reason;
        std::function<tarnex_status()> call;
    };
    const double* xp = x.data();
    const double* yp = y.data();
    const Refusal cases[] = {
        {"x NULL", TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [&] {
             return tarnex_polycurvefit_array(nullptr, yp, 20, 2, o, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
         }},
        {"degree 0", TARNEX_ERROR_RANGE, TARNEX_REASON_OUT_OF_RANGE,
         [&] { return tarnex_polycurvefit_array(xp, yp, 20, 0, o, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {"a degree above the largest fitted", TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [&] {
             return tarnex_polycurvefit_array(xp, yp, TARNEX_ARRAY_MAX_DEGREE + 3, TARNEX_ARRAY_MAX_DEGREE + 1, o,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, 0);
         }},
        {"too many points", TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [&] {
             return tarnex_polycurvefit_array(xp, yp, TARNEX_ARRAY_MAX_SERIES + 1, 2, o, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, 0);
         }},
        {"fitted over y", TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [&] {
             return tarnex_polycurvefit_array(xp, yp, 20, 2, o, nullptr, nullptr, const_cast<double*>(yp) + 19, nullptr,
                                              nullptr, 0);
         }},
        {"errors over the coefficients", TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [&] { return tarnex_polycurvefit_array(xp, yp, 20, 2, o, o + 2, nullptr, nullptr, nullptr, nullptr, 0); }},
        {"a short workspace", TARNEX_ERROR_WORKSPACE, TARNEX_REASON_WORKSPACE,
         [&] {
             return tarnex_polycurvefit_array(xp, yp, 20, 2, o, nullptr, nullptr, nullptr, nullptr, small.data(),
                                              small.size());
         }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
        char text[128];
        EXPECT_EQ(tarnex_last_reason(text, sizeof text), c.reason);
        EXPECT_NE(std::strlen(text), 0u);
        EXPECT_EQ(std::count(out.begin(), out.end(), 99.0), 40);
    }
}

}  // namespace
