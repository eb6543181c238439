// The coefficient table of the natural cubic spline through n points.
#ifndef TARNEX_SPLINE_COEFFICIENTS_H
#define TARNEX_SPLINE_COEFFICIENTS_H

#include <cstdint>

#include "common/doubles.h"

namespace tarnex {

// The most points a spline can have: the row block of 32 bytes a point must fit a 16-bit size.
constexpr std::uint16_t kMaxSplinePoints = 2047;

// Writes the m = n - 1 rows a, b, c, d (4 * m doubles) of the natural cubic
// spline through (x[i], y[i]), i = 0..m, into result; 1 <= m < kMaxSplinePoints.
// Takes its three work blocks from ScratchPool and gives them back before it
// returns. Returns 1, or 0 when a block can't be had ("Out of memory" shown,
// nothing written). The data is not checked: equal or decreasing x
// values give what IEEE arithmetic gives.
std::int16_t SplineCoefficients(ConstDoubles x, ConstDoubles y, std::int16_t m, Doubles result);

}  // namespace tarnex

#endif
