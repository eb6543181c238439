// The tridiagonal system of a spline's interior curvatures and its solution.
#ifndef TARNEX_SPLINE_TRIDIAGONAL_H
#define TARNEX_SPLINE_TRIDIAGONAL_H

#include <cmath>
#include <cstddef>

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

// A multiplier not above this in magnitude drops the coupling of two rows.
constexpr double kCouplingThreshold = 1e-20;

// One elimination step: row, coupled to before by its lower entry, loses it.
// The multiplier replaces lower; one not above kCouplingThreshold in magnitude
// (or not a number, which fails the test too) leaves 0 there and the row's own
// diagonal and rhs as they were.
inline void EliminateRow(const TridiagonalRow& before, TridiagonalRow& row) {
    const double l = row.lower / before.diagonal;
    if (std::fabs(l) > kCouplingThreshold) {
        row.lower = l;
        row.diagonal -= l * before.upper;
        row.rhs -= l * before.rhs;
    } else {
        row.lower = 0.0;
    }
}

// One back-substitution step: the unknown of an eliminated row, given the one after it.
inline double BackSubstitute(const TridiagonalRow& row, double after) {
    return (row.rhs - row.upper * after) / row.diagonal;
}

// Solves rows[1..k] in place (k >= 1) by elimination without pivoting and back
// substitution, and writes c[1..k]. rows[0] and c[0] are neither read nor written.
void SolveTridiagonal(TridiagonalRow* rows, std::ptrdiff_t k, double* c);

}  // namespace tarnex

#endif
