// The Jacobi solver on a working copy laid out for the rotations: the matrix with
// both triangles, so that row and column p are one run of memory, and the
// eigenvectors transposed, so that each of their columns is one run too.
#include "eigen/jacobi.h"

#include "common/dispatch.h"
#include "eigen/rotation_runs.h"
#include "eigen/sweeps.h"

namespace tarnex {
namespace {

// Rotations logged before the eigenvectors take them, a block at a time.
constexpr int kLogCapacity = 256;

// The full symmetric matrix f (element (r, c) at f[r n + c]) and the transposed
// eigenvectors vt (V(l, k) at vt[k n + l]), both n x n.
//
// A rotation (p, q) reads and writes rows p and q whole, and the sweep reads
// only A(p, q) and the diagonal, so the two triangles are kept equal only as
// far as the coming rotations read them. The pairs run column q by column q,
// p ascending; after a rotation (p, q), q_ = pulled_ = q and:
// - rows 0..pulled_ are current below the diagonal: column p is copied into
//   rows 0..q - 1 only, since a row past q is not read before its own column
//   comes round, and is brought up to date from the upper triangle then;
// - the upper triangle is current but for column q_, which every rotation of
//   that column changes, and which is copied from row q_ once the sweep moves on.
// The eigenvectors are not read during the sweeps: their rotations are logged
// and applied in blocks, each element taking them in the order they were made.
class Mirrored {
public:
    Mirrored(double* f, double* vt, int n, jacobi::RotationKernel kernel)
        : f_(f), vt_(vt), n_(n), pulled_(n - 1), kernel_(kernel) {}

    // A(r, c) for r <= c, from whichever copy is current.
    double at(int r, int c) const { return c <= pulled_ ? f_[c * n_ + r] : f_[r * n_ + c]; }

    // The rotation of the in-place form, element for element: every element of
    // rows p and q outside their 2 x 2 block is rotated from its value before the
    // rotation, and the block takes what the in-place steps leave in it.
    void rotate(int p, int q, double c, double s, double apq, double aqq) {
        if (q != q_) {
            CopyColumnUp(q_);
            q_ = q;
        }
        for (int r = pulled_ + 1; r <= q; ++r) {
            double* row = f_ + r * n_;
            for (int i = 0; i < r; ++i) row[i] = f_[i * n_ + r];
        }
        pulled_ = q;

        double* rowP = f_ + p * n_;
        double* rowQ = f_ + q * n_;
        const double app = rowP[p];
        const double pp = c * app - s * apq, pq = s * app + c * apq;  // the first step, at k = p
        const double qq = s * apq + c * aqq;
        const double w = c * apq - s * aqq;
        // Whole rows, the 2 x 2 block included and then overwritten: runs that
        // started next to p and q would load row q across the last rotation's
        // stores, which the processor cannot forward.
        kernel_.rotateRows(rowP, rowQ, n_, c, s);
        rowP[p] = c * pp - s * w;
        rowP[q] = rowQ[p] = c * pq - s * qq;
        rowQ[q] = s * pq + c * qq;
        CopyRowDown(rowP, p, 0, p);
        CopyRowDown(rowP, p, p + 1, q);

        log_[logged_++] = {p, q, c, s};
        if (logged_ == kLogCapacity) ApplyLog();
    }

    // Leaves the upper triangle and the eigenvectors current.
    void finish() {
        CopyColumnUp(q_);
        q_ = -1;
        ApplyLog();
    }

private:
    // f[k n + column] = row[k] for k in [from, to), four stores to an iteration.
    void CopyRowDown(const double* row, int column, int from, int to) const {
        double* to0 = f_ + from * n_ + column;
        int k = from;
        for (; k + 4 <= to; k += 4, to0 += 4 * n_) {
            const double a = row[k], b = row[k + 1], c = row[k + 2], d = row[k + 3];
            to0[0] = a;
            to0[n_] = b;
            to0[2 * n_] = c;
            to0[3 * n_] = d;
        }
        for (; k < to; ++k, to0 += n_) *to0 = row[k];
    }
    // Column q of the upper triangle from row q (none for q < 0).
    void CopyColumnUp(int q) {
        for (int k = 0; k < q; ++k) f_[k * n_ + q] = f_[q * n_ + k];
    }
    void ApplyLog() {
        kernel_.applyRotations(vt_, n_, log_, logged_);
        logged_ = 0;
    }

    double* f_;
    double* vt_;
    int n_;
    int q_ = -1;
    int pulled_;
    jacobi::RotationKernel kernel_;
    int logged_ = 0;
    jacobi::PlaneRotation log_[kLogCapacity];
};

}  // namespace

int JacobiSolveWorkingCopy(double* full, double* transposed, int n, double cos45) {
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) transposed[r * n + c] = r == c ? 1.0 : 0.0;
    Mirrored matrix(full, transposed, n, jacobi::KernelFor(ChooseKernel(KernelFamily::kRotations)));
    const int sweeps = jacobi::SweepToDiagonal(matrix, n, cos45);
    matrix.finish();
    return sweeps;
}

int JacobiEigenSolveMirrored(const Doubles* a, const Doubles* v, double* d, int n, double* full,
                             double* transposed, double cos45) {
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) full[r * n + c] = full[c * n + r] = a[r].get(c);
    const int sweeps = JacobiSolveWorkingCopy(full, transposed, n, cos45);
    // The caller's record ends as the in-place form leaves it: the upper triangle rotated.
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) a[r].put(c, full[r * n + c]);
    for (int l = 0; l < n; ++l)
        for (int k = 0; k < n; ++k) v[l].put(k, transposed[k * n + l]);
    for (int k = 0; k < n; ++k) d[k] = full[k * n + k];
    SortEigenPairs(v, d, n);
    return sweeps;
}

bool PreferMirroredSolve(int n) {
    const PathPin pin = PinnedPath(FastPath::kMirroredSolve);
    if (pin != PathPin::kBySize) return pin == PathPin::kFast;
    // Below this the copies in and out cost about what the runs save.
    return n >= 10;
}

}  // namespace tarnex
