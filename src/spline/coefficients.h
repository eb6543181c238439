// The coefficient table of the natural cubic spline through n points.
#ifndef TARNEX_SPLINE_COEFFICIENTS_H
#define TARNEX_SPLINE_COEFFICIENTS_H

#include <cstdint>

#include "common/doubles.h"
#include "spline/tridiagonal.h"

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

// The table of SplineCoefficients from its work blocks (m + 1 rows, widths and
// curvatures), step after step: the widths, the equations, SolveTridiagonal,
// then the coefficients row by row: the straightforward form, which the tests
// hold the next to.
void FillSplineTable(ConstDoubles x, ConstDoubles y, std::int16_t m, Doubles result, TridiagonalRow* rows, double* h,
                     double* c);

// FillSplineTable's table bit for bit, with the equations set up inside the
// elimination and the coefficients formed inside the back substitution. What
// it leaves in the work blocks may differ.
void FillSplineTableInterleaved(ConstDoubles x, ConstDoubles y, std::int16_t m, Doubles result, TridiagonalRow* rows,
                                double* h, double* c);

}  // namespace tarnex

#endif
