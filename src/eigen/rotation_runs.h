// The plane rotations of the mirrored working copy, a vector at a time, for any
// vector width.
//
// Every element gets exactly the scalar products and sums, c x - s y and
// s x + c y, in that order and without contraction, so a lane's bits are the
// scalar bits whatever the width; the elements of a run are independent. The
// templates are inlined into their callers, so that each is compiled for the
// caller's instruction set.
#ifndef TARNEX_EIGEN_ROTATION_RUNS_H
#define TARNEX_EIGEN_ROTATION_RUNS_H

#include <cstring>

#include "common/dispatch.h"
#include "common/lanes.h"
#include "eigen/jacobi.h"

namespace tarnex::jacobi {

// One rotation of the eigenvectors' columns p and q, as the working copy logs it.
struct PlaneRotation {
    int p, q;
    double c, s;
};

// The rotations at one width: rotateRows turns rows x and y of the matrix
// (n doubles each) whole; applyRotations turns the transposed eigenvectors vt
// (n x n) by each of count logged rotations in turn.
struct RotationKernel {
    void (*rotateRows)(double* x, double* y, int n, double c, double s);
    void (*applyRotations)(double* vt, int n, const PlaneRotation* log, int count);
};

// The kernel of that width and form.
RotationKernel KernelFor(KernelChoice choice);

// x[k], y[k] = c x[k] - s y[k], s x[k] + c y[k] for k in [from, to): Width
// doubles to a Vector, then two, then one (Width 1: one at a time only).
template <typename Vector, int Width>
[[gnu::always_inline]] inline void RotateRunsIn(double* x, double* y, int from, int to, double c, double s) {
    constexpr int kBytes = 8 * Width;
    int k = from;
    if constexpr (Width > kLanes) {
        Vector cc, ss;
        for (int i = 0; i < Width; ++i) {
            cc[i] = c;
            ss[i] = s;
        }
        for (; k + Width <= to; k += Width) {
            Vector l, m;
            std::memcpy(&l, x + k, kBytes);
            std::memcpy(&m, y + k, kBytes);
            const Vector a = cc * l - ss * m, b = ss * l + cc * m;
            std::memcpy(x + k, &a, kBytes);
            std::memcpy(y + k, &b, kBytes);
        }
    }
    if constexpr (Width > 1) {
        const Lanes cc = BroadcastLanes(c), ss = BroadcastLanes(s);
        for (; k + kLanes <= to; k += kLanes) {
            const Lanes l = LoadLanes(x + k), m = LoadLanes(y + k);
            StoreLanes(x + k, cc * l - ss * m);
            StoreLanes(y + k, ss * l + cc * m);
        }
    }
    for (; k < to; ++k) {
        const double l = x[k], m = y[k];
        x[k] = c * l - s * m;
        y[k] = s * l + c * m;
    }
}

// The logged rotations, in their order, each applied to rows p and q of vt (n x n)
// whole. Row q, which the rotations of one column share, stays in the nearest
// cache from one to the next; strips of columns only walk the log again.
template <typename Vector, int Width>
[[gnu::always_inline]] inline void ApplyRotationsIn(double* vt, int n, const PlaneRotation* log, int count) {
    for (int j = 0; j < count; ++j) {
        const PlaneRotation& r = log[j];
        RotateRunsIn<Vector, Width>(vt + r.p * n, vt + r.q * n, 0, n, r.c, r.s);
    }
}

}  // namespace tarnex::jacobi

#endif
