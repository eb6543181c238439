// The sweeps of the cyclic threshold Jacobi method, written once for every way
// of storing the matrix: the in-place row tables and the mirrored working copy
// run the same tests and the same operations in the same order.
#ifndef TARNEX_EIGEN_SWEEPS_H
#define TARNEX_EIGEN_SWEEPS_H

#include <cmath>

#include "common/runtime_math.h"
#include "eigen/jacobi.h"

namespace tarnex::jacobi {

constexpr double kEpsilon = 0x1p-52;
// The double nearest to 2^-52 / 10: below it a pair's diagonals count as equal.
constexpr double kTenthEpsilon = 2.2204460492503132e-17;
// The sum over r < c of (A(r, c) / scale)^2, row by row; 0 for a zero scale, which
// only an all-zero upper triangle has.
template <class Matrix>
double SumOffDiagonalSquares(const Matrix& a, int n, double scale) {
    double sum = 0.0;
    if (scale == 0.0) return sum;
    for (int r = 0; r < n - 1; ++r) {
        for (int c = r + 1; c < n; ++c) {
            const double u = a.at(r, c) / scale;
            sum = sum + u * u;
        }
    }
    return sum;
}

// Below this the running sum has lost too much to subtraction and is summed afresh.
inline double RecomputeLimit(double sum) { return sum * kEpsilon * 100.0; }

// Diagonalises a, whose at(r, c) reads A(r, c) for r <= c and whose
// rotate(p, q, c, s, apq, aqq) applies one rotation to the matrix and the
// eigenvectors (apq and aqq as they were before it). The eigenvectors must
// start as the identity. cos45 is c = s of the rotation between equal
// diagonals. Returns the number of sweeps made.
template <class Matrix>
int SweepToDiagonal(Matrix& a, int n, double cos45) {
    double scale = 0.0;
    for (int r = 0; r < n; ++r) {
        for (int c = r; c < n; ++c) {
            const double x = std::fabs(a.at(r, c));
            if (scale <= x) scale = x;
        }
    }
    if (n == 1) return 0;

    const double normaliser = 0.55 * static_cast<double>(n * (n - 1));
    double sum = SumOffDiagonalSquares(a, n, scale);
    double limit = RecomputeLimit(sum);
    double threshold = SquareRootOrZero(sum / normaliser) * scale;

    int sweeps = 0;
    bool rotated = true;
    while (rotated && sweeps < kMaxJacobiSweeps) {
        rotated = false;
        ++sweeps;
        for (int q = 1; q < n; ++q) {
            for (int p = 0; p < q; ++p) {
                const double apq = a.at(p, q);
                if (!(std::fabs(apq) > threshold)) continue;
                const double app = a.at(p, p), aqq = a.at(q, q);
                const double delta = aqq - app;
                if (!(std::fabs(apq) > kEpsilon * std::fabs(delta))) continue;
                rotated = true;

                double c, s;
                if (std::fabs(apq) * kTenthEpsilon < std::fabs(delta)) {
                    const double t = apq / delta;
                    const double x = 0.25 / SquareRootOrZero(t * t + 0.25);
                    c = SquareRootOrZero(x + 0.5);
                    s = t * 2.0 * x / c;
                } else {
                    c = cos45;
                    s = cos45;
                }
                a.rotate(p, q, c, s, apq, aqq);

                // The threshold follows the off-diagonal sum after every rotation.
                const double u = apq / scale;
                sum = sum - u * u;
                if (sum < limit) {
                    sum = SumOffDiagonalSquares(a, n, scale);
                    limit = RecomputeLimit(sum);
                }
                threshold = SquareRootOrZero(sum / normaliser) * scale;
            }
        }
    }
    return sweeps;
}

}  // namespace tarnex::jacobi

#endif
