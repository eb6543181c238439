// Peer of FREQUENCY: a GSL histogram over the same ascending bounds.
#include <vector>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_histogram.h>

#include <benchmark/benchmark.h>

#include "../bench_arrays.h"

namespace tarnex::bench {
namespace {

// m bounds make m - 1 bins; GSL does not count what lies outside them (FREQUENCY's
// first and last counts), and its bins are closed below, not above. Each iteration
// sets the ranges (which empties the bins) and adds the values one by one.
void BM_GslHistogram(benchmark::State& state) {
    const auto m = static_cast<std::size_t>(state.range(0));
    const std::vector<double> data = FrequencyData(), bounds = FrequencyBounds(m);
    gsl_set_error_handler_off();
    gsl_histogram* histogram = gsl_histogram_alloc(m - 1);
    for (auto _ : state) {
        gsl_histogram_set_ranges(histogram, bounds.data(), m);
        for (double x : data) gsl_histogram_increment(histogram, x);
        benchmark::DoNotOptimize(histogram->bin);
    }
    gsl_histogram_free(histogram);
}
BENCHMARK(BM_GslHistogram)->Arg(10)->Arg(1000)->Arg(8190)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
