// Series shared by the smoothing tests.
#ifndef TARNEX_TESTS_SMOOTH_SMOOTHING_DATA_H
#define TARNEX_TESTS_SMOOTH_SMOOTHING_DATA_H

#include <cstdint>
#include <vector>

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

}  // namespace tarnex::testing

#endif
