// tarnex_polycurvefit_accurate and its array form: the digits kept on the NIST
// polynomial datasets against their certified values (nist/certified.json, as
// NIST publishes them), POLYCURVEFIT's refusals, the array form's bits, and the
// rank test at the design's own scale.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fit/nist_data.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One dataset's certified values, read from certified.json: its object by name,
// then each field by key (the file's layout, not a general JSON reader).
struct Certified {
    int degree = 0;
    std::vector<double> coefficients, errors;
    double stdError = 0, rSquared = 0;
};
Certified ReadCertified(const std::string& json, const std::string& name) {
    Certified c;
    const std::size_t object = json.find("\"" + name + "\": {");
    if (object == std::string::npos) return c;
    const auto at = [&](const char* key) { return json.find(std::string("\"") + key + "\":", object); };
    const auto number = [&](const char* key) { return std::strtod(json.c_str() + at(key) + std::strlen(key) + 3, nullptr); };
    const auto list = [&](const char* key) {
        std::vector<double> values;
        const char* p = json.c_str() + json.find('[', at(key)) + 1;
        while (*p != ']') {
            char* end = nullptr;
            values.push_back(std::strtod(p, &end));
            p = end;
            while (*p == ',' || *p == ' ') ++p;
        }
        return values;
    };
    c.degree = static_cast<int>(number("degree"));
    c.coefficients = list("coefficients");
    c.errors = list("coefficient_sd");
    c.stdError = number("residual_sd");
    c.rSquared = number("r_squared");
    return c;
}


// A fit's named outputs, from either form.
struct Fit {
    std::vector<double> coefficients, errors, fitted, residuals;
    double statistics[TARNEX_ARRAY_FIT_STATISTICS] = {};
};
Fit FromRecord(const Result& r, std::size_t n, int D) {
    Fit f;
    for (std::size_t i = 0; i < n; ++i) {
        f.fitted.push_back(r.at(i, TARNEX_FIT_FITTED_COLUMN));
        f.residuals.push_back(r.at(i, TARNEX_FIT_RESIDUAL_COLUMN));
    }
    const auto D32 = static_cast<std::uint32_t>(D);
    for (std::uint32_t k = 0; k <= D32; ++k) {
        f.coefficients.push_back(r.at(tarnex_fit_coefficient_row(D32, k), TARNEX_FIT_STATISTICS_COLUMN));
        f.errors.push_back(r.at(tarnex_fit_error_row(D32, k), TARNEX_FIT_STATISTICS_COLUMN));
    }
    f.statistics[TARNEX_ARRAY_FIT_STD_ERROR] = r.at(tarnex_fit_std_error_row(D32), TARNEX_FIT_STATISTICS_COLUMN);
    f.statistics[TARNEX_ARRAY_FIT_R_SQUARED] = r.at(tarnex_fit_r_squared_row(D32), TARNEX_FIT_STATISTICS_COLUMN);
    f.statistics[TARNEX_ARRAY_FIT_CORRELATION] = r.at(tarnex_fit_correlation_row(D32), TARNEX_FIT_STATISTICS_COLUMN);
    f.statistics[TARNEX_ARRAY_FIT_SINGULAR] = r.at(tarnex_fit_singular_row(D32), TARNEX_FIT_STATISTICS_COLUMN);
    return f;
}
Fit FromArrays(const std::vector<double>& x, const std::vector<double>& y, int D, tarnex_status& status,
               void* work = nullptr, std::size_t workBytes = 0) {
    Fit f;
    const std::size_t n = x.size(), d = static_cast<std::size_t>(D) + 1;
    f.coefficients.resize(d);
    f.errors.resize(d);
    f.fitted.resize(n);
    f.residuals.resize(n);
    status = tarnex_polycurvefit_accurate_array(x.data(), y.data(), n, D, f.coefficients.data(), f.errors.data(),
                                                f.statistics, f.fitted.data(), f.residuals.data(), work, workBytes);
    return f;
}

void ExpectSameBits(const Fit& a, const Fit& b, const std::string& label) {
    const auto same = [&](const std::vector<double>& u, const std::vector<double>& v, const char* what) {
        ASSERT_EQ(u.size(), v.size()) << label << " " << what;
        for (std::size_t i = 0; i < u.size(); ++i) EXPECT_EQ(Bits(u[i]), Bits(v[i])) << label << " " << what << " " << i;
    };
    same(a.coefficients, b.coefficients, "coefficients");
    same(a.errors, b.errors, "errors");
    same(a.fitted, b.fitted, "fitted");
    same(a.residuals, b.residuals, "residuals");
    for (int k = 0; k < TARNEX_ARRAY_FIT_STATISTICS; ++k)
        EXPECT_EQ(Bits(a.statistics[k]), Bits(b.statistics[k])) << label << " statistic " << k;
}

