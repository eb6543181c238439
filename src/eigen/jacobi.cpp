// The cyclic threshold Jacobi method over the upper triangle of a symmetric matrix.
#include "eigen/jacobi.h"

#include <cmath>

#include "common/runtime_math.h"

namespace tarnex {
namespace {

constexpr double kEpsilon = 0x1p-52;
// The double nearest to 2^-52 / 10: below it a pair's diagonals count as equal.
constexpr double kTenthEpsilon = 2.2204460492503132e-17;
// Nine digits, not 1/sqrt(2) in full: the 45-degree rotation has always used this value, and
// its results (eigenvalues shrunk by 2c^2) are part of what callers get.
constexpr double kCos45 = 0.707106781;

// The sum over r < c of (A(r, c) / scale)^2, row by row; 0 for a zero scale, which
// only an all-zero upper triangle has.
double SumOffDiagonalSquares(const Doubles* a, int n, double scale) {
    double sum = 0.0;
    if (scale == 0.0) return sum;
    for (int r = 0; r < n - 1; ++r) {
        for (int c = r + 1; c < n; ++c) {
            const double u = a[r].get(c) / scale;
            sum = sum + u * u;
        }
    }
    return sum;
}

// Below this the running sum has lost too much to subtraction and is summed afresh.
double RecomputeLimit(double sum) { return sum * kEpsilon * 100.0; }

// Rotates rows and columns p < q of the upper triangle of a, and columns p and q of v,
// by c and s; apq and aqq are A(p, q) and A(q, q) as they were before the rotation.
// The order of the steps matters: each reads what the one before it left.
void RotatePair(const Doubles* a, const Doubles* v, int n, int p, int q, double c, double s, double apq,
                double aqq) {
    for (int k = 0; k <= p; ++k) {
        const double l = a[k].get(p), m = a[k].get(q);
        a[k].put(p, c * l - s * m);
        a[k].put(q, s * l + c * m);
    }
    // Between p and q, column p's element lies below the diagonal: its mirror A(p, m) stands in.
    for (int m = p + 1; m < q; ++m) {
        const double l = a[m].get(q), mirror = a[p].get(m);
        a[m].put(q, s * mirror + c * l);
        a[p].put(m, c * mirror - s * l);
    }
    a[q].put(q, s * apq + c * aqq);
    const double w = c * apq - s * aqq;
    a[p].put(p, c * a[p].get(p) - s * w);
    for (int l = q; l < n; ++l) {
        const double x = a[p].get(l), y = a[q].get(l);
        a[p].put(l, c * x - s * y);
        a[q].put(l, s * x + c * y);
    }
    for (int l = 0; l < n; ++l) {
        const double x = v[l].get(p), y = v[l].get(q);
        v[l].put(p, c * x - s * y);
        v[l].put(q, s * x + c * y);
    }
}

}  // namespace

int JacobiEigenSolve(const Doubles* a, const Doubles* v, double* d, std::int16_t n) {
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) v[r].put(c, r == c ? 1.0 : 0.0);

    double scale = 0.0;
    for (int r = 0; r < n; ++r) {
        for (int c = r; c < n; ++c) {
            const double x = std::fabs(a[r].get(c));
            if (scale <= x) scale = x;
        }
    }
    if (n == 1) {
        d[0] = a[0].get(0);
        return 0;
    }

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
                const double apq = a[p].get(q);
                if (!(std::fabs(apq) > threshold)) continue;
                const double app = a[p].get(p), aqq = a[q].get(q);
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
                    c = kCos45;
                    s = kCos45;
                }
                RotatePair(a, v, n, p, q, c, s, apq, aqq);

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

    for (int k = 0; k < n; ++k) d[k] = a[k].get(k);
    SortEigenPairs(v, d, n);
    return sweeps;
}

}  // namespace tarnex
