// The convolution's windows a vector at a time, for any vector width.
//
// Each lane keeps one window's sum, formed in the order ConvolveWindows forms
// it and divided once, so every lane's bits are the scalar bits; only the
// schedule differs. Four vectors of sums keep the adder busy while each waits
// for its last addition.
#ifndef TARNEX_SMOOTH_WINDOW_BLOCKS_H
#define TARNEX_SMOOTH_WINDOW_BLOCKS_H

#include <cstring>

#include "common/doubles.h"

namespace tarnex {

// Computes windows [0, done) of ConvolveWindows for the vector type Vector of
// Width doubles, done being the largest multiple of 4 Width not above points,
// and returns done; the caller finishes the rest. Inlined into its caller, so
// that it is compiled for the caller's instruction set.
template <typename Vector, int Width>
[[gnu::always_inline]] inline int ConvolveWindowBlocks(ConstDoubles starts, int points, ConstDoubles weights, int L,
                                                       double divisor, Doubles out) {
    constexpr int kBlock = 4 * Width;
    constexpr int kBytes = 8 * Width;
    Vector by, zero;
    for (int i = 0; i < Width; ++i) {
        by[i] = divisor;
        zero[i] = 0.0;
    }
    int k = 0;
    for (; k + kBlock <= points; k += kBlock) {
        const unsigned char* window = starts.bytes() + 8 * k;
        Vector s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        for (int j = 0; j < L; ++j, window += 8) {
            const double g = weights.get(j);
            Vector w, x0, x1, x2, x3;
            for (int i = 0; i < Width; ++i) w[i] = g;
            std::memcpy(&x0, window, kBytes);
            std::memcpy(&x1, window + kBytes, kBytes);
            std::memcpy(&x2, window + 2 * kBytes, kBytes);
            std::memcpy(&x3, window + 3 * kBytes, kBytes);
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
        std::memcpy(to, &s0, kBytes);
        std::memcpy(to + kBytes, &s1, kBytes);
        std::memcpy(to + 2 * kBytes, &s2, kBytes);
        std::memcpy(to + 3 * kBytes, &s3, kBytes);
    }
    return k;
}

}  // namespace tarnex

#endif
