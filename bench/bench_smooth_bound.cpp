// What bounds the filters' 64-byte lanes: their arithmetic alone, on the
// processor's widest vectors, beside BM_PlainConvolution in the same run.
//
// BM_SmoothBoundArithmetic/L: the L products, L sums and one division of each of
// 8191 windows, eight windows to a vector and four vectors in flight as the
// filters run them, but with the data of each block loaded once, one vector per
// sum, and reused for every tap: no shifted windows to load or cut.
// BM_SmoothBoundDivisions: the 8191 divisions alone, eight to a vector.
// Both only where the processor has AVX-512F.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

constexpr int kPoints = TARNEX_MAX_VALUES;

#if defined(__x86_64__)

typedef double Vector __attribute__((vector_size(64)));

__attribute__((target("avx512f"))) Vector Broadcast(double x) { return Vector{x, x, x, x, x, x, x, x}; }

__attribute__((target("avx512f"))) Vector Load(const unsigned char* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Blocks of 32 windows of in, each sum from zero in tap order, divided once.
template <int L>
__attribute__((target("avx512f"), noinline)) void Arithmetic(const unsigned char* in, const double* g, double divisor,
                                                            unsigned char* out) {
    Vector w[L];
    for (int j = 0; j < L; ++j) w[j] = Broadcast(g[j]);
    const Vector by = Broadcast(divisor);
    for (int k = 0; k + 32 <= kPoints; k += 32) {
        Vector x[4], s[4];
#pragma GCC unroll 4
        for (int a = 0; a < 4; ++a) {
            x[a] = Load(in + 8 * k + 64 * a);
            s[a] = Broadcast(0.0);
        }
#pragma GCC unroll 16
        for (int j = 0; j < L; ++j)
#pragma GCC unroll 4
            for (int a = 0; a < 4; ++a) s[a] = s[a] + x[a] * w[j];
#pragma GCC unroll 4
        for (int a = 0; a < 4; ++a) {
            const Vector q = s[a] / by;
            std::memcpy(out + 8 * k + 64 * a, &q, sizeof q);
        }
    }
}

__attribute__((target("avx512f"), noinline)) void Divisions(const unsigned char* in, double divisor,
                                                           unsigned char* out) {
    const Vector by = Broadcast(divisor);
    for (int k = 0; k + 8 <= kPoints; k += 8) {
        const Vector q = Load(in + 8 * k) / by;
        std::memcpy(out + 8 * k, &q, sizeof q);
    }
}

// The values 4 bytes into their storage, as a record's are.
struct Unaligned {
    std::vector<unsigned char> in = std::vector<unsigned char>(8 * kPoints + 8),
                               out = std::vector<unsigned char>(8 * kPoints + 8);
    Unaligned() {
        const std::vector<double> values = RandomValues(kPoints, -1.0, 1.0, 5);
        std::memcpy(in.data() + 4, values.data(), 8 * values.size());
    }
};

template <int L>
void BM_SmoothBoundArithmetic(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx512f")) return state.SkipWithError("no AVX-512F on this processor");
    Unaligned data;
    const std::vector<double> weights = RandomValues(L, 0.0, 1.0, 8);
    for (auto _ : state) {
        Arithmetic<L>(data.in.data() + 4, weights.data(), static_cast<double>(L), data.out.data() + 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_TEMPLATE(BM_SmoothBoundArithmetic, 5)->Name("BM_SmoothBoundArithmetic/5")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SmoothBoundArithmetic, 7)->Name("BM_SmoothBoundArithmetic/7")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SmoothBoundArithmetic, 9)->Name("BM_SmoothBoundArithmetic/9")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SmoothBoundArithmetic, 11)->Name("BM_SmoothBoundArithmetic/11")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SmoothBoundArithmetic, 13)->Name("BM_SmoothBoundArithmetic/13")->Unit(benchmark::kMicrosecond);

void BM_SmoothBoundDivisions(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx512f")) return state.SkipWithError("no AVX-512F on this processor");
    Unaligned data;
    for (auto _ : state) {
        Divisions(data.in.data() + 4, 7.0, data.out.data() + 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SmoothBoundDivisions)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
}  // namespace tarnex::bench
