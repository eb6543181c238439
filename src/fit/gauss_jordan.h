// Gauss-Jordan elimination with full pivoting: solution, inverse and determinant
// of one square system in a single pass.
#ifndef TARNEX_FIT_GAUSS_JORDAN_H
#define TARNEX_FIT_GAUSS_JORDAN_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnex {

// The largest order whose pivot log (4 bytes a row) fits a work block.
constexpr std::int16_t kMaxSolveOrder = 16383;

// One elimination step's pivot position: the row where it was found, and its column.
template <typename Index>
struct PivotAt {
    Index row;
    Index column;
};
// POLYCURVEFIT's log, 4 bytes a row; the array form's, of any order.
using PivotEntry = PivotAt<std::int16_t>;
using WidePivotEntry = PivotAt<std::ptrdiff_t>;
static_assert(sizeof(PivotEntry) == 4);

// The solver's work memory for order n: a pivot log of n entries, then n column flags.
template <typename Entry>
struct GaussJordanWorkOf {
    std::span<Entry> log;
    std::span<std::uint8_t> used;
};
using GaussJordanWork = GaussJordanWorkOf<PivotEntry>;
using WideGaussJordanWork = GaussJordanWorkOf<WidePivotEntry>;
struct GaussJordanWorkBytes {
    std::uint32_t log, used;
};
constexpr GaussJordanWorkBytes GaussJordanWorkSize(std::int16_t n) {
    return {static_cast<std::uint32_t>(sizeof(PivotEntry)) * static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n)};
}

// Solves A x = b for the n x n row-major matrix A (read only). b is reduced in
// place and ends equal to x; W (n x n, the caller's) receives A's inverse; det
// receives the determinant, limited to 1e100 on the positive side after every
// step. When a step finds no pivot (every remaining entry 0 or not a number),
// det becomes 0.0 and the remaining steps are skipped; x and W still get what
// the finished steps left, so the caller sees a singular matrix.
// Returns 1 when the system was processed; 0 when n lies outside 1 ...
// kMaxSolveOrder or the work holds less than GaussJordanWorkSize(n), with none
// of the caller's blocks touched.
std::int16_t GaussJordanSolve(const double* A, double* b, std::int16_t n, double* x, double* W, double* det,
                              const GaussJordanWork& work);
// The same solve on a log of any order (n >= 1), for the array form.
std::int16_t GaussJordanSolve(const double* A, double* b, std::ptrdiff_t n, double* x, double* W, double* det,
                              const WideGaussJordanWork& work);

}  // namespace tarnex

#endif
