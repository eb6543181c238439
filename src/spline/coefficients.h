// The coefficient table of the natural cubic spline through n points.
#ifndef TARNEX_SPLINE_COEFFICIENTS_H
#define TARNEX_SPLINE_COEFFICIENTS_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/doubles.h"
#include "spline/tridiagonal.h"

namespace tarnex {

// The most points CUBICSPLINES takes: its row block of 32 bytes a point must fit a 16-bit size.
// The routines below count in ptrdiff_t and take any number.
constexpr std::size_t kMaxSplinePoints = 2047;

// The spline's work memory for n points: the equations, the interval widths and
// the curvatures, n of each.
struct SplineWork {
    std::span<TridiagonalRow> rows;
    std::span<double> widths;
    std::span<double> curvatures;
};
// The bytes of each of SplineWork's blocks for n points, in order.
struct SplineWorkBytes {
    std::size_t rows, widths, curvatures;
};
constexpr SplineWorkBytes SplineWorkSize(std::size_t points) {
    return {sizeof(TridiagonalRow) * points, 8 * points, 8 * points};
}

// Writes the m = n - 1 rows a, b, c, d (4 * m doubles) of the natural cubic
// spline through (x[i], y[i]), i = 0..m, into result; m >= 1.
// Returns 1, or 0 when the work holds fewer than n entries a block (nothing
// written). The data is not checked: equal or decreasing x values give what
// IEEE arithmetic gives.
std::int16_t SplineCoefficients(ConstDoubles x, ConstDoubles y, std::ptrdiff_t m, const SplineWork& work,
                                Doubles result);

// The table of SplineCoefficients from its work blocks (m + 1 rows, widths and
// curvatures), step after step: the widths, the equations, SolveTridiagonal,
// then the coefficients row by row: the table as the library defines it, which
// the tests hold the shipped form below to.
void FillSplineTable(ConstDoubles x, ConstDoubles y, std::ptrdiff_t m, Doubles result, TridiagonalRow* rows, double* h,
                     double* c);

// FillSplineTable's table bit for bit, with the equations set up inside the
// elimination and the coefficients formed inside the back substitution. What
// it leaves in the work blocks may differ.
void FillSplineTableInterleaved(ConstDoubles x, ConstDoubles y, std::ptrdiff_t m, Doubles result,
                                TridiagonalRow* rows, double* h, double* c);

}  // namespace tarnex

#endif
