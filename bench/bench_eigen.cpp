#include <cstring>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

// DIAGONALIZE rotates its input in place, so every iteration starts from a fresh
// copy. The copy (at most 64 KB) stays inside the timed region: it costs far less
// than the solve, and less than pausing the timer would.
void BM_Diagonalize(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    std::vector<double> values = SymmetricMatrix(n);
    Array original(n, n, values);
    Array matrix = original;
    for (auto _ : state) {
        std::memcpy(matrix.get(), original.get(), 4 + 8 * values.size());
        benchmark::DoNotOptimize(DIAGONALIZE(matrix.get()));
    }
    EXITTARNEX();
}
BENCHMARK(BM_Diagonalize)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
