// CUBICSPLINES's table as the library defines it, step after step: the
// widths, the equations, their solution, then the coefficients row by row.
// The shipped form (coefficients_interleaved.cpp) is held to it bit for bit.
#include "spline/coefficients.h"

namespace tarnex {

void FillSplineTable(ConstDoubles x, ConstDoubles y, std::ptrdiff_t m, Doubles result, TridiagonalRow* rows, double* h,
                     double* c) {
    for (std::ptrdiff_t i = 0; i < m; ++i) h[i] = x.get(i + 1) - x.get(i);
    // One equation per interior knot; the end curvatures are 0, so their terms vanish.
    for (std::ptrdiff_t i = 1; i < m; ++i) {
        rows[i].rhs = 3.0 * ((y.get(i + 1) - y.get(i)) / h[i] - (y.get(i) - y.get(i - 1)) / h[i - 1]);
        rows[i].diagonal = (h[i - 1] + h[i]) * 2.0;
        rows[i].lower = h[i - 1];
        rows[i].upper = h[i];
    }
    if (m >= 2) SolveTridiagonal(rows, m - 1, c);

    const double c1 = m >= 2 ? c[1] : 0.0;
    result.put(0, y.get(0));
    result.put(1, (y.get(1) - y.get(0)) / h[0] - c1 * h[0] / 3.0);
    result.put(2, 0.0);
    double cp = 0.0, bp = result.get(1), hp = h[0];
    // Later slopes come only from this recurrence, never from the divided differences.
    for (std::ptrdiff_t i = 1; i < m; ++i) {
        const double ci = c[i];
        const double b = (ci + cp) * hp + bp;
        result.put(4 * i, y.get(i));
        result.put(4 * i + 1, b);
        result.put(4 * i + 2, ci);
        result.put(4 * (i - 1) + 3, (ci - cp) / (3.0 * hp));
        cp = ci;
        bp = b;
        hp = h[i];
    }
    // The natural end: 0 - cp, kept as -cp so that cp = +0 gives -0.0.
    result.put(4 * (m - 1) + 3, -cp / (hp * 3.0));
}

}  // namespace tarnex
