// The spline table with the independent work moved into the two chains.
//
// Elimination and back substitution are chains: each row waits for a division
// on the row before. Done after one another, the passes that set up the
// equations and form the coefficients add their own divisions to that wait;
// done inside the chains, they fill it. Every value is formed from the same
// operands by the same operations as in FillSplineTable.

#include "spline/coefficients.h"

namespace tarnex {

void FillSplineTableInterleaved(ConstDoubles x, ConstDoubles y, std::ptrdiff_t m, Doubles result,
                                TridiagonalRow* rows, double* h, double* c) {
    // Set up each interior row, then eliminate it with the row before, as SolveTridiagonal would.
    // A divided difference serves two rows: the same quotient of the same differences. The row
    // before stays in registers, so the chain never waits on a store to be read back.
    h[0] = x.get(1) - x.get(0);
    const double firstSlope = (y.get(1) - y.get(0)) / h[0];
    double slope = firstSlope;
    TridiagonalRow before{};
    for (std::ptrdiff_t i = 1; i < m; ++i) {
        h[i] = x.get(i + 1) - x.get(i);
        const double next = (y.get(i + 1) - y.get(i)) / h[i];
        TridiagonalRow row{(h[i - 1] + h[i]) * 2.0, h[i], 3.0 * (next - slope), h[i - 1]};
        slope = next;
        if (i >= 2) EliminateRow(before, row);
        rows[i] = row;
        before = row;
    }

    // Back substitution; with each curvature known, the d of its interval and the a and c of its row.
    const std::ptrdiff_t K = m - 1;
    double last = 0.0;  // c[m - 1], the end curvature when there is no interior knot
    if (K >= 1) {
        double after = rows[K].rhs / rows[K].diagonal;
        c[K] = last = after;
        for (std::ptrdiff_t i = K - 1; i >= 1; --i) {
            const double ci = BackSubstitute(rows[i], after);
            c[i] = ci;
            result.put(4 * i + 3, (after - ci) / (3.0 * h[i]));
            after = ci;
        }
        result.put(3, (after - 0.0) / (3.0 * h[0]));
    }
    // The natural end: 0 - cp, kept as -cp so that cp = +0 gives -0.0.
    result.put(4 * K + 3, -last / (h[K] * 3.0));

    // The slopes: a recurrence from the first interval up.
    const double c1 = K >= 1 ? c[1] : 0.0;
    double bp = firstSlope - c1 * h[0] / 3.0, cp = 0.0;
    result.put(0, y.get(0));
    result.put(1, bp);
    result.put(2, 0.0);
    for (std::ptrdiff_t i = 1; i < m; ++i) {
        const double ci = c[i];
        bp = (ci + cp) * h[i - 1] + bp;
        result.put(4 * i, y.get(i));
        result.put(4 * i + 1, bp);
        result.put(4 * i + 2, ci);
        cp = ci;
    }
}

}  // namespace tarnex
