// POLYCURVEFIT: a least-squares polynomial of degree D through (x, y), laid out
// in three columns: fitted values, residuals, and coefficients over their
// errors and the fit statistics.
#include <algorithm>

#include "fit/least_squares.h"
#include "frame/frame.h"

using namespace tarnex;

namespace {

// A ScratchPool block of count doubles; count * 8 fits 16 bits once the result array exists.
double* AllocDoubles(std::uint32_t count) {
    return static_cast<double*>(ScratchAlloc(static_cast<std::uint16_t>(count * 8)));
}

}  // namespace

extern "C" ValueArray* TARNEX_CALL POLYCURVEFIT(const ValueArray* x, const ValueArray* y, int16_t degree) {
    NumericalCall call;
    if (x == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "x is NULL");
    if (y == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "y is NULL");
    // The fit's power table needs a first power.
    if (degree < 1) return Refuse(TARNEX_REASON_OUT_OF_RANGE, "the degree must be at least 1, not %d", degree);
    const ArrayView xs = ViewArray(x);
    const ArrayView ys = ViewArray(y);
    const std::uint32_t n = xs.longerSide();
    const auto D = static_cast<std::uint32_t>(degree);
    const std::uint32_t d = D + 1;
    // Never read past either array, and keep the fit's blocks within 16 bits.
    if (xs.count() < n)
        return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "x is %u x %u: no values along one side", unsigned{xs.rows},
                      unsigned{xs.columns});
    if (ys.count() < n)
        return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "y holds %u values; x gives %u points", ys.count(), n);
    if (n * d > kMaxFitValues)
        return Refuse(TARNEX_REASON_TOO_LARGE, "n (D + 1) = %u values exceed the %u a work block holds", n * d,
                      kMaxFitValues);

    // Up to 2 * 32767 + 6 rows here; AllocResultArray refuses more than kMaxValues values,
    // which also keeps the coefficient blocks within 16 bits.
    const std::uint32_t rows = std::max(2 * D + 6, n);
    ValueArray* result = AllocResultArray(rows, 3);
    if (result == nullptr) return nullptr;
    const Doubles cells = ViewArray(result).values;

    double* fitted = AllocDoubles(n);
    if (fitted == nullptr) return nullptr;
    double* resid = AllocDoubles(n);
    if (resid == nullptr) {
        ScratchFree(fitted);
        return nullptr;
    }
    double* coef = AllocDoubles(d);
    if (coef == nullptr) {
        ScratchFree(resid);
        ScratchFree(fitted);
        return nullptr;
    }
    double* coefErrors = AllocDoubles(d);
    if (coefErrors == nullptr) {
        ScratchFree(coef);
        ScratchFree(resid);
        ScratchFree(fitted);
        return nullptr;
    }

    double stdError = 0.0, rSquared = 0.0, corr = 0.0, indicator = 0.0;
    const std::int16_t ok =
        FitPolynomial(xs.values, ys.values, static_cast<std::int16_t>(n), degree, coef, fitted, resid, &stdError,
                      coefErrors, &rSquared, &corr, &indicator);
    if (ok == 1) {
        cells.put((2 * D + 5) * 3 + 2, indicator);
        // With too few points the fit wrote nothing else: the other cells keep their 0.0.
        if (n > d) {
            cells.put((2 * D + 2) * 3 + 2, stdError);
            cells.put((2 * D + 3) * 3 + 2, rSquared);
            cells.put((2 * D + 4) * 3 + 2, corr);
            for (std::uint32_t i = 0; i < n; ++i) {
                cells.put(i * 3, fitted[i]);
                cells.put(i * 3 + 1, resid[i]);
                if (i <= D) {
                    cells.put(i * 3 + 2, coef[i]);
                    cells.put((D + 1 + i) * 3 + 2, coefErrors[i]);
                }
            }
        }
    }
    ScratchFree(coefErrors);
    ScratchFree(coef);
    ScratchFree(resid);
    ScratchFree(fitted);
    return call.finish(ok == 1 ? result : nullptr);
}
