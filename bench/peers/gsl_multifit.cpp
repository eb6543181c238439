// Peer of POLYCURVEFIT: GSL's least squares (an SVD of the design matrix).
#include <gsl/gsl_multifit.h>

#include <benchmark/benchmark.h>

#include "../bench_arrays.h"

namespace tarnex::bench {
namespace {

// The peer at its best: the design matrix X[i][k] = x_i^k (the powers formed as the fit
// forms them), the vectors and the workspace are made once, outside the timing, so only
// gsl_multifit_linear itself is timed. It yields the coefficients, their covariance and
// chi^2; POLYCURVEFIT also forms the fitted values, residuals and statistics.
void BM_GslMultifitLinear(benchmark::State& state) {
    const auto degree = static_cast<std::size_t>(state.range(0));
    const auto n = static_cast<std::size_t>(state.range(1));
    const std::size_t d = degree + 1;
    const FitPoints points = NoisyParabola(n);
    gsl_matrix* X = gsl_matrix_alloc(n, d);
    gsl_vector* y = gsl_vector_alloc(n);
    gsl_vector* c = gsl_vector_alloc(d);
    gsl_matrix* cov = gsl_matrix_alloc(d, d);
    gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, d);
    for (std::size_t i = 0; i < n; ++i) {
        double power = 1.0;
        gsl_matrix_set(X, i, 0, power);
        for (std::size_t k = 1; k < d; ++k) gsl_matrix_set(X, i, k, power = points.x[i] * power);
        gsl_vector_set(y, i, points.y[i]);
    }
    double chisq = 0.0;
    for (auto _ : state) {
        gsl_multifit_linear(X, y, c, cov, &chisq, work);
        benchmark::DoNotOptimize(chisq);
        benchmark::DoNotOptimize(c->data);
    }
    gsl_multifit_linear_free(work);
    gsl_matrix_free(cov);
    gsl_vector_free(c);
    gsl_vector_free(y);
    gsl_matrix_free(X);
}
BENCHMARK(BM_GslMultifitLinear)->Apply(FitSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
