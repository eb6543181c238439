/*
 * Times the two smoothing exports on one random series as long as a record holds, over a range of
 * window lengths. Each benchmark builds its arrays before the timed loop, reports kPoints items an
 * iteration so that rates compare across windows, and calls EXITTARNEX after the loop.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

constexpr std::size_t kPoints = TARNEX_MAX_VALUES;  // the longest series a record holds

// Every window length: the cost is L multiply-adds a point.
void BM_SmoothSg(benchmark::State& state) {
    Array data = Array::Column(RandomValues(kPoints, -1.0, 1.0, 5));
    const auto window = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(SMOOTHSG(data.get(), window, 0));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
    EXITTARNEX();
}
BENCHMARK(BM_SmoothSg)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

void BM_SmoothWeights(benchmark::State& state) {
    const auto L = static_cast<std::size_t>(state.range(0));
    Array data = Array::Column(RandomValues(kPoints, -1.0, 1.0, 5));
    // Seeds 5 and 8 are those of BM_PlainConvolution, so both benchmarks draw the same series and
    // weights for a given L.
    Array weights = Array::Column(RandomValues(L, 0.0, 1.0, 8));
    const double divisor = static_cast<double>(L);
    for (auto _ : state) benchmark::DoNotOptimize(SMOOTHWEIGHTS(data.get(), weights.get(), &divisor));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
    EXITTARNEX();
}
BENCHMARK(BM_SmoothWeights)->Arg(1)->DenseRange(5, 13, 2)->Arg(101)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
