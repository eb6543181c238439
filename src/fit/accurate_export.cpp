// tarnex_polycurvefit_accurate and its array form: POLYCURVEFIT's arguments,
// limits and layout over the double-double fit of accurate_fit.h.
#include <cstddef>
#include <iterator>

#include "fit/accurate_fit.h"
#include "fit/least_squares.h"
#include "fit/export_checks.h"
#include "frame/arrays.h"
#include "frame/frame.h"

using namespace tarnex;

namespace {

// The work doubles in one block: R's halves, the block's, the row's, the scales.
std::size_t WorkDoubles(std::size_t d) {
    // Every part but the scales comes twice, a high and a low half. With 32 rows to a block, d = 3
    // gives 2 * 10 + 2 * 128 + 2 * 8 + 3 = 295 doubles.
    const AccurateFitWorkCounts c = AccurateFitWorkSize(d);
    return 2 * c.triangle + 2 * c.block + 2 * c.row + c.scales;
}

// Cuts the block into the seven parts in the field order of AccurateFitWork, each starting where
// the last one ends. For d = 3 they start at 0, 10, 20, 148, 276, 284 and 292, and the three
// scales end at 295, so the sizes here and in WorkDoubles must change together.
AccurateFitWork CarveWork(double* block, std::size_t d) {
    const AccurateFitWorkCounts c = AccurateFitWorkSize(d);
    double* triangleLo = block + c.triangle;
    double* blockHi = triangleLo + c.triangle;
    double* blockLo = blockHi + c.block;
    double* rowHi = blockLo + c.block;
    double* rowLo = rowHi + c.row;
    return {block, triangleLo, blockHi, blockLo, rowHi, rowLo, rowLo + c.row};
}

}  // namespace

// The record form: it fits into contiguous scratch arrays, then spreads them over the columns and
// rows of the result. A rank-deficient fit still returns its numbers, with only the singular cell
// to tell.
extern "C" ValueArray* tarnex_polycurvefit_accurate(const ValueArray* x, const ValueArray* y, int16_t degree) {
    NumericalCall call;
    FitRecordInput input;
    if (!CheckFitRecords(x, y, degree, &input)) return nullptr;
    const ArrayView& xs = input.xs;
    const ArrayView& ys = input.ys;
    const std::uint32_t n = input.n, D = input.D, d = D + 1;

    ValueArray* result = AllocResultArray(tarnex_fit_rows(n, D), TARNEX_FIT_COLUMNS);
    if (result == nullptr) return nullptr;
    const Doubles cells = ViewArray(result).values;
    const auto statistic = [&](std::uint32_t row, double value) {
        cells.put(row * TARNEX_FIT_COLUMNS + TARNEX_FIT_STATISTICS_COLUMN, value);
    };
    // The standard error divides by n - d, so the fit needs at least one point more than it has
    // coefficients: a cubic has d = 4 and needs 5. With fewer, the singular flag is the only cell
    // written here.
    if (n <= d) {
        statistic(tarnex_fit_singular_row(D), 1.0);
        return call.finish(result);
    }

    // The outputs, then each half of R and of the block of rows on its own
    // (within a 16-bit block up to the largest degree the limits allow, 89:
    // 4186 and 2912 doubles), then the row and the scales.
    const AccurateFitWorkCounts need = AccurateFitWorkSize(d);
    ScratchBlock fitted, resid, coef, coefErrors, triangleHi, triangleLo, blockHi, blockLo, rest;
    const auto doubles = [](ScratchBlock& b, std::size_t count) {
        return b.takeDoubles(static_cast<std::uint32_t>(count));
    };
    if (!fitted.takeDoubles(n) || !resid.takeDoubles(n) || !coef.takeDoubles(d) || !coefErrors.takeDoubles(d) ||
        !doubles(triangleHi, need.triangle) || !doubles(triangleLo, need.triangle) || !doubles(blockHi, need.block) ||
        !doubles(blockLo, need.block) || !doubles(rest, 2 * need.row + need.scales))
        return nullptr;
    // One block serves three parts: the row's high half, its low half, then the d scales. Each
    // half is 2 * (d + 1) long because the fit keeps the coefficients in its first d + 1 entries
    // while it rebuilds design rows in the rest.
    double* row = rest.as<double>();
    const AccurateFitWork work{triangleHi.as<double>(), triangleLo.as<double>(), blockHi.as<double>(),
                               blockLo.as<double>(),    row,                     row + need.row,
                               row + 2 * need.row};
    AccurateFitOutputs out{Doubles(coef.as<double>()), Doubles(coefErrors.as<double>()),
                           Doubles(fitted.as<double>()), Doubles(resid.as<double>())};
    FitPolynomialAccurately(xs.values, ys.values, n, d, work, out);

    // The fit writes its outputs densely, while a result row holds several columns, hence the
    // copy. A residual is fitted minus y, not y minus fitted.
    for (std::uint32_t i = 0; i < n; ++i) {
        cells.put(i * TARNEX_FIT_COLUMNS + TARNEX_FIT_FITTED_COLUMN, out.fitted.get(i));
        cells.put(i * TARNEX_FIT_COLUMNS + TARNEX_FIT_RESIDUAL_COLUMN, out.residuals.get(i));
    }
    // Index k is the power of x, from the constant term up to x^D.
    for (std::uint32_t k = 0; k <= D; ++k) {
        statistic(tarnex_fit_coefficient_row(D, k), out.coefficients.get(k));
        statistic(tarnex_fit_error_row(D, k), out.errors.get(k));
    }
    statistic(tarnex_fit_std_error_row(D), out.stdError);
    statistic(tarnex_fit_r_squared_row(D), out.rSquared);
    statistic(tarnex_fit_correlation_row(D), out.correlation);
    statistic(tarnex_fit_singular_row(D), out.indicator);
    return call.finish(result);
}

