// Peer of DIAGONALIZE: LAPACK's symmetric eigen-solver through LAPACKE.
#include <vector>

#include <benchmark/benchmark.h>
#include <lapacke.h>

#include "../bench_arrays.h"

namespace tarnex::bench {
namespace {

// dsyev overwrites its matrix with the eigenvectors, so each iteration copies the
// input afresh, as the DIAGONALIZE benchmark does. The matrix is symmetric, so the
// column-major call sees the same matrix without LAPACKE's transposing copy.
void BM_LapackeDsyev(benchmark::State& state) {
    const auto n = static_cast<lapack_int>(state.range(0));
    const std::vector<double> original = SymmetricMatrix(static_cast<std::size_t>(n));
    std::vector<double> a(original.size()), w(static_cast<std::size_t>(n));
    for (auto _ : state) {
        a = original;
        if (LAPACKE_dsyev(LAPACK_COL_MAJOR, 'V', 'U', n, a.data(), n, w.data()) != 0)
            state.SkipWithError("dsyev failed");
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(w.data());
    }
}
BENCHMARK(BM_LapackeDsyev)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
