// Baseline of SMOOTHSG and SMOOTHWEIGHTS: the plain scalar convolution loop, one point
// at a time, each point's sum in window order, over aligned doubles.
#include <vector>

#include <benchmark/benchmark.h>

#include "../bench_arrays.h"

namespace tarnex::bench {
namespace {

constexpr std::size_t kPoints = TARNEX_MAX_VALUES;

// Runs the centred filter of window weights g (L = g.size(), odd) over data, with the
// same edge fill as the exports.
void Convolve(const std::vector<double>& data, const std::vector<double>& g, double divisor,
              std::vector<double>& out) {
    const std::size_t L = g.size(), H = L / 2, n = data.size();
    for (std::size_t i = H; i + H < n; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < L; ++j) sum = sum + data[i - H + j] * g[j];
        out[i] = sum / divisor;
    }
    for (std::size_t k = 0; k < H; ++k) {
        out[H - 1 - k] = out[H - k];
        out[n - H + k] = out[n - H + k - 1];
    }
}

// The argument is the window length L; the weights' values do not change the cost.
void BM_PlainConvolution(benchmark::State& state) {
    const auto L = static_cast<std::size_t>(state.range(0));
    const std::vector<double> data = RandomValues(kPoints, -1.0, 1.0, 5), weights = RandomValues(L, 0.0, 1.0, 8);
    std::vector<double> out(kPoints);
    for (auto _ : state) {
        Convolve(data, weights, static_cast<double>(L), out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_PlainConvolution)->Arg(1)->DenseRange(5, 13, 2)->Arg(101)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
