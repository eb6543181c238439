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

// gsl_interp_eval at the 1000 abscissas of BM_CalcSplineMany, with an accelerator as a loop would use.
void BM_GslInterpEvalMany(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    const std::vector<double> t = SplineAbscissas(x, 1000);
    std::vector<double> out(t.size());
    gsl_interp* spline = gsl_interp_alloc(gsl_interp_cspline, n);
    gsl_interp_accel* accel = gsl_interp_accel_alloc();
    gsl_interp_init(spline, x.data(), y.data(), n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < t.size(); ++i) out[i] = gsl_interp_eval(spline, x.data(), y.data(), t[i], accel);
        benchmark::DoNotOptimize(out.data());
    }
    gsl_interp_accel_free(accel);
    gsl_interp_free(spline);
}
BENCHMARK(BM_GslInterpEvalMany)->Arg(12)->Arg(2047)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