TEST(AccurateFit, KeepsTwelveDigitsOfEveryCertifiedValueOnTheNistDatasets) {
    TestHost host;
    const std::string json = ReadFile(std::string(TARNEX_NIST_DATA) + "/certified.json");
    ASSERT_FALSE(json.empty());
    for (const char* name : {"Norris", "Pontius", "Filip", "Wampler1", "Wampler2", "Wampler3", "Wampler4", "Wampler5"}) {
        SCOPED_TRACE(name);
        const Certified c = ReadCertified(json, name);
        const Points p = ReadPoints(name);
        ASSERT_FALSE(p.x.empty());
        ASSERT_EQ(c.coefficients.size(), static_cast<std::size_t>(c.degree) + 1);
        ASSERT_EQ(c.errors.size(), c.coefficients.size());
        HostArray x = HostArray::Column(p.x), y = HostArray::Column(p.y);
        const ValueArray* result = tarnex_polycurvefit_accurate(x.get(), y.get(), static_cast<std::int16_t>(c.degree));
        ASSERT_NE(result, nullptr);
        const Fit f = FromRecord(ReadResult(result), p.x.size(), c.degree);
        for (int k = 0; k <= c.degree; ++k) {
            EXPECT_GE(Digits(f.coefficients[k], c.coefficients[k]), 12.0) << "c" << k;
            EXPECT_GE(Digits(f.errors[k], c.errors[k]), 12.0) << "error of c" << k;
        }
        EXPECT_GE(Digits(f.statistics[TARNEX_ARRAY_FIT_STD_ERROR], c.stdError), 12.0) << "s";
        EXPECT_GE(Digits(f.statistics[TARNEX_ARRAY_FIT_R_SQUARED], c.rSquared), 12.0) << "R2";
        EXPECT_EQ(f.statistics[TARNEX_ARRAY_FIT_SINGULAR], 0.0) << "indicator";

        tarnex_status status = TARNEX_ERROR_NULL;
        ExpectSameBits(FromArrays(p.x, p.y, c.degree, status), f, "array form");
        EXPECT_EQ(status, TARNEX_OK);
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(AccurateFit, RefusesWhatPolyCurveFitRefusesWithTheSameReason) {
    TestHost host;
    HostArray x = HostArray::Column({0, 1, 2, 3}), y = HostArray::Column({1, 3, 3, 5});
    HostArray shortY = HostArray::Column({1, 3, 3}), hollowX(4, 0, {});
    HostArray x4096 = HostArray::Column(std::vector<double>(4096, 1.0));
    HostArray x2731 = HostArray::Column(std::vector<double>(2731, 1.0));
    struct Case {
        const char* label;
        const ValueArray* x;
        const ValueArray* y;
        std::int16_t degree;
    } cases[] = {
        {"degree 0", x.get(), y.get(), 0},
        {"null x", nullptr, y.get(), 1},
        {"null y", x.get(), nullptr, 1},
        {"y holds fewer than n values", x.get(), shortY.get(), 1},
        {"x with a zero-sized dimension", hollowX.get(), y.get(), 1},
        {"4096 points of degree 1: 8192 design values", x4096.get(), x4096.get(), 1},
        {"2731 points: a result too large", x2731.get(), x2731.get(), 1},
        {"degree 1363: a result too large", x.get(), y.get(), 1363},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        char defined[200], accurate[200];
        EXPECT_EQ(POLYCURVEFIT(c.x, c.y, c.degree), nullptr);
        const std::int32_t definedReason = tarnex_last_reason(defined, sizeof defined);
        EXPECT_EQ(tarnex_polycurvefit_accurate(c.x, c.y, c.degree), nullptr);
        EXPECT_EQ(tarnex_last_reason(accurate, sizeof accurate), definedReason);
        EXPECT_STREQ(accurate, defined);
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(AccurateFit, TheArrayFormRefusesAsTheDefinedOneAndWritesNothing) {
    std::vector<double> x(20), y(20);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i) / 4;
        y[i] = std::sin(x[i]);
    }
    const double* xp = x.data();
    const double* yp = y.data();
    std::vector<double> out(40, 99.0);
    double* o = out.data();
    std::vector<unsigned char> small(tarnex_polycurvefit_accurate_work_bytes(20, 2) - 8);
    using Fitter = tarnex_status (*)(const double*, const double*, size_t, int, double*, double*, double*, double*,
                                     double*, void*, size_t);
    const std::function<tarnex_status(Fitter)> cases[] = {
        [&](Fitter f) { return f(nullptr, yp, 20, 2, o, nullptr, nullptr, nullptr, nullptr, nullptr, 0); },
        [&](Fitter f) { return f(xp, nullptr, 20, 2, o, nullptr, nullptr, nullptr, nullptr, nullptr, 0); },
        [&](Fitter f) { return f(xp, yp, 20, 0, o, nullptr, nullptr, nullptr, nullptr, nullptr, 0); },
        [&](Fitter f) {
            return f(xp, yp, TARNEX_ARRAY_MAX_DEGREE + 3, TARNEX_ARRAY_MAX_DEGREE + 1, o, nullptr, nullptr, nullptr,
                     nullptr, nullptr, 0);
        },
        [&](Fitter f) {
            return f(xp, yp, TARNEX_ARRAY_MAX_SERIES + 1, 2, o, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        },
        [&](Fitter f) {
            return f(xp, yp, 20, 2, o, nullptr, nullptr, const_cast<double*>(yp) + 19, nullptr, nullptr, 0);
        },
        [&](Fitter f) { return f(xp, yp, 20, 2, o, o + 2, nullptr, nullptr, nullptr, nullptr, 0); },
        // The accurate fit's own workspace, one short: the defined fit's is larger still.
        [&](Fitter f) {
            return f(xp, yp, 20, 2, o, nullptr, nullptr, nullptr, nullptr, small.data(),
                     f == tarnex_polycurvefit_array ? 8 : small.size());
        },
    };
    int index = 0;
    for (const auto& call : cases) {
        SCOPED_TRACE(index++);
        const tarnex_status defined = call(tarnex_polycurvefit_array);
        const std::int32_t definedReason = tarnex_last_reason(nullptr, 0);
        EXPECT_LT(defined, 0);
        EXPECT_EQ(call(tarnex_polycurvefit_accurate_array), defined);
        EXPECT_EQ(tarnex_last_reason(nullptr, 0), definedReason);
        EXPECT_EQ(std::count(out.begin(), out.end(), 99.0), 40);
    }
}

// Inputs the record takes: the array form gives its cells, with or without a
// workspace (at any alignment), and an output left out changes no other.
TEST(AccurateFit, TheArrayFormGivesTheRecordsBits) {
    TestHost host;
    struct Case {
        const char* label;
        std::vector<double> x, y;
        int degree;
    };
    std::vector<double> wx, wy;
    for (int i = 0; i < 300; ++i) {
        wx.push_back(-9 + 6.0 * i / 299);
        wy.push_back(0.85 + 0.05 * std::sin(0.37 * i));
    }
    const Case cases[] = {
        {"line through four points", {0, 1, 2, 3}, {1, 3, 3, 5}, 1},
        {"300 points on [-9, -3], degree 10: ten blocks and a part", wx, wy, 10},
        {"three points, degree 2: too few", {1, 2, 3}, {1, 4, 9}, 2},
        {"all x equal: rank deficient", {2, 2, 2, 2}, {1, 3, 3, 5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HostArray x = HostArray::Column(c.x), y = HostArray::Column(c.y);
        const Fit record = FromRecord(ReadResult(tarnex_polycurvefit_accurate(x.get(), y.get(),
                                                                               static_cast<std::int16_t>(c.degree))),
                                      c.x.size(), c.degree);
        tarnex_status malloced = TARNEX_ERROR_NULL, given = TARNEX_ERROR_NULL;
        ExpectSameBits(FromArrays(c.x, c.y, c.degree, malloced), record, "work from malloc");
        const std::size_t bytes = tarnex_polycurvefit_accurate_work_bytes(c.x.size(), c.degree);
        std::vector<unsigned char> work(bytes + 3);
        ExpectSameBits(FromArrays(c.x, c.y, c.degree, given, work.data() + 3, bytes), record, "a workspace");
        EXPECT_EQ(given, malloced);
        EXPECT_EQ(malloced, record.statistics[TARNEX_ARRAY_FIT_SINGULAR] != 0.0 ? TARNEX_DEGENERATE : TARNEX_OK);

        std::vector<double> alone(c.x.size());
        EXPECT_EQ(tarnex_polycurvefit_accurate_array(c.x.data(), c.y.data(), c.x.size(), c.degree, nullptr, nullptr,
                                                     nullptr, nullptr, alone.data(), nullptr, 0),
                  malloced);
        for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(Bits(alone[i]), Bits(record.residuals[i])) << i;
    }
    EXPECT_TRUE(host.boxes.empty());
}

// The indicator looks at R after the columns are scaled: a design dependent to
// within rounding is flagged whatever its units, a sound one in any units is not
// (where POLYCURVEFIT's absolute determinant test flags x in thousandths).
TEST(AccurateFit, FlagsRankDeficiencyAtTheDesignsOwnScale) {
    TestHost host;
    const std::vector<double> y{1, 3, 2, 5, 4, 6};
    struct Case {
        const char* label;
        std::vector<double> x;
        int degree;
        double indicator;
    } cases[] = {
        {"all x equal", {2, 2, 2, 2, 2, 2}, 1, 1.0},
        {"all x zero", {0, 0, 0, 0, 0, 0}, 2, 1.0},
        {"x = +-1 at degree 2: x^2 is the constant column", {-1, 1, -1, 1, -1, 1}, 2, 1.0},
        {"x = +-3 at degree 3: x^3 is 9 x", {-3, 3, -3, 3, 3, -3}, 3, 1.0},
        {"two distinct x at degree 2", {1, 2, 1, 2, 1, 2}, 2, 1.0},
        {"x in units", {1, 2, 3, 4, 5, 6}, 2, 0.0},
        {"x in thousandths", {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3}, 2, 0.0},
        {"x in millions", {1e6, 2e6, 3e6, 4e6, 5e6, 6e6}, 2, 0.0},
        {"x near 1e-150: the squares scaled before they underflow", {1e-150, 2e-150, 3e-150, 4e-150, 5e-150, 6e-150},
         2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HostArray x = HostArray::Column(c.x), yr = HostArray::Column(y);
        const Result r = ReadResult(tarnex_polycurvefit_accurate(x.get(), yr.get(), static_cast<std::int16_t>(c.degree)));
        const auto D = static_cast<std::uint32_t>(c.degree);
        EXPECT_EQ(r.at(tarnex_fit_singular_row(D), TARNEX_FIT_STATISTICS_COLUMN), c.indicator);
    }
    // POLYCURVEFIT's determinant in thousandths is about 1e-16: flagged there.
    HostArray milli = HostArray::Column(cases[6].x), yr = HostArray::Column(y);
    EXPECT_EQ(ReadResult(POLYCURVEFIT(milli.get(), yr.get(), 2)).at(tarnex_fit_singular_row(2), 2), 1.0);
    EXPECT_TRUE(host.boxes.empty());
}

// x and y are scaled by powers of two before the fit, so scaling either by one
// scales the results by it exactly: the coefficient of x^k by 2^(b - a k) for x
// times 2^a and y times 2^b, bit for bit.
TEST(AccurateFit, ScalingByAPowerOfTwoScalesTheResultsExactly) {
    std::vector<double> x, y;
    for (int i = 0; i < 50; ++i) {
        x.push_back(-3.0 + 0.13 * i);
        y.push_back(std::cos(x.back()) + 0.01 * (i % 7));
    }
    const int D = 4;
    tarnex_status s = TARNEX_ERROR_NULL;
    const Fit base = FromArrays(x, y, D, s);
    ASSERT_EQ(s, TARNEX_OK);
    for (const int a : {-600, -3, 5, 200}) {
        for (const int b : {-700, 0, 9, 500}) {
            SCOPED_TRACE(::testing::Message() << "x times 2^" << a << ", y times 2^" << b);
            std::vector<double> xs(x), ys(y);
            for (double& v : xs) v = std::ldexp(v, a);
            for (double& v : ys) v = std::ldexp(v, b);
            const Fit f = FromArrays(xs, ys, D, s);
            ASSERT_EQ(s, TARNEX_OK);
            for (int k = 0; k <= D; ++k) {
                EXPECT_EQ(Bits(f.coefficients[k]), Bits(std::ldexp(base.coefficients[k], b - a * k))) << "c" << k;
                EXPECT_EQ(Bits(f.errors[k]), Bits(std::ldexp(base.errors[k], b - a * k))) << "error of c" << k;
            }
            for (std::size_t i = 0; i < x.size(); ++i)
                EXPECT_EQ(Bits(f.residuals[i]), Bits(std::ldexp(base.residuals[i], b))) << "residual " << i;
            EXPECT_EQ(Bits(f.statistics[TARNEX_ARRAY_FIT_STD_ERROR]),
                      Bits(std::ldexp(base.statistics[TARNEX_ARRAY_FIT_STD_ERROR], b)));
            EXPECT_EQ(Bits(f.statistics[TARNEX_ARRAY_FIT_R_SQUARED]), Bits(base.statistics[TARNEX_ARRAY_FIT_R_SQUARED]));
        }
    }
}

}  // namespace
}  // namespace tarnex::testing
