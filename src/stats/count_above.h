// How many values lie above each of a few bounds, several values to a vector,
// written once over the vector width.
#ifndef TARNEX_STATS_COUNT_ABOVE_H
#define TARNEX_STATS_COUNT_ABOVE_H

#include <cstdint>
#include <cstring>

#include "common/doubles.h"

namespace tarnex {

// The most bounds one pass over the data compares with: each needs a vector
// register for its bound and one for its count.
constexpr int kBoundsPerPass = 12;

// above[j] = the number of the n values x with x > bounds[j] (false for a NaN
// on either side), for j < k, 1 <= k <= kBoundsPerPass: the 32- and 64-byte
// lanes natively (AVX2, AVX-512F; only where the processor has them) and in
// their portable form, the same schedule for any processor.
void CountAboveAvx2(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above);
void CountAboveAvx512(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above);

// The values a vector pass left over, one at a time.
inline void CountAboveTail(ConstDoubles data, int from, int n, const double* bounds, int k, std::uint32_t* above) {
    for (int i = from; i < n; ++i) {
        const double x = data.get(static_cast<std::size_t>(i));
        for (int j = 0; j < k; ++j) above[j] += x > bounds[j] ? 1u : 0u;
    }
}

// The counts above K bounds, Width values to a Vector, each lane counting
// its own values: a true comparison is all ones, -1, subtracted from the
// lane's count. Inlined into its caller, so that it is compiled for the
// caller's instruction set.
template <typename Vector, int Width, int K>
[[gnu::always_inline]] inline void CountAboveIn(ConstDoubles data, int n, const double* bounds, std::uint32_t* above) {
    using Mask = decltype(Vector{} > Vector{});
    Vector b[K];
    Mask count[K];
    for (int j = 0; j < K; ++j) {
        for (int l = 0; l < Width; ++l) b[j][l] = bounds[j];
        count[j] = Mask{};
    }
    int i = 0;
    for (; i + Width <= n; i += Width) {
        Vector x;
        std::memcpy(&x, data.bytes() + 8 * i, sizeof x);
        for (int j = 0; j < K; ++j) count[j] -= x > b[j];
    }
    for (int j = 0; j < K; ++j) {
        long long sum = 0;
        for (int l = 0; l < Width; ++l) sum += count[j][l];
        above[j] = static_cast<std::uint32_t>(sum);
    }
    CountAboveTail(data, i, n, bounds, K, above);
}

// CountAboveIn with K = k, 1 <= k <= kBoundsPerPass, so that each pass keeps
// its bounds and counts in registers.
template <typename Vector, int Width>
[[gnu::always_inline]] inline void CountAboveInLanes(ConstDoubles data, int n, const double* bounds, int k,
                                                     std::uint32_t* above) {
    switch (k) {
        case 1: CountAboveIn<Vector, Width, 1>(data, n, bounds, above); break;
        case 2: CountAboveIn<Vector, Width, 2>(data, n, bounds, above); break;
        case 3: CountAboveIn<Vector, Width, 3>(data, n, bounds, above); break;
        case 4: CountAboveIn<Vector, Width, 4>(data, n, bounds, above); break;
        case 5: CountAboveIn<Vector, Width, 5>(data, n, bounds, above); break;
        case 6: CountAboveIn<Vector, Width, 6>(data, n, bounds, above); break;
        case 7: CountAboveIn<Vector, Width, 7>(data, n, bounds, above); break;
        case 8: CountAboveIn<Vector, Width, 8>(data, n, bounds, above); break;
        case 9: CountAboveIn<Vector, Width, 9>(data, n, bounds, above); break;
        case 10: CountAboveIn<Vector, Width, 10>(data, n, bounds, above); break;
        case 11: CountAboveIn<Vector, Width, 11>(data, n, bounds, above); break;
        default: CountAboveIn<Vector, Width, 12>(data, n, bounds, above); break;
    }
}

typedef double Vector2 __attribute__((vector_size(16)));
typedef double Vector4 __attribute__((vector_size(32)));
typedef double Vector8 __attribute__((vector_size(64)));

}  // namespace tarnex

#endif
