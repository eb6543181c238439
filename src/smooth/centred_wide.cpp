// The convolution's windows four to a vector.
//
// Compiled twice from one template: for AVX alone, called only when the
// processor has it, and for the baseline, the portable twin. The same
// IEEE additions, products and divisions as the 16-byte lanes, with no fused
// multiply-add, so each lane's bits are still the scalar bits. What pays is the
// division, which a 32-byte vector does for four windows in about the time a
// 16-byte one takes for two.
#include "smooth/centred.h"
#include "smooth/window_blocks.h"

namespace tarnex {
namespace {

typedef double WideLanes __attribute__((vector_size(32)));
constexpr int kWideLanes = 4;

}  // namespace

void ConvolveWindowsInWideLanesPortably(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                        Doubles out) {
    const int k = ConvolveWindowBlocks<WideLanes, kWideLanes>(starts, points, weights, L, divisor, out);
    ConvolveWindowsInLanes(starts + k, points - k, weights, L, divisor, out + k);
}

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx"))) void ConvolveWindowsInWideLanes(ConstDoubles starts, int points, ConstDoubles weights,
                                                               int L, double divisor, Doubles out) {
    const int k = ConvolveWindowBlocks<WideLanes, kWideLanes>(starts, points, weights, L, divisor, out);
    ConvolveWindowsInLanes(starts + k, points - k, weights, L, divisor, out + k);
}

#else

void ConvolveWindowsInWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                Doubles out) {
    ConvolveWindowsInLanes(starts, points, weights, L, divisor, out);
}

#endif

}  // namespace tarnex
