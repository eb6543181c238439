#include "fit/gauss_jordan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarnex {
namespace {

constexpr double kDeterminantLimit = 1e100;

// Finds the largest magnitude among the rows and columns not yet used as
// pivots, the first in row-major order winning a tie. NaNs and zeros never
// qualify. Returns false when nothing qualifies.
bool FindPivot(const double* W, std::ptrdiff_t n, const std::uint8_t* used, std::ptrdiff_t& row,
               std::ptrdiff_t& column) {
    double best = 0.0;
    bool found = false;
    for (std::ptrdiff_t j = 0; j < n; ++j) {
        if (used[j] != 0) continue;
        for (std::ptrdiff_t k = 0; k < n; ++k) {
            if (used[k] != 0) continue;
            double magnitude = std::fabs(W[j * n + k]);
            if (magnitude > best) {
                best = magnitude;
                row = j;
                column = k;
                found = true;
            }
        }
    }
    return found;
}

// Divides pivot row c by its pivot p and clears column c from every other row.
void EliminateColumn(double* W, double* b, std::ptrdiff_t n, std::ptrdiff_t c, double p) {
    double* pivotRow = W + c * n;
    pivotRow[c] = 1.0;
    // Divided, not multiplied by 1/p: the two round differently.
    for (std::ptrdiff_t l = 0; l < n; ++l) pivotRow[l] = pivotRow[l] / p;
    b[c] = b[c] / p;
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        if (k == c) continue;
        double* row = W + k * n;
        const double f = row[c];
        row[c] = 0.0;
        for (std::ptrdiff_t l = 0; l < n; ++l) row[l] = row[l] - pivotRow[l] * f;
        b[k] = b[k] - b[c] * f;
    }
}

template <typename Entry>
std::int16_t Solve(const double* A, double* b, std::ptrdiff_t size, double* x, double* W, double* det,
                   const GaussJordanWorkOf<Entry>& work) {
    if (work.log.size() < static_cast<std::size_t>(size) || work.used.size() < static_cast<std::size_t>(size)) return 0;
    Entry* log = work.log.data();
    std::uint8_t* used = work.used.data();

    double d = 1.0;
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        used[i] = 0;
        for (std::ptrdiff_t l = 0; l < size; ++l) W[i * size + l] = A[i * size + l];
    }

    std::ptrdiff_t steps = 0;
    for (; steps < size; ++steps) {
        std::ptrdiff_t r = 0, c = 0;
        if (!FindPivot(W, size, used, r, c)) {
            d = 0.0;
            break;
        }
        used[c] = 1;
        using Index = decltype(Entry::row);
        log[steps] = {static_cast<Index>(r), static_cast<Index>(c)};
        if (r != c) {
            d = -d;
            std::swap_ranges(W + r * size, W + (r + 1) * size, W + c * size);
            std::swap(b[r], b[c]);
        }
        const double p = W[c * size + c];
        d = d * p;
        // Positive side only: a negative or NaN determinant passes unchanged.
        if (d > kDeterminantLimit) d = kDeterminantLimit;
        EliminateColumn(W, b, size, c, p);
    }

    // The row exchanges permuted the inverse's columns; undo them, last first.
    for (std::ptrdiff_t i = steps - 1; i >= 0; --i) {
        const std::ptrdiff_t r = log[i].row, c = log[i].column;
        if (r == c) continue;
        for (std::ptrdiff_t k = 0; k < size; ++k) std::swap(W[k * size + r], W[k * size + c]);
    }
    for (std::ptrdiff_t i = 0; i < size; ++i) x[i] = b[i];
    *det = d;
    return 1;
}

}  // namespace

std::int16_t GaussJordanSolve(const double* A, double* b, std::int16_t n, double* x, double* W, double* det,
                              const GaussJordanWork& work) {
    if (n < 1 || n > kMaxSolveOrder) return 0;
    return Solve(A, b, n, x, W, det, work);
}

std::int16_t GaussJordanSolve(const double* A, double* b, std::ptrdiff_t n, double* x, double* W, double* det,
                              const WideGaussJordanWork& work) {
    if (n < 1) return 0;
    return Solve(A, b, n, x, W, det, work);
}

}  // namespace tarnex
