// Peers of CUBICSPLINES and CALCSPLINE: GSL's natural cubic spline.
#include <vector>

#include <gsl/gsl_interp.h>

#include <benchmark/benchmark.h>

#include "../bench_arrays.h"

namespace tarnex::bench {
namespace {

// The interpolation object is allocated once for the size; gsl_interp_init solves for
// the curvatures, which is the work of CUBICSPLINES.
void BM_GslInterpInit(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    gsl_interp* spline = gsl_interp_alloc(gsl_interp_cspline, n);
    for (auto _ : state) {
        gsl_interp_init(spline, x.data(), y.data(), n);
        benchmark::DoNotOptimize(spline);
    }
    gsl_interp_free(spline);
}
BENCHMARK(BM_GslInterpInit)->Arg(12)->Arg(2047)->Unit(benchmark::kMicrosecond);

// One value at the middle of the knots' span, as BM_CalcSpline; no accelerator, so
// the interval is found by bisection.
void BM_GslInterpEval(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    gsl_interp* spline = gsl_interp_alloc(gsl_interp_cspline, n);
    gsl_interp_init(spline, x.data(), y.data(), n);
    const double t = (x.front() + x.back()) / 2;
    for (auto _ : state) benchmark::DoNotOptimize(gsl_interp_eval(spline, x.data(), y.data(), t, nullptr));
    gsl_interp_free(spline);
}
BENCHMARK(BM_GslInterpEval)->Arg(12)->Arg(2047);

}  // namespace
}  // namespace tarnex::bench
