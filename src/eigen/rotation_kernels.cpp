// The working copy's rotations at each vector width, and the choice among them.
//
// The 32- and 64-byte kernels are compiled for AVX and AVX-512F alone and only
// run where the processor has them: the same IEEE products and sums as the
// 16-byte lanes, with no fused multiply-add, so each lane's bits are the
// scalar bits. What pays is the stores: a rotation writes four or eight
// elements of each row per instruction instead of two.
#include "common/cpu_features.h"
#include "eigen/rotation_runs.h"

namespace tarnex::jacobi {
namespace {

void RotateRows2(double* x, double* y, int n, double c, double s) {
    RotateRunsIn<Lanes, kLanes>(x, y, 0, n, c, s);
}
void ApplyRotations2(double* vt, int n, const PlaneRotation* log, int count) {
    ApplyRotationsIn<Lanes, kLanes>(vt, n, log, count);
}

#if defined(__x86_64__) || defined(__i386__)

typedef double Vector4 __attribute__((vector_size(32)));
typedef double Vector8 __attribute__((vector_size(64)));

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

#endif

}  // namespace

RotationKernel KernelFor([[maybe_unused]] RotationLanes lanes) {
#if defined(__x86_64__) || defined(__i386__)
    // A pinned width the processor lacks would fault: the widest it has runs instead.
    if (!HaveRotationLanes(lanes)) lanes = RotationLanes::kWidest;
    if (lanes == RotationLanes::kWidest) lanes = HaveRotationLanes(RotationLanes::kEight) ? RotationLanes::kEight
                                                 : HaveRotationLanes(RotationLanes::kFour)  ? RotationLanes::kFour
                                                                                            : RotationLanes::kTwo;
    if (lanes == RotationLanes::kEight) return {RotateRows8, ApplyRotations8};
    if (lanes == RotationLanes::kFour) return {RotateRows4, ApplyRotations4};
#endif
    return {RotateRows2, ApplyRotations2};
}

}  // namespace tarnex::jacobi

namespace tarnex {

bool HaveRotationLanes(RotationLanes lanes) {
    if (lanes == RotationLanes::kFour) return ProcessorHasAvx();
    if (lanes == RotationLanes::kEight) return ProcessorHasAvx512f();
    return true;
}

}  // namespace tarnex
