// The tridiagonal system of a spline's interior curvatures and its solution.
#ifndef TARNEX_SPLINE_TRIDIAGONAL_H
#define TARNEX_SPLINE_TRIDIAGONAL_H

#include <cstdint>

namespace tarnex {

// One equation of the system: lower * c[i-1] + diagonal * c[i] + upper * c[i+1] = rhs.
// The field order is the row block's layout.
struct TridiagonalRow {
    double diagonal;
    double upper;
    double rhs;
    double lower;  // after elimination: the row's multiplier, or 0 where the coupling was dropped
};
static_assert(sizeof(TridiagonalRow) == 32, "the row block takes 32 bytes a point");

// Solves rows[1..k] in place (k >= 1) by elimination without pivoting and back
// substitution, and writes c[1..k]. A multiplier not above 1e-20 in magnitude
// (or not a number) drops the coupling: that row keeps its own diagonal and rhs.
// rows[0] and c[0] are neither read nor written.
void SolveTridiagonal(TridiagonalRow* rows, std::int16_t k, double* c);

}  // namespace tarnex

#endif
