// Interval scans several intervals to a comparison.
//
// Interval i holds t when knots[i] <= t and t < knots[i+1]: two comparisons of
// t against two runs of knots one apart, both ordered (false on a NaN, as the
// scalar ones), their conjunction one bit per interval. The first set bit of
// the first run that has one is the scan's interval; the runs after it may be
// read but decide nothing. The AVX and AVX-512F forms are compiled for those
// sets alone and called only where the processor has them.
//
// These stay on each set's intrinsics: the lane that holds t comes from one
// movemask (a mask register on AVX-512F), and the 64-byte form reads the last
// few intervals through a masked load, neither of which the vector types
// express. scan_lanes_portable.cpp is their width-generic twin, which the
// tests and the golden table run on any processor.
#include "spline/scan_lanes.h"

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#include <immintrin.h>
#define TARNEX_SCAN_LANES 1
#endif

namespace tarnex {

#if defined(TARNEX_SCAN_LANES)

namespace {

// The intervals i..i+1 that hold t, as the two low bits of a movemask.
inline __m128d HoldsTwo(const unsigned char* x, __m128d t) {
    return _mm_and_pd(_mm_cmple_pd(_mm_loadu_pd(reinterpret_cast<const double*>(x)), t),
                      _mm_cmplt_pd(t, _mm_loadu_pd(reinterpret_cast<const double*>(x + 8))));
}

__attribute__((target("avx"))) inline __m256d HoldsFour(const unsigned char* x, __m256d t) {
    return _mm256_and_pd(_mm256_cmp_pd(_mm256_loadu_pd(reinterpret_cast<const double*>(x)), t, _CMP_LE_OQ),
                         _mm256_cmp_pd(t, _mm256_loadu_pd(reinterpret_cast<const double*>(x + 8)), _CMP_LT_OQ));
}

__attribute__((target("avx512f"))) inline __mmask8 HoldsEight(const unsigned char* x, __m512d t, __mmask8 lanes) {
    const __m512d lo = _mm512_maskz_loadu_pd(lanes, x), hi = _mm512_maskz_loadu_pd(lanes, x + 8);
    return _mm512_mask_cmp_pd_mask(_mm512_mask_cmp_pd_mask(lanes, lo, t, _CMP_LE_OQ), t, hi, _CMP_LT_OQ);
}

}  // namespace

std::ptrdiff_t ScanInTwoLanes(ConstDoubles knots, std::ptrdiff_t m, double t) {
    const unsigned char* x = knots.bytes();
    const std::ptrdiff_t tested = m - 1;
    const __m128d at = _mm_set1_pd(t);
    std::ptrdiff_t i = 0;
    for (; i + 8 <= tested; i += 8) {
        const __m128d h0 = HoldsTwo(x + 8 * i, at), h1 = HoldsTwo(x + 8 * (i + 2), at);
        const __m128d h2 = HoldsTwo(x + 8 * (i + 4), at), h3 = HoldsTwo(x + 8 * (i + 6), at);
        if (_mm_movemask_pd(_mm_or_pd(_mm_or_pd(h0, h1), _mm_or_pd(h2, h3))) != 0) {
            const unsigned held = _mm_movemask_pd(h0) | _mm_movemask_pd(h1) << 2 | _mm_movemask_pd(h2) << 4 |
                                  _mm_movemask_pd(h3) << 6;
            return i + __builtin_ctz(held);
        }
    }
    for (; i + 2 <= tested; i += 2) {
        const unsigned held = _mm_movemask_pd(HoldsTwo(x + 8 * i, at));
        if (held != 0) return i + __builtin_ctz(held);
    }
    return ScanOneByOneFrom(knots, i, m, t);
}

__attribute__((target("avx"))) std::ptrdiff_t ScanInFourLanes(ConstDoubles knots, std::ptrdiff_t m, double t) {
    const unsigned char* x = knots.bytes();
    const std::ptrdiff_t tested = m - 1;
    const __m256d at = _mm256_set1_pd(t);
    std::ptrdiff_t i = 0;
    for (; i + 16 <= tested; i += 16) {
        const __m256d h0 = HoldsFour(x + 8 * i, at), h1 = HoldsFour(x + 8 * (i + 4), at);
        const __m256d h2 = HoldsFour(x + 8 * (i + 8), at), h3 = HoldsFour(x + 8 * (i + 12), at);
        if (_mm256_movemask_pd(_mm256_or_pd(_mm256_or_pd(h0, h1), _mm256_or_pd(h2, h3))) != 0) {
            const unsigned held = _mm256_movemask_pd(h0) | _mm256_movemask_pd(h1) << 4 |
                                  _mm256_movemask_pd(h2) << 8 | _mm256_movemask_pd(h3) << 12;
            return i + __builtin_ctz(held);
        }
    }
    for (; i + 4 <= tested; i += 4) {
        const unsigned held = _mm256_movemask_pd(HoldsFour(x + 8 * i, at));
        if (held != 0) return i + __builtin_ctz(held);
    }
    return ScanOneByOneFrom(knots, i, m, t);
}

__attribute__((target("avx512f"))) std::ptrdiff_t ScanInEightLanes(ConstDoubles knots, std::ptrdiff_t m, double t) {
    const unsigned char* x = knots.bytes();
    const std::ptrdiff_t tested = m - 1;
    const __m512d at = _mm512_set1_pd(t);
    std::ptrdiff_t i = 0;
    // 32 intervals a round, tested together in the mask registers; the round that holds t says where.
    for (; i + 32 <= tested; i += 32) {
        const __mmask16 low = _mm512_kunpackb(HoldsEight(x + 8 * (i + 8), at, 0xFF), HoldsEight(x + 8 * i, at, 0xFF));
        const __mmask16 high =
            _mm512_kunpackb(HoldsEight(x + 8 * (i + 24), at, 0xFF), HoldsEight(x + 8 * (i + 16), at, 0xFF));
        if (!_mm512_kortestz(low, high)) return i + __builtin_ctz(static_cast<unsigned>(high) << 16 | low);
    }
    for (; i + 8 <= tested; i += 8) {
        const unsigned held = HoldsEight(x + 8 * i, at, 0xFF);
        if (held != 0) return i + __builtin_ctz(held);
    }
    // The last few intervals in one masked comparison: lanes past them are neither read nor counted.
    if (i < tested) {
        const unsigned held = HoldsEight(x + 8 * i, at, static_cast<__mmask8>((1u << (tested - i)) - 1));
        if (held != 0) return i + __builtin_ctz(held);
    }
    return m - 1;
}

#else

std::ptrdiff_t ScanInTwoLanes(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanOneByOneFrom(knots, 0, m, t); }
std::ptrdiff_t ScanInFourLanes(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanOneByOneFrom(knots, 0, m, t); }
std::ptrdiff_t ScanInEightLanes(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanOneByOneFrom(knots, 0, m, t); }

#endif

}  // namespace tarnex
