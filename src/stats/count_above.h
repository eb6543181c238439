// How many values lie above each of a few bounds, several values to a vector.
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
// on either side), for j < k, 1 <= k <= kBoundsPerPass.
void CountAbove16(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above);
void CountAbove32(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above);
void CountAbove64(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above);

// The values a vector pass left over, one at a time.
inline void CountAboveTail(ConstDoubles data, int from, int n, const double* bounds, int k, std::uint32_t* above) {
    for (int i = from; i < n; ++i) {
        const double x = data.get(static_cast<std::size_t>(i));
        for (int j = 0; j < k; ++j) above[j] += x > bounds[j] ? 1u : 0u;
    }
}

// Calls body.template run<K>() with K = k, 1 <= k <= kBoundsPerPass, so that
// each pass keeps its bounds and counts in registers.
template <typename Body>
void WithBoundCount(int k, Body&& body) {
    switch (k) {
        case 1: body.template run<1>(); break;
        case 2: body.template run<2>(); break;
        case 3: body.template run<3>(); break;
        case 4: body.template run<4>(); break;
        case 5: body.template run<5>(); break;
        case 6: body.template run<6>(); break;
        case 7: body.template run<7>(); break;
        case 8: body.template run<8>(); break;
        case 9: body.template run<9>(); break;
        case 10: body.template run<10>(); break;
        case 11: body.template run<11>(); break;
        default: body.template run<12>(); break;
    }
}

}  // namespace tarnex

#endif
