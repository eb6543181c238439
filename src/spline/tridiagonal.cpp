#include "spline/tridiagonal.h"

#include <cmath>

namespace tarnex {

void SolveTridiagonal(TridiagonalRow* rows, std::int16_t k, double* c) {
    for (int i = 1; i < k; ++i) {
        TridiagonalRow& next = rows[i + 1];
        const double l = next.lower / rows[i].diagonal;
        // Written so that a NaN multiplier fails the test and drops the coupling too.
        if (std::fabs(l) > 1e-20) {
            next.lower = l;
            next.diagonal -= l * rows[i].upper;
            next.rhs -= l * rows[i].rhs;
        } else {
            next.lower = 0.0;
        }
    }
    c[k] = rows[k].rhs / rows[k].diagonal;
    for (int i = k - 1; i >= 1; --i) c[i] = (rows[i].rhs - rows[i].upper * c[i + 1]) / rows[i].diagonal;
}

}  // namespace tarnex
