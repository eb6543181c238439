#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

void BM_CubicSplines(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Array x = Array::Column(SplineKnots(n));
    Array y = Array::Column(SplineOrdinates(n));
    for (auto _ : state) benchmark::DoNotOptimize(CUBICSPLINES(x.get(), y.get()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    EXITTARNEX();
}
BENCHMARK(BM_CubicSplines)->Arg(12)->Arg(2047)->Unit(benchmark::kMicrosecond);

// The table CUBICSPLINES makes through x's n knots, copied into a record of its own.
Array SplineTable(Array& x, std::size_t n) {
    Array y = Array::Column(SplineOrdinates(n));
    std::vector<double> table(4 * (n - 1));
    const unsigned char* made = reinterpret_cast<const unsigned char*>(CUBICSPLINES(x.get(), y.get()));
    std::memcpy(table.data(), made + TARNEX_RECORD_HEADER_BYTES, 8 * table.size());
    return Array(static_cast<std::uint16_t>(n - 1), 4, table);
}

// The search walks the intervals from the first, so the cost grows with t's position:
// the abscissa is placed in the middle of the knots' span.
void BM_CalcSpline(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<double> knots = SplineKnots(n);
    Array x = Array::Column(knots);
    Array coefficients = SplineTable(x, n);
    const double t = (knots.front() + knots.back()) / 2;
    for (auto _ : state) benchmark::DoNotOptimize(CALCSPLINE(x.get(), coefficients.get(), &t));
    EXITTARNEX();
}
BENCHMARK(BM_CalcSpline)->Arg(12)->Arg(2047);

// tarnex_calcspline_many at 1000 abscissas spread evenly over the knots' span.
void BM_CalcSplineMany(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<double> knots = SplineKnots(n);
    Array x = Array::Column(knots);
    Array coefficients = SplineTable(x, n);
    Array t = Array::Column(SplineAbscissas(knots, 1000));
    for (auto _ : state) benchmark::DoNotOptimize(tarnex_calcspline_many(x.get(), coefficients.get(), t.get()));
    EXITTARNEX();
}
BENCHMARK(BM_CalcSplineMany)->Arg(12)->Arg(2047)->Unit(benchmark::kMicrosecond);

// The array forms at the record exports' sizes, beside GSL's: no frame, the caller's
// memory and workspace, made outside the timing.
void BM_ArrayCubicSplinesAt(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    std::vector<double> table(4 * (n - 1));
    std::vector<unsigned char> work(tarnex_cubicsplines_work_bytes(n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tarnex_cubicsplines_array(x.data(), y.data(), n, table.data(), work.data(), work.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ArrayCubicSplinesAt)->Arg(12)->Arg(2047)->Unit(benchmark::kMicrosecond);

// One value at the middle of the knots' span, as BM_CalcSpline and GSL's row.
void BM_ArrayCalcSplineAt(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    std::vector<double> table(4 * (n - 1));
    tarnex_cubicsplines_array(x.data(), y.data(), n, table.data(), nullptr, 0);
    const double t = (x.front() + x.back()) / 2;
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_calcspline_array(x.data(), n, table.data(), t, &value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ArrayCalcSplineAt)->Arg(12)->Arg(2047);

}  // namespace
}  // namespace tarnex::bench
