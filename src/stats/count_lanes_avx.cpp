// The counts above each bound in 32-byte (AVX2) and 64-byte (AVX-512F) vectors.
//
// Compiled for those instruction sets alone and only called when the
// processor has them. The comparison is the ordered "greater than", false
// for a NaN on either side, as the scalar test; a true one adds 1 to its lane.
//
// These stay on intrinsics: count_above.h's width-generic kernel, compiled
// for AVX-512F, turns each comparison's mask back into a vector before the
// subtraction, and counted some 20 % slower than the masked addition here
// (10 bounds over 8190 values). The generic kernel is their portable twin,
// which the tests and the golden table run on any processor.
#include "stats/count_above.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tarnex {

#if defined(__x86_64__) || defined(__i386__)

namespace {

struct Pass32 {
    ConstDoubles data;
    int n;
    const double* bounds;
    std::uint32_t* above;

    template <int K>
    __attribute__((target("avx2"))) void run() const {
        __m256d b[K];
        __m256i count[K];
        for (int j = 0; j < K; ++j) {
            b[j] = _mm256_set1_pd(bounds[j]);
            count[j] = _mm256_setzero_si256();
        }
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            __m256d x;
            std::memcpy(&x, data.bytes() + 8 * i, sizeof x);
            // A true comparison is all ones, -1.
            for (int j = 0; j < K; ++j)
                count[j] = _mm256_sub_epi64(count[j], _mm256_castpd_si256(_mm256_cmp_pd(x, b[j], _CMP_GT_OQ)));
        }
        for (int j = 0; j < K; ++j) {
            long long lane[4];
            std::memcpy(lane, &count[j], sizeof lane);
            above[j] = static_cast<std::uint32_t>(lane[0] + lane[1] + lane[2] + lane[3]);
        }
        CountAboveTail(data, i, n, bounds, K, above);
    }
};

struct Pass64 {
    ConstDoubles data;
    int n;
    const double* bounds;
    std::uint32_t* above;

    template <int K>
    __attribute__((target("avx512f"))) void run() const {
        __m512d b[K];
        __m512i count[K];
        const __m512i one = _mm512_set1_epi64(1);
        for (int j = 0; j < K; ++j) {
            b[j] = _mm512_set1_pd(bounds[j]);
            count[j] = _mm512_setzero_si512();
        }
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            __m512d x;
            std::memcpy(&x, data.bytes() + 8 * i, sizeof x);
            for (int j = 0; j < K; ++j)
                count[j] = _mm512_mask_add_epi64(count[j], _mm512_cmp_pd_mask(x, b[j], _CMP_GT_OQ), count[j], one);
        }
        for (int j = 0; j < K; ++j) {
            long long lane[8];
            std::memcpy(lane, &count[j], sizeof lane);
            long long sum = 0;
            for (long long c : lane) sum += c;
            above[j] = static_cast<std::uint32_t>(sum);
        }
        CountAboveTail(data, i, n, bounds, K, above);
    }
};

// Calls body.template run<K>() with K = k, 1 <= k <= kBoundsPerPass.
template <typename Body>
void WithBoundCount(int k, Body&& body) {
    switch (k) {
        case 1: body.template run<1>(); break;
        case 2: body.template run<2>(); break;
        case 3: body.template run<3>(); break;
        case 4: body.template run<4>(); break;
        case 5: body.template run<5>(); break;
        case 6: body.template run<6>(); break;
        case 7: body.template run<7>(); break;
        case 8: body.template run<8>(); break;
        case 9: body.template run<9>(); break;
        case 10: body.template run<10>(); break;
        case 11: body.template run<11>(); break;
        default: body.template run<12>(); break;
    }
}

}  // namespace

void CountAboveAvx2(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    WithBoundCount(k, Pass32{data, n, bounds, above});
}

void CountAboveAvx512(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    WithBoundCount(k, Pass64{data, n, bounds, above});
}

#else

// No native wide lanes in this build: the dispatch never chooses these.
void CountAboveAvx2(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    CountAboveInLanes<Vector4, 4>(data, n, bounds, k, above);
}

void CountAboveAvx512(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    CountAboveInLanes<Vector8, 8>(data, n, bounds, k, above);
}

#endif

}  // namespace tarnex
