// The value of a spline, given its knots and coefficient table, at one abscissa.
#ifndef TARNEX_SPLINE_EVALUATE_H
#define TARNEX_SPLINE_EVALUATE_H

#include <cstdint>

#include "common/doubles.h"

namespace tarnex {

// Writes into result[0] the value at *t of the spline with knots[0..m] and the
// table's rows a, b, c, d (4 * m doubles), m >= 1. The interval is the first of
// 0..m-2 with knots[i] <= t < knots[i+1]; every other t (outside, on the last
// knot, not a number) takes the last interval's cubic. t may be unaligned.
// Returns 1, or 0 when the 32-byte work block can't be had ("Out of memory" shown).
std::int16_t EvaluateSpline(ConstDoubles knots, ConstDoubles table, std::int16_t m, const double* t, Doubles result);

}  // namespace tarnex

#endif
