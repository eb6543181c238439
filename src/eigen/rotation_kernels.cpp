// The working copy's rotations at each width, each written once over the
// width (rotation_runs.h) and compiled here per instruction set.
//
// The native 32- and 64-byte kernels are compiled for AVX and AVX-512F alone
// and only run where the processor has them; their portable twins are the
// same templates compiled for the baseline, which run anywhere. All do the
// same IEEE products and sums, with no fused multiply-add, so each lane's
// bits are the scalar bits. What pays is the stores: a rotation writes four
// or eight elements of each row per instruction instead of two.
#include "eigen/rotation_runs.h"

namespace tarnex::jacobi {
namespace {

typedef double Vector4 __attribute__((vector_size(32)));
typedef double Vector8 __attribute__((vector_size(64)));

template <typename Vector, int Width>
void RotateRows(double* x, double* y, int n, double c, double s) {
    RotateRunsIn<Vector, Width>(x, y, 0, n, c, s);
}
template <typename Vector, int Width>
void ApplyRotations(double* vt, int n, const PlaneRotation* log, int count) {
    ApplyRotationsIn<Vector, Width>(vt, n, log, count);
}

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx"))) void RotateRows4(double* x, double* y, int n, double c, double s) {
    RotateRunsIn<Vector4, 4>(x, y, 0, n, c, s);
}
__attribute__((target("avx"))) void ApplyRotations4(double* vt, int n, const PlaneRotation* log, int count) {
    ApplyRotationsIn<Vector4, 4>(vt, n, log, count);
}
__attribute__((target("avx512f"))) void RotateRows8(double* x, double* y, int n, double c, double s) {
    RotateRunsIn<Vector8, 8>(x, y, 0, n, c, s);
}
__attribute__((target("avx512f"))) void ApplyRotations8(double* vt, int n, const PlaneRotation* log, int count) {
    ApplyRotationsIn<Vector8, 8>(vt, n, log, count);
}
constexpr RotationKernel kNative4{RotateRows4, ApplyRotations4}, kNative8{RotateRows8, ApplyRotations8};

#else

// No native wide kernels here: the dispatch never chooses them.
constexpr RotationKernel kNative4{RotateRows<Vector4, 4>, ApplyRotations<Vector4, 4>};
constexpr RotationKernel kNative8{RotateRows<Vector8, 8>, ApplyRotations<Vector8, 8>};

#endif

// By form, then by width from kOne.
constexpr RotationKernel kKernels[2][kWidthCount] = {
    {{RotateRows<double, 1>, ApplyRotations<double, 1>},
     {RotateRows<Lanes, kLanes>, ApplyRotations<Lanes, kLanes>},
     kNative4,
     kNative8},
    {{RotateRows<double, 1>, ApplyRotations<double, 1>},
     {RotateRows<Lanes, kLanes>, ApplyRotations<Lanes, kLanes>},
     {RotateRows<Vector4, 4>, ApplyRotations<Vector4, 4>},
     {RotateRows<Vector8, 8>, ApplyRotations<Vector8, 8>}},
};

}  // namespace

RotationKernel KernelFor(KernelChoice choice) {
    return kKernels[static_cast<int>(choice.form)][static_cast<int>(choice.width)];
}

}  // namespace tarnex::jacobi
