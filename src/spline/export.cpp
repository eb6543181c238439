// CUBICSPLINES, CALCSPLINE and tarnex_calcspline_many: the coefficient table of a natural cubic spline,
// and its value at a point or at many.
#include <cstdint>

#include "frame/frame.h"
#include "spline/coefficients.h"
#include "spline/evaluate.h"

using namespace tarnex;

extern "C" ValueArray* TARNEX_CALL CUBICSPLINES(const ValueArray* x, const ValueArray* y) {
    NumericalCall call;
    if (x == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "x is NULL");
    if (y == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "y is NULL");
    const ArrayView xs = ViewArray(x);
    const ArrayView ys = ViewArray(y);
    const std::uint16_t n = xs.rows;
    // A table needs one interval, and the row block must fit a 16-bit size.
    if (n < 2) return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "x has %u rows: a spline needs at least 2 points", unsigned{n});
    if (n > kMaxSplinePoints)
        return Refuse(TARNEX_REASON_TOO_LARGE, "x has %u rows: a spline takes at most %u points", unsigned{n},
                      unsigned{kMaxSplinePoints});
    if (xs.count() < n)
        return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "x is %u x %u: no values in its rows", unsigned{xs.rows},
                      unsigned{xs.columns});
    if (ys.count() < n)
        return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "y holds %u values; x gives %u points", ys.count(), unsigned{n});

    ValueArray* result = AllocResultArray(n - 1u, 4);
    if (result == nullptr) return nullptr;
    // The equations, the widths and the curvatures, in this order, as hosts see them taken.
    const SplineWorkBytes size = SplineWorkSize(n);
    ScratchBlock rows, widths, curvatures;
    if (!rows.take(static_cast<std::uint16_t>(size.rows)) || !widths.take(static_cast<std::uint16_t>(size.widths)) ||
        !curvatures.take(static_cast<std::uint16_t>(size.curvatures)))
        return nullptr;
    const SplineWork work{rows.span<TridiagonalRow>(n), widths.span<double>(n), curvatures.span<double>(n)};
    if (SplineCoefficients(xs.values, ys.values, std::ptrdiff_t{n} - 1, work, ViewArray(result).values) == 0)
        return nullptr;
    return call.finish(result);
}

namespace {

// CALCSPLINE's checks of the knots and the table: the interval count, or -1 after a refusal.
int IntervalCount(const ArrayView& k, const ArrayView& table) {
    if (k.rows < 2) {
        Refuse(TARNEX_REASON_TOO_FEW_VALUES, "knots have %u rows: a spline needs at least 2 knots", unsigned{k.rows});
        return -1;
    }
    if (k.count() < k.rows) {
        Refuse(TARNEX_REASON_TOO_FEW_VALUES, "knots are %u x %u: no values in their rows", unsigned{k.rows},
               unsigned{k.columns});
        return -1;
    }
    const std::uint32_t m = k.rows - 1u;
    // The interval count is a signed 16-bit number; a larger one would index before the arrays.
    if (m > INT16_MAX) {
        Refuse(TARNEX_REASON_TOO_LARGE, "knots have %u rows: a spline takes at most %u knots", unsigned{k.rows},
               INT16_MAX + 1u);
        return -1;
    }
    if (table.count() < 4 * m) {
        Refuse(TARNEX_REASON_TOO_FEW_VALUES, "the table holds %u values; %u knots need 4 x %u", table.count(),
               unsigned{k.rows}, m);
        return -1;
    }
    return static_cast<int>(m);
}

// Both evaluations refuse a NULL argument alike: true, with its reason, for the first one.
bool RefuseNullSplineArgument(const void* knots, const void* coefficients, const void* t) {
    if (knots == nullptr)
        Refuse(TARNEX_REASON_NULL_ARGUMENT, "knots is NULL");
    else if (coefficients == nullptr)
        Refuse(TARNEX_REASON_NULL_ARGUMENT, "the coefficient table is NULL");
    else if (t == nullptr)
        Refuse(TARNEX_REASON_NULL_ARGUMENT, "t is NULL");
    else
        return false;
    return true;
}

}  // namespace

extern "C" ValueArray* TARNEX_CALL CALCSPLINE(const ValueArray* knots, const ValueArray* coefficients,
                                              const double* t) {
    NumericalCall call;
    if (RefuseNullSplineArgument(knots, coefficients, t)) return nullptr;
    ValueArray* result = AllocResultArray(1, 1);
    if (result == nullptr) return nullptr;

    const ArrayView k = ViewArray(knots), table = ViewArray(coefficients);
    const int m = IntervalCount(k, table);
    if (m < 0) return nullptr;
    // t may lie unaligned in the host's memory.
    const double at = ConstDoubles(t).get(0);
    // The interval's row in a block of its own, as hosts see it taken (the out-of-memory tests pin it).
    ScratchBlock work;
    if (!work.take(kSplineEvaluationWork * sizeof(double))) return nullptr;
    if (EvaluateSpline(k.values, table.values, m, at,
                       work.span<double>(kSplineEvaluationWork), ViewArray(result).values) == 0)
        return nullptr;
    return call.finish(result);
}

extern "C" ValueArray* tarnex_calcspline_many(const ValueArray* knots, const ValueArray* coefficients,
                                              const ValueArray* t) {
    NumericalCall call;
    if (RefuseNullSplineArgument(knots, coefficients, t)) return nullptr;
    const ArrayView ts = ViewArray(t);
    ValueArray* result = AllocResultArray(ts.rows, ts.columns);
    if (result == nullptr) return nullptr;

    const ArrayView k = ViewArray(knots), table = ViewArray(coefficients);
    const int m = IntervalCount(k, table);
    if (m < 0) return nullptr;
    // One row block for every t, as CALCSPLINE takes it for one.
    ScratchBlock work;
    if (!work.take(kSplineEvaluationWork * sizeof(double))) return nullptr;
    if (EvaluateSplineMany(k.values, table.values, m, ts.values, ts.count(),
                           work.span<double>(kSplineEvaluationWork), ViewArray(result).values) == 0)
        return nullptr;
    return call.finish(result);
}
