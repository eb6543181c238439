// Host arrays for the benchmarks.
#ifndef TARNEX_BENCH_ARRAYS_H
#define TARNEX_BENCH_ARRAYS_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "tarnex.h"

namespace tarnex::bench {

class Array {
public:
    Array(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values)
        : bytes_(4 + 8 * values.size()) {
        std::memcpy(bytes_.data(), &rows, 2);
        std::memcpy(bytes_.data() + 2, &columns, 2);
        if (!values.empty()) std::memcpy(bytes_.data() + 4, values.data(), 8 * values.size());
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

}  // namespace tarnex::bench

#endif
