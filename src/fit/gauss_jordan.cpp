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
bool FindPivot(const double* W, int n, const std::uint8_t* used, int& row, int& column) {
    double best = 0.0;
    bool found = false;
    for (int j = 0; j < n; ++j) {
        if (used[j] != 0) continue;
        for (int k = 0; k < n; ++k) {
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
void EliminateColumn(double* W, double* b, int n, int c, double p) {
    double* pivotRow = W + c * n;
    pivotRow[c] = 1.0;
    // Divided, not multiplied by 1/p: the two round differently.
    for (int l = 0; l < n; ++l) pivotRow[l] = pivotRow[l] / p;
    b[c] = b[c] / p;
    for (int k = 0; k < n; ++k) {
        if (k == c) continue;
        double* row = W + k * n;
        const double f = row[c];
        row[c] = 0.0;
        for (int l = 0; l < n; ++l) row[l] = row[l] - pivotRow[l] * f;
        b[k] = b[k] - b[c] * f;
    }
}

}  // namespace

std::int16_t GaussJordanSolve(const double* A, double* b, std::int16_t n, double* x, double* W, double* det,
                              const GaussJordanWork& work) {
    if (n < 1 || n > kMaxSolveOrder) return 0;
    const int size = n;
    if (work.log.size() < static_cast<std::size_t>(size) || work.used.size() < static_cast<std::size_t>(size)) return 0;
    PivotEntry* log = work.log.data();
    std::uint8_t* used = work.used.data();

    double d = 1.0;
    for (int i = 0; i < size; ++i) {
        used[i] = 0;
        for (int l = 0; l < size; ++l) W[i * size + l] = A[i * size + l];
    }

    int steps = 0;
    for (; steps < size; ++steps) {
        int r = 0, c = 0;
        if (!FindPivot(W, size, used, r, c)) {
            d = 0.0;
            break;
        }
        used[c] = 1;
        log[steps] = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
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
    for (int i = steps - 1; i >= 0; --i) {
        const int r = log[i].row, c = log[i].column;
        if (r == c) continue;
        for (int k = 0; k < size; ++k) std::swap(W[k * size + r], W[k * size + c]);
    }
    for (int i = 0; i < size; ++i) x[i] = b[i];
    *det = d;
    return 1;
}

}  // namespace tarnex
