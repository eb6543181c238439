#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

void BM_Frequency(benchmark::State& state) {
    Array data = Array::Column(FrequencyData());
    Array bins = Array::Column(FrequencyBounds(static_cast<std::size_t>(state.range(0))));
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
