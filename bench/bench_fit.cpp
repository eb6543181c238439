#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

// POLYCURVEFIT on n noisy points of a polynomial: args are degree and n (FitSizes).
void BM_PolyCurveFit(benchmark::State& state) {
    const auto degree = static_cast<std::int16_t>(state.range(0));
    const auto n = static_cast<std::size_t>(state.range(1));
    const FitPoints points = NoisyParabola(n);
    Array x = Array::Column(points.x), y = Array::Column(points.y);
    if (POLYCURVEFIT(x.get(), y.get(), degree) == nullptr) state.SkipWithError("POLYCURVEFIT returned no result");
    for (auto _ : state) benchmark::DoNotOptimize(POLYCURVEFIT(x.get(), y.get(), degree));
    EXITTARNEX();
}
BENCHMARK(BM_PolyCurveFit)->Apply(FitSizes)->Unit(benchmark::kMicrosecond);

// The accurate fit on the same points; degree 5 at 1000 points against the defined fit too.
void BM_PolyCurveFitAccurate(benchmark::State& state) {
    const auto degree = static_cast<std::int16_t>(state.range(0));
    const auto n = static_cast<std::size_t>(state.range(1));
    const FitPoints points = NoisyParabola(n);
    Array x = Array::Column(points.x), y = Array::Column(points.y);
    if (tarnex_polycurvefit_accurate(x.get(), y.get(), degree) == nullptr)
        state.SkipWithError("tarnex_polycurvefit_accurate returned no result");
    for (auto _ : state) benchmark::DoNotOptimize(tarnex_polycurvefit_accurate(x.get(), y.get(), degree));
    EXITTARNEX();
}
void AccurateFitSizes(benchmark::internal::Benchmark* b) { FitSizes(b->Args({5, 1000})); }
BENCHMARK(BM_PolyCurveFitAccurate)->Apply(AccurateFitSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolyCurveFit)->ArgNames({"degree", "n"})->Args({5, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
