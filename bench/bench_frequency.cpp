#include <algorithm>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

void BM_Frequency(benchmark::State& state) {
    Array data = Array::Column(RandomValues(8191, 0.0, 1.0));
    std::vector<double> bounds = RandomValues(static_cast<std::size_t>(state.range(0)), 0.0, 1.0, 7);
    std::sort(bounds.begin(), bounds.end());
    Array bins = Array::Column(bounds);
    for (auto _ : state) benchmark::DoNotOptimize(FREQUENCY(data.get(), bins.get()));
    EXITTARNEX();
}
BENCHMARK(BM_Frequency)->Arg(10)->Arg(1000)->Arg(8190)->Unit(benchmark::kMicrosecond);

// A call that does almost nothing: the frame's own cost (lock, task lookup, resize).
void BM_FrameOverhead(benchmark::State& state) {
    Array data = Array::Column({1.0});
    Array bins = Array::Column({0.5});
    for (auto _ : state) benchmark::DoNotOptimize(FREQUENCY(data.get(), bins.get()));
    EXITTARNEX();
}
BENCHMARK(BM_FrameOverhead);

}  // namespace
}  // namespace tarnex::bench
