// The counts for ascending bounds, each value placed through a table.
//
// Each number maps to an unsigned key whose order is the numbers' order; the
// keys from the first bound's to the last bound's are cut into equal buckets,
// and the table says how many bounds lie in the buckets below each. A value's
// bucket then holds the only bounds it still has to be compared with: those
// in lower buckets are below it, those in higher ones above it.
#include <cmath>
#include <cstring>

#include "stats/frequency.h"

namespace tarnex {
namespace {

// -0.0 + 0.0 is +0.0, so equal numbers share one key. Negative numbers have
// every bit flipped, the others only the sign bit.
std::uint64_t NumberKey(double x) {
    x += 0.0;
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

// Twice as many buckets as bounds keeps a bucket's share small; the table
// and the m + 1 tallies fit one work block.
std::uint32_t BucketCount(std::uint16_t m) {
    std::uint32_t buckets = 16;
    while (buckets < 2u * m && buckets < 16384u) buckets *= 2;
    return buckets;
}

}  // namespace

bool BoundsAscend(ConstDoubles bounds, std::uint16_t m) {
    double before = bounds.get(0);
    if (std::isnan(before)) return false;
    for (std::uint16_t i = 1; i < m; ++i) {
        const double b = bounds.get(i);
        if (!(b >= before)) return false;
        before = b;
    }
    return true;
}

std::uint16_t BoundTableBytes(std::uint16_t m) {
    return static_cast<std::uint16_t>(2 * (BucketCount(m) + 1) + 2 * (m + 1u));
}

void CountFrequenciesByTable(ConstDoubles data, std::uint16_t n, ConstDoubles bounds, std::uint16_t m,
                             Doubles counts, void* work) {
    const std::uint32_t buckets = BucketCount(m);
    auto* starts = static_cast<std::uint16_t*>(work);  // buckets + 1
    std::uint16_t* tally = starts + buckets + 1;       // m + 1
    const double first = bounds.get(0), last = bounds.get(m - 1u);
    const std::uint64_t base = NumberKey(first), span = NumberKey(last) - base;
    int shift = 0;
    while ((span >> shift) >= buckets) ++shift;
    const auto bucketOf = [&](double x) { return static_cast<std::uint32_t>((NumberKey(x) - base) >> shift); };

    std::uint16_t below = 0;
    for (std::uint32_t k = 0; k <= buckets; ++k) {
        while (below < m && bucketOf(bounds.get(below)) < k) ++below;
        starts[k] = below;
    }
    std::memset(tally, 0, 2 * (m + 1u));
    for (std::uint16_t i = 0; i < n; ++i) {
        const double x = data.get(i);
        // The passes' first tests, in their order; a NaN is not above the first bound.
        if (!(x > first)) {
            ++tally[0];
            continue;
        }
        if (x > last) {
            ++tally[m];
            continue;
        }
        // first < x <= last: the interval closed by the first bound not below
        // x. The last bound is not below x, so the walk stops by m - 1; its
        // first steps take no branch, as a bucket seldom holds more bounds.
        std::uint32_t p = starts[bucketOf(x)];
        p += bounds.get(p) < x ? 1u : 0u;
        p += bounds.get(p) < x ? 1u : 0u;
        while (bounds.get(p) < x) ++p;
        ++tally[p];
    }
    for (std::uint32_t i = 0; i <= m; ++i) counts.put(i, static_cast<double>(tally[i]));
}

}  // namespace tarnex
