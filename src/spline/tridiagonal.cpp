/*
 * Eliminates downward through the rows, then solves upward from the last.
 */
#include "spline/tridiagonal.h"

namespace tarnex {

void SolveTridiagonal(TridiagonalRow* rows, std::ptrdiff_t k, double* c) {
    for (std::ptrdiff_t i = 1; i < k; ++i) EliminateRow(rows[i], rows[i + 1]);
    // Row k's upper goes unread, which takes c[k + 1] as 0.
    c[k] = rows[k].rhs / rows[k].diagonal;
    for (std::ptrdiff_t i = k - 1; i >= 1; --i) c[i] = BackSubstitute(rows[i], c[i + 1]);
}

}  // namespace tarnex
