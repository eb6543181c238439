// The counts from how many values lie above each bound, counted in vectors.
//
// For a value x and bounds lo, hi: x > lo and not x > hi holds for no x when
// lo is NaN or hi < lo, for every x above lo when hi is NaN, and otherwise
// for those above lo less those above hi. So one count per bound of the
// values above it gives every count, whatever the bounds' order.
#include <algorithm>
#include <cmath>

#include "stats/count_above.h"
#include "stats/frequency.h"

namespace tarnex {
namespace {

void CountAboveOneByOne(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    for (int j = 0; j < k; ++j) above[j] = 0;
    CountAboveTail(data, 0, n, bounds, k, above);
}

void CountAbove16(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    CountAboveInLanes<Vector2, 2>(data, n, bounds, k, above);
}
void CountAbovePortable32(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    CountAboveInLanes<Vector4, 4>(data, n, bounds, k, above);
}
void CountAbovePortable64(ConstDoubles data, int n, const double* bounds, int k, std::uint32_t* above) {
    CountAboveInLanes<Vector8, 8>(data, n, bounds, k, above);
}

using CountAboveKernel = void (*)(ConstDoubles, int, const double*, int, std::uint32_t*);

// By form, then by width from one at a time.
constexpr CountAboveKernel kKernels[2][kWidthCount] = {
    {CountAboveOneByOne, CountAbove16, CountAboveAvx2, CountAboveAvx512},
    {CountAboveOneByOne, CountAbove16, CountAbovePortable32, CountAbovePortable64},
};

}  // namespace

void CountFrequenciesInLanes(ConstDoubles data, std::uint16_t n, ConstDoubles bounds, std::uint16_t m,
                             Doubles counts, KernelChoice kernel) {
    const CountAboveKernel countAbove = kKernels[static_cast<int>(kernel.form)][static_cast<int>(kernel.width)];
    double b[kBoundsPerPass];
    std::uint32_t above[kBoundsPerPass];
    const double first = bounds.get(0), last = bounds.get(m - 1u);
    std::uint32_t aboveFirst = 0;
    double lo = 0.0;
    std::uint32_t aboveLo = 0;
    // As few passes as the registers allow, each with about as many bounds.
    const int passes = (m + kBoundsPerPass - 1) / kBoundsPerPass;
    const int perPass = (m + passes - 1) / passes;
    for (int from = 0; from < m; from += perPass) {
        const int k = std::min<int>(perPass, m - from);
        for (int j = 0; j < k; ++j) b[j] = bounds.get(static_cast<std::size_t>(from + j));
        countAbove(data, n, b, k, above);
        for (int j = 0; j < k; ++j) {
            const int i = from + j;
            const double hi = b[j];
            if (i == 0) {
                aboveFirst = above[0];
                counts.put(0, static_cast<double>(n - aboveFirst));
            } else {
                std::uint32_t count = 0;  // with lo NaN or hi below lo, no value passes both tests
                if (!std::isnan(lo)) {
                    if (std::isnan(hi))
                        count = aboveLo;
                    else if (!(hi < lo))
                        count = aboveLo - above[j];
                }
                counts.put(static_cast<std::size_t>(i), static_cast<double>(count));
            }
            lo = hi;
            aboveLo = above[j];
        }
    }
    const std::uint32_t aboveLast = aboveLo;
    // Above both the first and the last bound: above the larger of them.
    std::uint32_t top = 0;
    if (!std::isnan(first) && !std::isnan(last)) top = first >= last ? aboveFirst : aboveLast;
    counts.put(m, static_cast<double>(top));
}

}  // namespace tarnex
