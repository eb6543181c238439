// Series and comparisons shared by the smoothing tests.
#ifndef TARNEX_TESTS_SMOOTH_SMOOTH_SUPPORT_H
#define TARNEX_TESTS_SMOOTH_SMOOTH_SUPPORT_H

#include <cstdint>
#include <vector>

#include "support/arrays.h"

namespace tarnex::testing {

// n repeatable values of mixed sign and scale (magnitudes from 1e-3 to 1e3),
// so that summing a window in another order changes the bits of some points.
inline std::vector<double> RoughSeries(std::size_t n, std::uint64_t seed = 7) {
    std::vector<double> out(n);
    const double scales[] = {1e-3, 1.0, 1e3, 0.1};
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
        out[i] = (2 * unit - 1) * scales[i % 4];
    }
    return out;
}

// The bits of every value, so that a mismatch names the first differing element.
inline std::vector<std::uint64_t> AllBits(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (double v : values) bits.push_back(Bits(v));
    return bits;
}

}  // namespace tarnex::testing

#endif