// The bytes the array form needs. The size grows with the degree alone, as the fit folds the
// points into R a block of rows at a time; n only decides whether there is a fit at all.
extern "C" size_t tarnex_polycurvefit_accurate_work_bytes(size_t n, int degree) {
    if (degree < 1 || degree > TARNEX_ARRAY_MAX_DEGREE || n > TARNEX_ARRAY_MAX_SERIES) return 0;
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    // The 7 spare bytes leave room for an 8-byte aligned start wherever the buffer begins: d = 3
    // asks for 8 * 295 + 7 = 2367. Too few points give 0, since that path returns before taking
    // any work.
    return n > d ? 8 * WorkDoubles(d) + 7 : 0;
}

extern "C" tarnex_status tarnex_polycurvefit_accurate_array(const double* x, const double* y, size_t n, int degree,
                                                            double* coefficients, double* errors,
                                                            double* statistics, double* fitted, double* residuals,
                                                            void* work, size_t work_bytes) {
    const tarnex_status refused =
        CheckFitArrays("POLYCURVEFIT (accurate)", x, y, n, degree, coefficients, errors, statistics, fitted, residuals);
    if (refused != TARNEX_OK) return refused;
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    const bool fits = n > d;

    if (!fits)
        return FitNothing("POLYCURVEFIT (accurate)", n, degree, coefficients, errors, statistics, fitted, residuals);
    tarnex_status status = TARNEX_OK;
    // Must stay in scope until the fit is done: block points into the memory it hands out.
    ArrayWork memory(work, work_bytes);
    auto* block = static_cast<double*>(memory.take(8 * WorkDoubles(d), &status));
    if (block == nullptr) return status;
    // The caller's arrays are dense already, so the fit writes straight into them.
    AccurateFitOutputs out{Doubles(coefficients), Doubles(errors), Doubles(fitted), Doubles(residuals)};
    FitPolynomialAccurately(ConstDoubles(x), ConstDoubles(y), n, d, CarveWork(block, d), out);
    if (statistics != nullptr) {
        const Doubles s(statistics);
        s.put(TARNEX_ARRAY_FIT_STD_ERROR, out.stdError);
        s.put(TARNEX_ARRAY_FIT_R_SQUARED, out.rSquared);
        s.put(TARNEX_ARRAY_FIT_CORRELATION, out.correlation);
        s.put(TARNEX_ARRAY_FIT_SINGULAR, out.indicator);
    }
    // Tested last, so a degenerate fit has already filled the outputs. Equal x throughout is one
    // such case: column 1 of the design is then a multiple of column 0. A NaN on R's diagonal also
    // sets the indicator, as it fails the comparison with the tolerance.
    if (out.indicator != 0.0)
        return ArrayStatus(TARNEX_DEGENERATE,
                           "POLYCURVEFIT (accurate): the design is rank deficient at its own scale (a diagonal of R "
                           "at most n * 2^-52 times the largest), so the fit is not to be trusted");
    return ArrayOk();
}
