// The value of a spline, given its knots and coefficient table, at one abscissa.
#ifndef TARNEX_SPLINE_EVALUATE_H
#define TARNEX_SPLINE_EVALUATE_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/doubles.h"

namespace tarnex {

// The work memory of EvaluateSpline: the interval's four coefficients.
constexpr std::uint32_t kSplineEvaluationWork = 4;

// Writes into result[0] the value at t of the spline with knots[0..m] and the
// table's rows a, b, c, d (4 * m doubles), m >= 1, the interval's row copied
// into work. The interval is the first of 0..m-2 with knots[i] <= t <
// knots[i+1]; every other t (outside, on the last knot, not a number) takes the
// last interval's cubic. Returns 1, or 0 when work holds fewer than
// kSplineEvaluationWork doubles (nothing written).
std::int16_t EvaluateSpline(ConstDoubles knots, ConstDoubles table, std::ptrdiff_t m, double t, std::span<double> work,
                            Doubles result);

// EvaluateSpline at each of ts[0..count-1], the values into result[0..count-1],
// the interval's row copied into work for each. Where the knots ascend (no
// NaN, none below the one before), the half-open intervals are disjoint, so
// the one holding t is found by bisection; any other knots are scanned as
// EvaluateSpline scans them. The same interval either way, so every value has
// the bits of EvaluateSpline's. FastPath::kSplineBisection pinned to
// kFallback scans even ascending knots. Returns 1, or 0 as EvaluateSpline does.
std::int16_t EvaluateSplineMany(ConstDoubles knots, ConstDoubles table, std::ptrdiff_t m, ConstDoubles ts,
                                std::size_t count, std::span<double> work, Doubles result);

}  // namespace tarnex

#endif
