// DIAGONALIZE's solver as the library defines it: the cyclic threshold Jacobi
// method over the upper triangle of a symmetric matrix, rotated in place
// through its row tables. The working copy (jacobi_mirrored.cpp) and its
// rotations in lanes are held to it bit for bit.
#include "eigen/jacobi.h"

#include "eigen/sweeps.h"

namespace tarnex {
namespace {

// The caller's matrix and eigenvectors, reached through their row tables.
class RowTables {
public:
    RowTables(const Doubles* a, const Doubles* v, int n) : a_(a), v_(v), n_(n) {}

    double at(int r, int c) const { return a_[r].get(c); }

    // Rotates rows and columns p < q of the upper triangle, and columns p and q of
    // the eigenvectors, by c and s; apq and aqq are A(p, q) and A(q, q) as they were
    // before the rotation. The order of the steps matters: each reads what the one
    // before it left.
    void rotate(int p, int q, double c, double s, double apq, double aqq) const {
        const Doubles* a = a_;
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
        for (int l = q; l < n_; ++l) {
            const double x = a[p].get(l), y = a[q].get(l);
            a[p].put(l, c * x - s * y);
            a[q].put(l, s * x + c * y);
        }
        for (int l = 0; l < n_; ++l) {
            const double x = v_[l].get(p), y = v_[l].get(q);
            v_[l].put(p, c * x - s * y);
            v_[l].put(q, s * x + c * y);
        }
    }

private:
    const Doubles* a_;
    const Doubles* v_;
    int n_;
};

}  // namespace

int JacobiEigenSolve(const Doubles* a, const Doubles* v, double* d, int n, double cos45) {
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) v[r].put(c, r == c ? 1.0 : 0.0);
    RowTables matrix(a, v, n);
    const int sweeps = jacobi::SweepToDiagonal(matrix, n, cos45);
    for (int k = 0; k < n; ++k) d[k] = a[k].get(k);
    SortEigenPairs(v, d, n);
    return sweeps;
}

}  // namespace tarnex
