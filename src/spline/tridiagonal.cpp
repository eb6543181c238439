/*
 * Sweeps down the rows eliminating, takes c[k] from the last row alone, then substitutes back up
 * to c[1].
 */
#include "spline/tridiagonal.h"

namespace tarnex {

void SolveTridiagonal(TridiagonalRow* rows, std::int16_t k, double* c) {
    for (int i = 1; i < k; ++i) EliminateRow(rows[i], rows[i + 1]);
    c[k] = rows[k].rhs / rows[k].diagonal;
    for (int i = k - 1; i >= 1; --i) c[i] = BackSubstitute(rows[i], c[i + 1]);
}

}  // namespace tarnex
