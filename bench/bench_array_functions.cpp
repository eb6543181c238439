// The plain-array functions on one thread, from a thousand values to a million, each row's
// time also given a value (per_value) so the growth shows. The workspace, where a function
// takes one, is the caller's, made outside the timing as a caller keeping buffers would.
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_arrays.h"

namespace tarnex::bench {
namespace {

// Times each plain-array function over growing inputs and reports, beside the time of a call, that
// time divided by a count of values. Each benchmark first builds its inputs from fixed seeds and
// sizes its output and workspace buffers from the row's arguments, then runs only the call in the
// timed loop, and last hands its count to the shared counter helper. That counter is an inverted
// rate: 1000 values in a call of 2 microseconds show as 2 nanoseconds. The single-argument rows
// mostly share one set of lengths, while the others register the product of two argument lists.
void PerValue(benchmark::State& state, std::size_t values) {
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(values),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The multiplier must be set before Range, which expands the lengths at once with the multiplier
// then in force. With 10 the rows are 1000, 10000, 100000 and 1000000.
void Lengths(benchmark::internal::Benchmark* b) {
    b->ArgName("n")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
}

// 7 points, the smoothed value.
void BM_ArraySmoothSg(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> data = RandomValues(n, -1.0, 1.0, 5);
    std::vector<double> result(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_smoothsg_array(data.data(), n, 2, 0, result.data()));
        // Makes the writes to result count as observed, so the compiler cannot treat the filled
        // buffer as dead.
        benchmark::ClobberMemory();
    }
    PerValue(state, n);
}
BENCHMARK(BM_ArraySmoothSg)->Apply(Lengths);

// Nine weights.
void BM_ArraySmoothWeights(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // The data has the same seed as in BM_ArraySmoothSg, so both filters smooth identical values.
    const std::vector<double> data = RandomValues(n, -1.0, 1.0, 5), weights = RandomValues(9, 0.0, 1.0, 8);
    std::vector<double> result(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tarnex_smoothweights_array(data.data(), n, weights.data(), weights.size(), 9.0, result.data()));
        benchmark::ClobberMemory();
    }
    PerValue(state, n);
}
BENCHMARK(BM_ArraySmoothWeights)->Apply(Lengths);

// Ten bounds (the vector passes) and a thousand (the table).
void BM_ArrayFrequency(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto m = static_cast<std::size_t>(state.range(1));
    // The data takes the default seed and the bounds another. With one seed for both, the bounds
    // would be the first m data values, sorted.
    const std::vector<double> data = RandomValues(n, 0.0, 1.0), bounds = FrequencyBounds(m);
    // m bounds cut the line into m + 1 intervals, counting the two open ends: 10 bounds need 11
    // counts.
    std::vector<double> counts(m + 1);
    std::vector<unsigned char> work(tarnex_frequency_work_bytes(n, m));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_frequency_array(data.data(), n, bounds.data(), m, counts.data(),
                                                        work.data(), work.size()));
        benchmark::ClobberMemory();
    }
    PerValue(state, n);
}
// The product gives eight rows, four lengths by two bound counts. The order of the lists must
// match range(0) and range(1) in the body.
BENCHMARK(BM_ArrayFrequency)
    ->ArgNames({"n", "bounds"})
    ->ArgsProduct({benchmark::CreateRange(1000, 1000000, 10), {10, 1000}})
    ->Unit(benchmark::kMicrosecond);

void BM_ArrayCubicSplines(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    // n knots enclose n - 1 intervals with four coefficients each, so 1000 knots take 3996
    // doubles. n must be at least 1, or the unsigned subtraction wraps.
    std::vector<double> table(4 * (n - 1));
    std::vector<unsigned char> work(tarnex_cubicsplines_work_bytes(n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tarnex_cubicsplines_array(x.data(), y.data(), n, table.data(), work.data(), work.size()));
        benchmark::ClobberMemory();
    }
    PerValue(state, n);
}
BENCHMARK(BM_ArrayCubicSplines)->Apply(Lengths);

