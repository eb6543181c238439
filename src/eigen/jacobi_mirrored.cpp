// The Jacobi solver on a working copy laid out for the rotations: the matrix with
// both triangles kept equal, so that row and column p are one run of memory, and
// the eigenvectors transposed, so that each of their columns is one run too.
#include "eigen/jacobi.h"

#include <atomic>

#include "common/lanes.h"
#include "eigen/sweeps.h"

namespace tarnex {
namespace {

std::atomic<PathPin> mirroredSolvePin{PathPin::kBySize};

// x[k], y[k] = c x[k] - s y[k], s x[k] + c y[k] for k in [from, to): the plane
// rotation every element of rows p and q gets, lanes where they fit.
void RotateRuns(double* x, double* y, int from, int to, double c, double s) {
    const Lanes cc = BroadcastLanes(c), ss = BroadcastLanes(s);
    int k = from;
    for (; k + kLanes <= to; k += kLanes) {
        const Lanes l = LoadLanes(x + k), m = LoadLanes(y + k);
        StoreLanes(x + k, cc * l - ss * m);
        StoreLanes(y + k, ss * l + cc * m);
    }
    for (; k < to; ++k) {
        const double l = x[k], m = y[k];
        x[k] = c * l - s * m;
        y[k] = s * l + c * m;
    }
}

// The full symmetric matrix f (element (r, c) at f[r n + c], equal to (c, r)) and
// the transposed eigenvectors vt (V(l, k) at vt[k n + l]), both n x n.
class Mirrored {
public:
    Mirrored(double* f, double* vt, int n) : f_(f), vt_(vt), n_(n) {}

    double at(int r, int c) const { return f_[r * n_ + c]; }

    // The rotation of the in-place form, element for element: every element of
    // rows p and q outside their 2 x 2 block is rotated from its value before the
    // rotation, and the block takes what the in-place steps leave in it. The
    // columns are then copied from the rows, to keep the triangles equal.
    void rotate(int p, int q, double c, double s, double apq, double aqq) const {
        double* rowP = f_ + p * n_;
        double* rowQ = f_ + q * n_;
        const double app = rowP[p];
        const double pp = c * app - s * apq, pq = s * app + c * apq;  // the first step, at k = p
        const double qq = s * apq + c * aqq;
        const double w = c * apq - s * aqq;
        RotateRuns(rowP, rowQ, 0, p, c, s);
        RotateRuns(rowP, rowQ, p + 1, q, c, s);
        RotateRuns(rowP, rowQ, q + 1, n_, c, s);
        rowP[p] = c * pp - s * w;
        rowP[q] = rowQ[p] = c * pq - s * qq;
        rowQ[q] = s * pq + c * qq;
        for (int k = 0; k < n_; ++k) {
            f_[k * n_ + p] = rowP[k];
            f_[k * n_ + q] = rowQ[k];
        }
        RotateRuns(vt_ + p * n_, vt_ + q * n_, 0, n_, c, s);
    }

private:
    double* f_;
    double* vt_;
    int n_;
};

}  // namespace

int JacobiEigenSolveMirrored(const Doubles* a, const Doubles* v, double* d, std::int16_t n, double* full,
                             double* transposed, double cos45) {
    for (int r = 0; r < n; ++r) {
        for (int c = r; c < n; ++c) full[r * n + c] = full[c * n + r] = a[r].get(c);
        for (int c = 0; c < n; ++c) transposed[r * n + c] = r == c ? 1.0 : 0.0;
    }
    Mirrored matrix(full, transposed, n);
    const int sweeps = jacobi::SweepToDiagonal(matrix, n, cos45);
    // The caller's record ends as the in-place form leaves it: the upper triangle rotated.
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) a[r].put(c, full[r * n + c]);
    for (int l = 0; l < n; ++l)
        for (int k = 0; k < n; ++k) v[l].put(k, transposed[k * n + l]);
    for (int k = 0; k < n; ++k) d[k] = full[k * n + k];
    SortEigenPairs(v, d, n);
    return sweeps;
}

void PinMirroredSolve(PathPin pin) { mirroredSolvePin.store(pin, std::memory_order_relaxed); }

bool PreferMirroredSolve(std::int16_t n) {
    const PathPin pin = mirroredSolvePin.load(std::memory_order_relaxed);
    if (pin != PathPin::kBySize) return pin == PathPin::kFast;
    // Below this the copies in and out cost about what the runs save.
    return n >= 10;
}

}  // namespace tarnex
