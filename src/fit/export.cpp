// POLYCURVEFIT: a least-squares polynomial of degree D through (x, y), laid out
// in three columns: fitted values, residuals, and coefficients over their
// errors and the fit statistics.
#include "fit/least_squares.h"
#include "fit/export_checks.h"
#include "frame/frame.h"

using namespace tarnex;

extern "C" ValueArray* TARNEX_CALL POLYCURVEFIT(const ValueArray* x, const ValueArray* y, int16_t degree) {
    NumericalCall call;
    FitRecordInput input;
    if (!CheckFitRecords(x, y, degree, &input)) return nullptr;
    const ArrayView& xs = input.xs;
    const ArrayView& ys = input.ys;
    const std::uint32_t n = input.n, D = input.D, d = D + 1;

    // Up to 2 * 32767 + 6 rows here; AllocResultArray refuses more than kMaxValues values,
    // which also keeps the coefficient blocks within 16 bits.
    ValueArray* result = AllocResultArray(tarnex_fit_rows(n, D), TARNEX_FIT_COLUMNS);
    if (result == nullptr) return nullptr;
    const Doubles cells = ViewArray(result).values;

    // The blocks in the order hosts see them taken (the out-of-memory tests pin
    // it): the outputs, the power table, then the fit's and the solver's. Each
    // count * 8 fits 16 bits once the result array exists.
    const FitSize size{static_cast<std::int16_t>(n), degree};
    const FitWorkCounts need = FitWorkSize(size);
    const GaussJordanWorkBytes solve = GaussJordanWorkSize(static_cast<std::int16_t>(d));
    ScratchBlock fitted, resid, coef, coefErrors, powers, design, inverse, normal, rhs, log, used;
    if (!fitted.takeDoubles(n) || !resid.takeDoubles(n) || !coef.takeDoubles(d) || !coefErrors.takeDoubles(d) ||
        !powers.takeDoubles(need.powers))
        return nullptr;
    if (need.fits && (!design.takeDoubles(need.design) || !inverse.takeDoubles(need.inverse) ||
                      !normal.takeDoubles(need.normal) || !rhs.takeDoubles(need.rhs) ||
                      !log.take(static_cast<std::uint16_t>(solve.log)) ||
                      !used.take(static_cast<std::uint16_t>(solve.used))))
        return nullptr;

    const FitWork work{powers.span<double>(need.powers),  design.span<double>(need.design),
                       inverse.span<double>(need.inverse), normal.span<double>(need.normal),
                       rhs.span<double>(need.rhs),         {log.span<PivotEntry>(d), used.span<std::uint8_t>(d)}};
    FitOutputs out{coef.span<double>(d), coefErrors.span<double>(d), fitted.span<double>(n), resid.span<double>(n)};
    if (FitPolynomial(xs.values, ys.values, size, work, out) != 1) return nullptr;

    const auto statistic = [&](std::uint32_t row, double value) {
        cells.put(row * TARNEX_FIT_COLUMNS + TARNEX_FIT_STATISTICS_COLUMN, value);
    };
    statistic(tarnex_fit_singular_row(D), out.indicator);
    // With too few points the fit wrote nothing else: the other cells keep their 0.0.
    if (n > d) {
        statistic(tarnex_fit_std_error_row(D), out.stdError);
        statistic(tarnex_fit_r_squared_row(D), out.rSquared);
        statistic(tarnex_fit_correlation_row(D), out.correlation);
        for (std::uint32_t i = 0; i < n; ++i) {
            cells.put(i * TARNEX_FIT_COLUMNS + TARNEX_FIT_FITTED_COLUMN, out.fitted[i]);
            cells.put(i * TARNEX_FIT_COLUMNS + TARNEX_FIT_RESIDUAL_COLUMN, out.residuals[i]);
            if (i <= D) {
                statistic(tarnex_fit_coefficient_row(D, i), out.coefficients[i]);
                statistic(tarnex_fit_error_row(D, i), out.errors[i]);
            }
        }
    }
    return call.finish(result);
}