// One t a call on n knots: the scan from the first interval grows with n.
void BM_ArrayCalcSpline(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = SplineKnots(n), y = SplineOrdinates(n);
    std::vector<double> table(4 * (n - 1));
    // The table is made before the loop, so its cost stays out of the row.
    tarnex_cubicsplines_array(x.data(), y.data(), n, table.data(), nullptr, 0);
    const std::vector<double> t = SplineAbscissas(x, 1024);
    std::size_t i = 0;
    double value = 0.0;
    for (auto _ : state) {
        // The mask wraps the index over the 1024 abscissas, which works because 1024 is a power of
        // two: call 1024 reads t[0] again. Changing the count means changing the mask with it.
        benchmark::DoNotOptimize(tarnex_calcspline_array(x.data(), n, table.data(), t[i++ & 1023], &value));
        benchmark::DoNotOptimize(value);
    }
    // Each call yields one value, so n here counts knots and per_value is the time per knot.
    PerValue(state, n);
}
BENCHMARK(BM_ArrayCalcSpline)->Apply(Lengths);

// n abscissas on 1000 knots and on the record's most, 2047.
void BM_ArrayCalcSplineMany(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto knots = static_cast<std::size_t>(state.range(1));
    const std::vector<double> x = SplineKnots(knots), y = SplineOrdinates(knots);
    // The table follows the knots and the results follow the abscissas: 2047 knots need 8184
    // doubles whatever n is.
    std::vector<double> table(4 * (knots - 1)), values(n);
    tarnex_cubicsplines_array(x.data(), y.data(), knots, table.data(), nullptr, 0);
    const std::vector<double> t = SplineAbscissas(x, n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tarnex_calcspline_many_array(x.data(), knots, table.data(), t.data(), n, values.data()));
        benchmark::ClobberMemory();
    }
    // Here n counts abscissas, so per_value is the cost of one evaluation and the two knot counts
    // can be compared directly.
    PerValue(state, n);
}
BENCHMARK(BM_ArrayCalcSplineMany)
    ->ArgNames({"n", "knots"})
    ->ArgsProduct({benchmark::CreateRange(1000, 1000000, 10), {1000, 2047}})
    ->Unit(benchmark::kMicrosecond);

// Degree 2 and 3, every output written.
void BM_ArrayPolyCurveFit(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const int degree = static_cast<int>(state.range(1));
    // A polynomial has one coefficient more than its degree, the constant term: degree 2 gives 3,
    // and as many errors.
    const auto d = static_cast<std::size_t>(degree) + 1;
    const FitPoints p = NoisyParabola(n);
    std::vector<double> coefficients(d), errors(d), statistics(TARNEX_ARRAY_FIT_STATISTICS), fitted(n), residuals(n);
    std::vector<unsigned char> work(tarnex_polycurvefit_work_bytes(n, degree));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnex_polycurvefit_array(p.x.data(), p.y.data(), n, degree, coefficients.data(),
                                                           errors.data(), statistics.data(), fitted.data(),
                                                           residuals.data(), work.data(), work.size()));
        benchmark::ClobberMemory();
    }
    PerValue(state, n);
}
BENCHMARK(BM_ArrayPolyCurveFit)
    ->ArgNames({"n", "degree"})
    ->ArgsProduct({benchmark::CreateRange(1000, 1000000, 10), {2, 3}})
    ->Unit(benchmark::kMicrosecond);

// The eigen-solvers, the rotated matrix not wanted; the time a value is a matrix element's,
// so it grows as n while the call grows as n^3.
template <auto Solve>
void BM_ArrayDiagonalize(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // The matrix is const and goes to each call unchanged, so no fresh copy is needed between
    // iterations.
    const std::vector<double> matrix = SymmetricMatrix(n);
    std::vector<double> vectors(n * n), values(n);
    std::vector<unsigned char> work(tarnex_diagonalize_work_bytes(n));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Solve(matrix.data(), n, vectors.data(), values.data(), nullptr, work.data(), work.size()));
        benchmark::ClobberMemory();
    }
    // Order 100 divides the call's time by 10000 elements.
    PerValue(state, n * n);
}
BENCHMARK(BM_ArrayDiagonalize<tarnex_diagonalize_array>)
    ->Name("BM_ArrayDiagonalize")
    ->ArgName("n")
    ->Arg(10)->Arg(30)->Arg(100)->Arg(300)
    ->Unit(benchmark::kMicrosecond);
// Same orders and matrices as the rows above, so the two solvers compare line by line. Name is
// what tells apart the two instances of one template.
BENCHMARK(BM_ArrayDiagonalize<tarnex_diagonalize_accurate_array>)
    ->Name("BM_ArrayDiagonalizeAccurate")
    ->ArgName("n")
    ->Arg(10)->Arg(30)->Arg(100)->Arg(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
