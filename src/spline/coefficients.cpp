/*
 * Checks that each of the three work blocks holds m + 1 entries, then has
 * FillSplineTableInterleaved build the table; a short block returns 0 with result untouched.
 */
#include "spline/coefficients.h"

namespace tarnex {

std::int16_t SplineCoefficients(ConstDoubles x, ConstDoubles y, std::ptrdiff_t m, const SplineWork& work,
                                Doubles result) {
    const std::size_t points = static_cast<std::size_t>(m) + 1;
    if (work.rows.size() < points || work.widths.size() < points || work.curvatures.size() < points) return 0;
    FillSplineTableInterleaved(x, y, m, result, work.rows.data(), work.widths.data(), work.curvatures.data());
    return 1;
}

}  // namespace tarnex
