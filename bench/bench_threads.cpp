// Threads calling at once, each on its own inputs (and so its own task and
// result): calls a second at one thread and at T = min(8, the cores this process
// may run on). Google Benchmark reports each thread's wall time per call, so
// with T threads calls a second grow T times that time at one thread over it.
#include <sched.h>

#include <cstring>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"
#include "tarnex_arrays.h"

namespace tarnex::bench {
namespace {

int ThreadCount() {
    cpu_set_t cores;
    int count = static_cast<int>(std::thread::hardware_concurrency());
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) count = CPU_COUNT(&cores);
    return count < 1 ? 1 : count > 8 ? 8 : count;
}

void OneAndAll(benchmark::internal::Benchmark* b) {
    b->Threads(1);
    if (ThreadCount() > 1) b->Threads(ThreadCount());
    b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

constexpr std::size_t kPoints = TARNEX_MAX_VALUES;
constexpr std::size_t kBounds = 1000;
constexpr std::uint16_t kOrder = 30;

void BM_ThreadsSmoothSg(benchmark::State& state) {
    Array data = Array::Column(RandomValues(kPoints, -1.0, 1.0, 5 + state.thread_index()));
    for (auto _ : state) benchmark::DoNotOptimize(SMOOTHSG(data.get(), 5, 0));
    EXITTARNEX();
}
BENCHMARK(BM_ThreadsSmoothSg)->Apply(OneAndAll);

void BM_ThreadsFrequency(benchmark::State& state) {
    Array data = Array::Column(RandomValues(kPoints, 0.0, 1.0, 7 + state.thread_index()));
    Array bins = Array::Column(FrequencyBounds(kBounds));
    for (auto _ : state) benchmark::DoNotOptimize(FREQUENCY(data.get(), bins.get()));
    EXITTARNEX();
}
BENCHMARK(BM_ThreadsFrequency)->Apply(OneAndAll);

// DIAGONALIZE rotates its input in place: each call starts from a fresh copy, as in BM_Diagonalize.
void BM_ThreadsDiagonalize(benchmark::State& state) {
    const std::vector<double> values = SymmetricMatrix(kOrder);
    Array original(kOrder, kOrder, values);
    Array matrix = original;
    for (auto _ : state) {
        std::memcpy(matrix.get(), original.get(), 4 + 8 * values.size());
        benchmark::DoNotOptimize(DIAGONALIZE(matrix.get()));
    }
    EXITTARNEX();
}
BENCHMARK(BM_ThreadsDiagonalize)->Apply(OneAndAll);

// The array functions: no record, no task, no lock, each thread's own memory.
void BM_ThreadsSmoothSgArray(benchmark::State& state) {
    const std::vector<double> data = RandomValues(kPoints, -1.0, 1.0, 5 + state.thread_index());
    std::vector<double> result(kPoints);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_smoothsg_array(data.data(), kPoints, 5, 0, result.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ThreadsSmoothSgArray)->Apply(OneAndAll);

void BM_ThreadsFrequencyArray(benchmark::State& state) {
    const std::vector<double> data = RandomValues(kPoints, 0.0, 1.0, 7 + state.thread_index());
    const std::vector<double> bounds = FrequencyBounds(kBounds);
    std::vector<double> counts(kBounds + 1);
    std::vector<unsigned char> work(tarnex_frequency_work_bytes(kPoints, kBounds));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_frequency_array(data.data(), kPoints, bounds.data(), kBounds, counts.data(),
                                                        work.data(), work.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ThreadsFrequencyArray)->Apply(OneAndAll);

void BM_ThreadsDiagonalizeArray(benchmark::State& state) {
    const std::vector<double> matrix = SymmetricMatrix(kOrder);
    std::vector<double> vectors(std::size_t{kOrder} * kOrder), values(kOrder);
    std::vector<unsigned char> work(tarnex_diagonalize_work_bytes(kOrder));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_diagonalize_array(matrix.data(), kOrder, vectors.data(), values.data(),
                                                          nullptr, work.data(), work.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ThreadsDiagonalizeArray)->Apply(OneAndAll);

}  // namespace
}  // namespace tarnex::bench
