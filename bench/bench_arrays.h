// Host arrays and the inputs that our benchmarks and the peers' share.
#ifndef TARNEX_BENCH_ARRAYS_H
#define TARNEX_BENCH_ARRAYS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "tarnex.h"

namespace tarnex::bench {

class Array {
public:
    Array(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values)
        : bytes_(tarnex_record_size(1, static_cast<std::uint32_t>(values.size()))) {
        tarnex_record_set_shape(bytes_.data(), rows, columns);
        if (!values.empty()) std::memcpy(bytes_.data() + TARNEX_RECORD_HEADER_BYTES, values.data(), 8 * values.size());
    }
    static Array Column(const std::vector<double>& values) {
        return Array(static_cast<std::uint16_t>(values.size()), 1, values);
    }
    ValueArray* get() { return reinterpret_cast<ValueArray*>(bytes_.data()); }

private:
    std::vector<unsigned char> bytes_;
};

// A repeatable series of pseudo-random doubles in [lo, hi).
inline std::vector<double> RandomValues(std::size_t n, double lo, double hi, std::uint64_t seed = 42) {
    std::vector<double> out(n);
    for (double& v : out) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        v = lo + (hi - lo) * static_cast<double>(seed >> 11) / 9007199254740992.0;
    }
    return out;
}

// A random symmetric n x n matrix, row-major, entries in [-1, 1).
inline std::vector<double> SymmetricMatrix(std::size_t n) {
    std::vector<double> values = RandomValues(n * n, -1.0, 1.0);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < r; ++c) values[r * n + c] = values[c * n + r];
    return values;
}

// n noisy points of a parabola, abscissae in [-2, 2).
struct FitPoints {
    std::vector<double> x, y;
};
inline FitPoints NoisyParabola(std::size_t n) {
    FitPoints p{RandomValues(n, -2.0, 2.0), std::vector<double>(n)};
    std::vector<double> noise = RandomValues(n, -0.1, 0.1, 7);
    for (std::size_t i = 0; i < n; ++i) p.y[i] = 1.0 + p.x[i] * (0.5 - p.x[i] * 0.25) + noise[i];
    return p;
}

// The fits ours and the peer time: degree 2 and 5 on 100 points and on many. Degree 5
// stops at 1365 points, the most whose design matrix fits a work block (n (D + 1) <= TARNEX_MAX_VALUES).
inline void FitSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"degree", "n"})->Args({2, 100})->Args({2, 2000})->Args({5, 100})->Args({5, 1365});
}

// Increasing knots with uneven gaps, and ordinates to pass through.
inline std::vector<double> SplineKnots(std::size_t n) {
    std::vector<double> x = RandomValues(n, 0.1, 2.0, 3);
    for (std::size_t i = 1; i < n; ++i) x[i] += x[i - 1];
    return x;
}
inline std::vector<double> SplineOrdinates(std::size_t n) { return RandomValues(n, -1.0, 1.0, 9); }
// count abscissas drawn at random over the knots' span, in no order.
inline std::vector<double> SplineAbscissas(const std::vector<double>& knots, std::size_t count) {
    return RandomValues(count, knots.front(), knots.back(), 11);
}

// The histogram's data (a full record of values in [0, 1)) and m ascending bounds among them.
inline std::vector<double> FrequencyData() { return RandomValues(TARNEX_MAX_VALUES, 0.0, 1.0); }
inline std::vector<double> FrequencyBounds(std::size_t m) {
    std::vector<double> bounds = RandomValues(m, 0.0, 1.0, 7);
    std::sort(bounds.begin(), bounds.end());
    return bounds;
}

}  // namespace tarnex::bench

#endif
