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

// The kernels count in 32 bits: a longer series is counted in runs of this many values.
constexpr std::size_t kKernelRun = std::size_t{1} << 30;

// By form, then by width from one at a time.
constexpr CountAboveKernel kKernels[2][kWidthCount] = {
    {CountAboveOneByOne, CountAbove16, CountAboveAvx2, CountAboveAvx512},
    {CountAboveOneByOne, CountAbove16, CountAbovePortable32, CountAbovePortable64},
};

}  // namespace

void CountFrequenciesInLanes(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m,
                             Doubles counts, KernelChoice kernel) {
    const CountAboveKernel countAbove = kKernels[static_cast<int>(kernel.form)][static_cast<int>(kernel.width)];
    double b[kBoundsPerPass];
    std::uint32_t run[kBoundsPerPass];
    std::size_t above[kBoundsPerPass];
    const double first = bounds.get(0), last = bounds.get(m - 1u);
    std::size_t aboveFirst = 0;
    double lo = 0.0;
    std::size_t aboveLo = 0;
    // As few passes as the registers allow, each with about as many bounds.
    const std::size_t passes = (m + kBoundsPerPass - 1) / kBoundsPerPass;
    const std::size_t perPass = (m + passes - 1) / passes;
    for (std::size_t from = 0; from < m; from += perPass) {
        const int k = static_cast<int>(std::min(perPass, m - from));
        for (int j = 0; j < k; ++j) b[j] = bounds.get(from + static_cast<std::size_t>(j));
        for (int j = 0; j < k; ++j) above[j] = 0;
        for (std::size_t start = 0; start < n; start += kKernelRun) {
            const int length = static_cast<int>(std::min(kKernelRun, n - start));
            countAbove(data + static_cast<std::ptrdiff_t>(start), length, b, k, run);
            for (int j = 0; j < k; ++j) above[j] += run[j];
        }
        for (int j = 0; j < k; ++j) {
            const std::size_t i = from + static_cast<std::size_t>(j);
            const double hi = b[j];
            if (i == 0) {
                aboveFirst = above[0];
                counts.put(0, static_cast<double>(n - aboveFirst));
            } else {
                std::size_t count = 0;  // with lo NaN or hi below lo, no value passes both tests
                if (!std::isnan(lo)) {
                    if (std::isnan(hi))
                        count = aboveLo;
                    else if (!(hi < lo))
                        count = aboveLo - above[j];
                }
                counts.put(i, static_cast<double>(count));
            }
            lo = hi;
            aboveLo = above[j];
        }
    }
    const std::size_t aboveLast = aboveLo;
    // Above both the first and the last bound: above the larger of them.
    std::size_t top = 0;
    if (!std::isnan(first) && !std::isnan(last)) top = first >= last ? aboveFirst : aboveLast;
    counts.put(m, static_cast<double>(top));
}

}  // namespace tarnex
