// CUBICSPLINES and CALCSPLINE: the coefficient table of a natural cubic spline, and its value at a point.
#include <cstdint>

#include "frame/frame.h"
#include "spline/coefficients.h"
#include "spline/evaluate.h"

using namespace tarnex;

extern "C" ValueArray* TARNEX_CALL CUBICSPLINES(const ValueArray* x, const ValueArray* y) {
    ExportGuard guard;
    if (x == nullptr || y == nullptr) return nullptr;
    const ArrayView xs = ViewArray(x);
    const ArrayView ys = ViewArray(y);
    const std::uint16_t n = xs.rows;
    // A table needs one interval, and the row block must fit a 16-bit size.
    if (n < 2 || n > kMaxSplinePoints) return nullptr;
    if (xs.count() < n || ys.count() < n) return nullptr;

    ValueArray* result = AllocResultArray(n - 1u, 4);
    if (result == nullptr) return nullptr;
    if (SplineCoefficients(xs.values, ys.values, static_cast<std::int16_t>(n - 1), ViewArray(result).values) == 0)
        return nullptr;
    return result;
}

extern "C" ValueArray* TARNEX_CALL CALCSPLINE(const ValueArray* knots, const ValueArray* coefficients,
                                              const double* t) {
    ExportGuard guard;
    if (knots == nullptr || coefficients == nullptr || t == nullptr) return nullptr;
    ValueArray* result = AllocResultArray(1, 1);
    if (result == nullptr) return nullptr;

    const ArrayView k = ViewArray(knots);
    const ArrayView table = ViewArray(coefficients);
    if (k.rows < 2 || k.count() < k.rows) return nullptr;
    const std::uint32_t m = k.rows - 1u;
    // The interval count is a signed 16-bit number; a larger one would index before the arrays.
    if (m > INT16_MAX || table.count() < 4 * m) return nullptr;
    if (EvaluateSpline(k.values, table.values, static_cast<std::int16_t>(m), t, ViewArray(result).values) == 0)
        return nullptr;
    return result;
}
