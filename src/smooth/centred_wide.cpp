// The convolution's windows four to a vector, where the processor has 32-byte vectors.
//
// Compiled for AVX alone, and only called when the processor has it: the same
// IEEE additions, products and divisions as the 16-byte lanes, with no fused
// multiply-add, so each lane's bits are still the scalar bits. What pays is the
// division, which a 32-byte vector does for four windows in about the time a
// 16-byte one takes for two.
#include <cstring>

#include "smooth/centred.h"

namespace tarnex {

#if defined(__x86_64__) || defined(__i386__)

namespace {

typedef double WideLanes __attribute__((vector_size(32)));
constexpr int kWideLanes = 4;
// Four vectors of sums keep the adder busy while each waits for its last addition.
constexpr int kWideBlock = 4 * kWideLanes;

}  // namespace

bool HaveWideLanes() {
    static const bool have = __builtin_cpu_supports("avx");
    return have;
}

__attribute__((target("avx"))) void ConvolveWindowsInWideLanes(ConstDoubles starts, int points, ConstDoubles weights,
                                                               int L, double divisor, Doubles out) {
    const WideLanes by = {divisor, divisor, divisor, divisor};
    int k = 0;
    for (; k + kWideBlock <= points; k += kWideBlock) {
        const unsigned char* window = starts.bytes() + 8 * k;
        WideLanes s0 = {0.0, 0.0, 0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
        for (int j = 0; j < L; ++j, window += 8) {
            const double g = weights.get(j);
            const WideLanes w = {g, g, g, g};
            WideLanes x0, x1, x2, x3;
            std::memcpy(&x0, window, 32);
            std::memcpy(&x1, window + 32, 32);
            std::memcpy(&x2, window + 64, 32);
            std::memcpy(&x3, window + 96, 32);
            s0 = s0 + x0 * w;
            s1 = s1 + x1 * w;
            s2 = s2 + x2 * w;
            s3 = s3 + x3 * w;
        }
        s0 = s0 / by;
        s1 = s1 / by;
        s2 = s2 / by;
        s3 = s3 / by;
        unsigned char* to = out.bytes() + 8 * k;
        std::memcpy(to, &s0, 32);
        std::memcpy(to + 32, &s1, 32);
        std::memcpy(to + 64, &s2, 32);
        std::memcpy(to + 96, &s3, 32);
    }
    ConvolveWindowsInLanes(starts + k, points - k, weights, L, divisor, out + k);
}

#else

bool HaveWideLanes() { return false; }

void ConvolveWindowsInWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                Doubles out) {
    ConvolveWindowsInLanes(starts, points, weights, L, divisor, out);
}

#endif

}  // namespace tarnex
