// POLYCURVEFIT on plain arrays: series past the record's, any degree, any
// outputs left out. The accurate fit's target is this one with TARNEX_FUZZ_ACCURATE.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

#ifdef TARNEX_FUZZ_ACCURATE
#define TARNEX_FUZZ_FIT_ARRAY tarnex_polycurvefit_accurate_array
#define TARNEX_FUZZ_FIT_WORK_BYTES tarnex_polycurvefit_accurate_work_bytes
#define TARNEX_FUZZ_FIT_RECORD tarnex_polycurvefit_accurate
#else
#define TARNEX_FUZZ_FIT_ARRAY tarnex_polycurvefit_array
#define TARNEX_FUZZ_FIT_WORK_BYTES tarnex_polycurvefit_work_bytes
#define TARNEX_FUZZ_FIT_RECORD POLYCURVEFIT
#endif

namespace {

struct Outputs {
    std::vector<double> coefficients, errors, statistics, fitted, residuals;
    std::uint8_t wanted = 0x1F;  // one bit an output, in the order above

    Outputs(std::size_t n, std::size_t d, std::uint8_t want)
        : coefficients(d, kSentinel), errors(d, kSentinel), statistics(TARNEX_ARRAY_FIT_STATISTICS, kSentinel),
          fitted(n, kSentinel), residuals(n, kSentinel), wanted(want) {}
    double* at(std::vector<double>& v, int bit) { return (wanted >> bit & 1) != 0 ? v.data() : nullptr; }
    tarnex_status fit(const std::vector<double>& x, const std::vector<double>& y, int degree, void* work,
                      std::size_t bytes) {
        return TARNEX_FUZZ_FIT_ARRAY(x.data(), y.data(), x.size(), degree, at(coefficients, 0), at(errors, 1),
                                         at(statistics, 2), at(fitted, 3), at(residuals, 4), work, bytes);
    }
    void requireUntouched() const {
        for (const auto* v : {&coefficients, &errors, &statistics, &fitted, &residuals}) RequireUntouched(*v, "an output");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    std::vector<double> x = Series(in);
    const int degree = in.degree();
    const std::uint8_t want = in.byte();
    // A high degree on few points: the time grows as n D^2.
    if (degree > 10) x.resize(std::min<std::size_t>(x.size(), 8 * (static_cast<std::size_t>(degree) + 1)));
    const std::size_t n = x.size();
    const std::vector<double> drawn = Series(in);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = drawn.empty() ? 1.0 : drawn[i % drawn.size()];

    const std::size_t d = degree < 1 ? 1 : static_cast<std::size_t>(degree) + 1;
    Outputs out(n, d, static_cast<std::uint8_t>(want | 0x04));  // the statistics always: they say which fit it was
    const tarnex_status s = out.fit(x, y, degree, nullptr, 0);
    RequireKnownStatus(s);
    const bool fits = n > d;
    if (degree < 1 || (fits && degree > TARNEX_ARRAY_MAX_DEGREE)) {
        Require(s == (degree < 1 ? TARNEX_ERROR_RANGE : TARNEX_ERROR_TOO_LARGE), "a degree out of range was taken");
        out.requireUntouched();
        return 0;
    }
    const double singular = out.statistics[TARNEX_ARRAY_FIT_SINGULAR];
    Require(singular == 0.0 || singular == 1.0, "the singular indicator is not 0 or 1");
    Require(s == (singular == 1.0 ? TARNEX_DEGENERATE : TARNEX_OK), "the status does not follow the indicator");
    if (!fits) {
        Require(s == TARNEX_DEGENERATE, "too few points gave a fit");
        for (std::size_t k = 0; k < TARNEX_ARRAY_FIT_SINGULAR; ++k)
            Require(BitsOf(out.statistics[k]) == 0, "too few points left a statistic not 0");
    }

    // A workspace one byte in and every output: the same bits; one byte short: refused.
    const std::size_t workBytes = TARNEX_FUZZ_FIT_WORK_BYTES(n, degree);
    std::vector<unsigned char> work(workBytes + 1);
    Outputs all(n, d, 0x1F);
    Require(all.fit(x, y, degree, work.data() + 1, workBytes) == s, "another status with its workspace");
    const auto same = [&](const std::vector<double>& a, const std::vector<double>& b, int bit, const char* what) {
        if ((out.wanted >> bit & 1) != 0) RequireSameBits(a.data(), b.data(), a.size(), what);
    };
    same(out.coefficients, all.coefficients, 0, "the coefficients with a workspace");
    same(out.errors, all.errors, 1, "the errors with a workspace");
    same(out.statistics, all.statistics, 2, "the statistics with a workspace");
    same(out.fitted, all.fitted, 3, "the fitted values with a workspace");
    same(out.residuals, all.residuals, 4, "the residuals with a workspace");
    if (workBytes > 0) {
        Outputs refused(n, d, 0x1F);
        Require(refused.fit(x, y, degree, work.data() + 1, workBytes - 1) == TARNEX_ERROR_WORKSPACE,
                "a short workspace was taken");
        refused.requireUntouched();
    }
#ifndef TARNEX_FUZZ_ACCURATE
    // Each residual is its fitted value minus the observed one.
    for (std::size_t i = 0; i < n; ++i) {
        const double e = all.fitted[i] - y[i];
        Require(BitsOf(all.residuals[i]) == BitsOf(e) || (!fits && BitsOf(all.residuals[i]) == 0),
                "a residual is not fitted minus observed");
    }
#else
    // Each residual is fitted minus observed, rounded once from the unrounded
    // fit: within a unit in the last place of the larger of the two.
    for (std::size_t i = 0; fits && i < n; ++i) {
        const double f = all.fitted[i], e = f - y[i], r = all.residuals[i];
        if (!std::isfinite(f) || !std::isfinite(y[i]) || !std::isfinite(e) || !std::isfinite(r)) continue;
        const double larger = std::max(std::fabs(f), std::fabs(y[i]));
        // Below the normal range a value keeps fewer digits the smaller it is, and the fit's
        // power-of-two scaling rounds the two there at different places.
        if (larger < DBL_MIN) continue;
        if (!(std::fabs(r - e) <= 2 * (std::nextafter(larger, INFINITY) - larger)))
            std::fprintf(stderr, "point %zu of %zu, degree %d: fitted %.17g, observed %.17g, residual %.17g\n", i, n,
                         degree, f, y[i], r);
        Require(std::fabs(r - e) <= 2 * (std::nextafter(larger, INFINITY) - larger),
                "a residual is not fitted minus observed");
    }
#endif

    // What the record holds: its export's cells (a column of no rows is one point long to it).
    const auto D = static_cast<std::uint32_t>(degree);
    if (n == 0 || n * d > TARNEX_MAX_VALUES || 3u * tarnex_fit_rows(static_cast<std::uint32_t>(n), D) > TARNEX_MAX_VALUES)
        return 0;
    HostRecord xs = ColumnOf(x.data(), n), ys = ColumnOf(y.data(), n);
    std::vector<double> r;
    Require(CallRecord([&] {
                ValueArray* xr = xs.fresh();
                return TARNEX_FUZZ_FIT_RECORD(xr, ys.fresh(), static_cast<std::int16_t>(degree));
            },
                       r),
            "the record export refused what the array form took");
    const auto cell = [&](std::uint32_t row, int column) { return r[std::size_t{row} * TARNEX_FIT_COLUMNS + column]; };
    for (std::uint32_t i = 0; i < n; ++i) {
        const double f = cell(i, TARNEX_FIT_FITTED_COLUMN), e = cell(i, TARNEX_FIT_RESIDUAL_COLUMN);
        RequireSameBits(&f, &all.fitted[i], 1, "the record's fitted value");
        RequireSameBits(&e, &all.residuals[i], 1, "the record's residual");
    }
    for (std::uint32_t k = 0; k <= D; ++k) {
        const double c = cell(tarnex_fit_coefficient_row(D, k), TARNEX_FIT_STATISTICS_COLUMN);
        const double e = cell(tarnex_fit_error_row(D, k), TARNEX_FIT_STATISTICS_COLUMN);
        RequireSameBits(&c, &all.coefficients[k], 1, "the record's coefficient");
        RequireSameBits(&e, &all.errors[k], 1, "the record's standard error");
    }
    const double stats[TARNEX_ARRAY_FIT_STATISTICS] = {
        cell(tarnex_fit_std_error_row(D), TARNEX_FIT_STATISTICS_COLUMN),
        cell(tarnex_fit_r_squared_row(D), TARNEX_FIT_STATISTICS_COLUMN),
        cell(tarnex_fit_correlation_row(D), TARNEX_FIT_STATISTICS_COLUMN),
        cell(tarnex_fit_singular_row(D), TARNEX_FIT_STATISTICS_COLUMN)};
    RequireSameBits(stats, all.statistics.data(), TARNEX_ARRAY_FIT_STATISTICS, "the record's statistics");
    return 0;
}
