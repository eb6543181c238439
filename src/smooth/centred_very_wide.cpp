// The convolution's windows eight to a vector.
//
// Compiled twice from one template: for AVX-512F alone, called only when the
// processor has it, and for the baseline, the portable twin that runs the same
// schedule on any processor. The same IEEE additions, products and divisions
// as the narrower lanes, with no fused multiply-add, so each lane's bits are
// still the scalar bits.
//
// For the short windows the weights stay in registers, one vector each, and a
// block of 32 windows loads the data it covers once, in whole vectors; the
// windows shifted by 2, 4 or 6 points are cut from two of those vectors, the
// odd shifts are loaded afresh. That splits the work between the load ports
// and the shuffles, which share their pipes with the products and the sums
// (all shuffles were some 10 % slower, all loads 30 %). The data is never
// 8-aligned, so every one of these loads crosses a cache line.
#include <array>
#include <cstring>
#include <utility>

#include "smooth/centred.h"

// The helpers pass 64-byte vectors by value, which the compiler warns would
// change the ABI without AVX-512F; they are always inlined, so no call of
// theirs ever crosses an ABI.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnex {
namespace {

typedef double VeryWideLanes __attribute__((vector_size(64)));
constexpr int kWidth = 8;
constexpr int kSums = 4;                     // vectors of sums in flight
constexpr int kBlock = kSums * kWidth;       // windows a block computes
constexpr unsigned kCutShifts = 0x54;        // shifts 2, 4 and 6 are cut, the others loaded
constexpr int kLongestHeldWindow = 15;       // longer ones go to the 32-byte lanes, which load them faster

#define TARNEX_VERY_WIDE [[gnu::always_inline]] inline

TARNEX_VERY_WIDE VeryWideLanes LoadVector(const unsigned char* p) {
    VeryWideLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TARNEX_VERY_WIDE VeryWideLanes Broadcast(double x) { return VeryWideLanes{x, x, x, x, x, x, x, x}; }

// Points Shift .. Shift + 7 of the sixteen in lo and hi.
template <int Shift>
TARNEX_VERY_WIDE VeryWideLanes Cut(VeryWideLanes lo, VeryWideLanes hi) {
    return __builtin_shufflevector(lo, hi, Shift, Shift + 1, Shift + 2, Shift + 3, Shift + 4, Shift + 5, Shift + 6,
                                   Shift + 7);
}

// The block's data starting at point Offset. held[m] is points 8m .. 8m + 7;
// a block of windows of L points reads points 0 .. kBlock + L - 2, so only the
// vectors inside that range are held.
template <int L, int Offset>
TARNEX_VERY_WIDE VeryWideLanes PointsAt(const VeryWideLanes* held, const unsigned char* block) {
    constexpr int m = Offset / kWidth, shift = Offset % kWidth, heldCount = (kBlock + L - 1) / kWidth;
    if constexpr (shift == 0)
        return held[m];
    else if constexpr ((kCutShifts >> shift & 1) != 0 && m + 1 < heldCount)
        return Cut<shift>(held[m], held[m + 1]);
    else
        return LoadVector(block + 8 * Offset);
}

// Adds tap J to every vector of sums.
template <int L, int J, int... S>
TARNEX_VERY_WIDE void AddTap(VeryWideLanes* sums, const VeryWideLanes* held, const unsigned char* block,
                             VeryWideLanes weight, std::integer_sequence<int, S...>) {
    ((sums[S] = sums[S] + PointsAt<L, kWidth * S + J>(held, block) * weight), ...);
}

// The taps in window order, so that each sum takes its terms as ConvolveWindows adds them.
template <int L, int... J>
TARNEX_VERY_WIDE void AddTaps(VeryWideLanes* sums, const VeryWideLanes* held, const unsigned char* block,
                              const VeryWideLanes* weights, std::integer_sequence<int, J...>) {
    (AddTap<L, J>(sums, held, block, weights[J], std::make_integer_sequence<int, kSums>{}), ...);
}

template <int... M>
TARNEX_VERY_WIDE void Hold(VeryWideLanes* held, const unsigned char* block, std::integer_sequence<int, M...>) {
    ((held[M] = LoadVector(block + 8 * kWidth * M)), ...);
}

// Windows [0, done) for L taps held in registers, done the largest multiple of
// kBlock not above points; returns done.
template <int L>
TARNEX_VERY_WIDE int HeldWindowBlocks(ConstDoubles starts, int points, ConstDoubles weights, double divisor,
                                      Doubles out) {
    constexpr int heldCount = (kBlock + L - 1) / kWidth;
    VeryWideLanes w[L];
    for (int j = 0; j < L; ++j) w[j] = Broadcast(weights.get(j));
    const VeryWideLanes by = Broadcast(divisor);
    int k = 0;
    for (; k + kBlock <= points; k += kBlock) {
        const unsigned char* block = starts.bytes() + 8 * k;
        VeryWideLanes held[heldCount], sums[kSums];
        Hold(held, block, std::make_integer_sequence<int, heldCount>{});
        for (VeryWideLanes& s : sums) s = Broadcast(0.0);
        AddTaps<L>(sums, held, block, w, std::make_integer_sequence<int, L>{});
        unsigned char* to = out.bytes() + 8 * k;
        for (int s = 0; s < kSums; ++s) {
            const VeryWideLanes q = sums[s] / by;
            std::memcpy(to + 8 * kWidth * s, &q, sizeof q);
        }
    }
    return k;
}

#if defined(__x86_64__)
template <int L>
__attribute__((target("avx512f"))) int NativeHeldWindowBlocks(ConstDoubles starts, int points, ConstDoubles weights,
                                                              double divisor, Doubles out) {
    return HeldWindowBlocks<L>(starts, points, weights, divisor, out);
}
#endif

template <int L>
int PortableHeldWindowBlocks(ConstDoubles starts, int points, ConstDoubles weights, double divisor, Doubles out) {
    return HeldWindowBlocks<L>(starts, points, weights, divisor, out);
}

using HeldBlocks = int (*)(ConstDoubles, int, ConstDoubles, double, Doubles);

template <int... L>
constexpr auto PortableHeldBlocksByLength(std::integer_sequence<int, L...>) {
    return std::array<HeldBlocks, sizeof...(L)>{&PortableHeldWindowBlocks<L + 1>...};
}

constexpr std::array<HeldBlocks, kLongestHeldWindow> kPortableHeldBlocks =
    PortableHeldBlocksByLength(std::make_integer_sequence<int, kLongestHeldWindow>{});

#if defined(__x86_64__)
template <int... L>
constexpr auto NativeHeldBlocksByLength(std::integer_sequence<int, L...>) {
    return std::array<HeldBlocks, sizeof...(L)>{&NativeHeldWindowBlocks<L + 1>...};
}

constexpr std::array<HeldBlocks, kLongestHeldWindow> kNativeHeldBlocks =
    NativeHeldBlocksByLength(std::make_integer_sequence<int, kLongestHeldWindow>{});
#endif

}  // namespace

#if defined(__x86_64__)

void ConvolveWindowsInVeryWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                    Doubles out) {
    const int k = L >= 1 && L <= kLongestHeldWindow ? kNativeHeldBlocks[L - 1](starts, points, weights, divisor, out) : 0;
    ConvolveWindowsInWideLanes(starts + k, points - k, weights, L, divisor, out + k);
}

#else

void ConvolveWindowsInVeryWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                    Doubles out) {
    ConvolveWindowsInLanes(starts, points, weights, L, divisor, out);
}

#endif

void ConvolveWindowsInVeryWideLanesPortably(ConstDoubles starts, int points, ConstDoubles weights, int L,
                                            double divisor, Doubles out) {
    const int k =
        L >= 1 && L <= kLongestHeldWindow ? kPortableHeldBlocks[L - 1](starts, points, weights, divisor, out) : 0;
    ConvolveWindowsInWideLanesPortably(starts + k, points - k, weights, L, divisor, out + k);
}

#undef TARNEX_VERY_WIDE

}  // namespace tarnex
