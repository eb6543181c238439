// The counts for ascending bounds, each value placed through a table.
//
// A bucket function that never decreases maps the range from the first bound
// to the last onto equal buckets, and the table says how many bounds lie in
// the buckets below each. A value's bucket then holds the only bounds it
// still has to be compared with: those in lower buckets are below it, those
// in higher ones above it. The function is a straight line through the
// bounds' range where that spreads them out, else the numbers' order keys,
// which give each power of two the same share.
#include <algorithm>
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
std::uint32_t BucketCount(std::size_t m) {
    std::uint32_t buckets = 16;
    while (buckets < 2 * m && buckets < 16384u) buckets *= 2;
    return buckets;
}

// Buckets of the order keys from the first bound's to the last bound's.
struct KeyBuckets {
    std::uint64_t base;
    int shift;

    KeyBuckets(double first, double last, std::uint32_t buckets) : base(NumberKey(first)), shift(0) {
        const std::uint64_t span = NumberKey(last) - base;
        while ((span >> shift) >= buckets) ++shift;
    }
    std::uint32_t operator()(double x) const { return static_cast<std::uint32_t>((NumberKey(x) - base) >> shift); }
};

// Buckets of equal width in the numbers themselves; only for a finite range.
// A difference and a product of rounded doubles never decrease as x grows.
struct LinearBuckets {
    double first, scale, top;

    LinearBuckets(double firstBound, double last, std::uint32_t buckets)
        : first(firstBound), scale(buckets / (last - firstBound)), top(buckets - 1.0) {}
    // A range too narrow for its scale (subnormal widths) or too wide to subtract keeps to the keys.
    static bool Fit(double first, double last, std::uint32_t buckets) {
        return std::isfinite(first) && std::isfinite(last) && last > first && std::isfinite(last - first) &&
               std::isfinite(buckets / (last - first));
    }
    std::uint32_t operator()(double x) const { return static_cast<std::uint32_t>(std::min((x - first) * scale, top)); }
};

// starts[k] = the number of bounds in buckets below k, for k = 0..buckets.
// Returns how many bounds share their bucket with the bound before.
template <typename Count, typename Buckets>
std::size_t FillStarts(ConstDoubles bounds, std::size_t m, const Buckets& bucketOf, std::uint32_t buckets,
                       Count* starts) {
    std::uint32_t k = 0;
    std::size_t crowded = 0;
    for (std::size_t j = 0; j < m; ++j) {
        const std::uint32_t b = bucketOf(bounds.get(j));
        if (b < k) ++crowded;
        for (; k <= b; ++k) starts[k] = static_cast<Count>(j);
    }
    for (; k <= buckets; ++k) starts[k] = static_cast<Count>(m);
    return crowded;
}

// first < x <= last: the interval closed by the first bound not below x. The
// last bound is not below x, so nothing passes m - 1. The first steps take no
// branch, as a bucket seldom holds more bounds; a crowded one is bisected.
template <typename Count, typename Buckets>
void TallyValues(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m, const Buckets& bucketOf,
                 const Count* starts, Count* tally) {
    const double first = bounds.get(0), last = bounds.get(m - 1u);
    for (std::size_t i = 0; i < n; ++i) {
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
        const std::uint32_t k = bucketOf(x);
        std::size_t p = starts[k];
        p += bounds.get(p) < x ? 1u : 0u;
        p += bounds.get(p) < x ? 1u : 0u;
        if (bounds.get(p) < x) {
            std::size_t lo = p + 1, hi = std::min<std::size_t>(starts[k + 1], m - 1u);
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (bounds.get(mid) < x)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            p = lo;
        }
        ++tally[p];
    }
}

}  // namespace

bool BoundsAscend(ConstDoubles bounds, std::size_t m) {
    double before = bounds.get(0);
    if (std::isnan(before)) return false;
    for (std::size_t i = 1; i < m; ++i) {
        const double b = bounds.get(i);
        if (!(b >= before)) return false;
        before = b;
    }
    return true;
}

template <typename Count>
std::size_t BoundTableBytes(std::size_t m) {
    return sizeof(Count) * (BucketCount(m) + 1 + m + 1);
}

template <typename Count>
void CountFrequenciesByTable(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m, Doubles counts,
                             void* work) {
    const std::uint32_t buckets = BucketCount(m);
    auto* starts = static_cast<Count*>(work);  // buckets + 1
    Count* tally = starts + buckets + 1;       // m + 1
    std::memset(tally, 0, sizeof(Count) * (m + 1));
    const double first = bounds.get(0), last = bounds.get(m - 1u);
    // The straight line unless it leaves more than half the bounds sharing a bucket.
    bool linear = false;
    if (LinearBuckets::Fit(first, last, buckets)) {
        const LinearBuckets line(first, last, buckets);
        linear = FillStarts(bounds, m, line, buckets, starts) <= m / 2u;
        if (linear) TallyValues(data, n, bounds, m, line, starts, tally);
    }
    if (!linear) {
        const KeyBuckets keys(first, last, buckets);
        FillStarts(bounds, m, keys, buckets, starts);
        TallyValues(data, n, bounds, m, keys, starts, tally);
    }
    for (std::size_t i = 0; i <= m; ++i) counts.put(i, static_cast<double>(tally[i]));
}

template std::size_t BoundTableBytes<std::uint16_t>(std::size_t m);
template std::size_t BoundTableBytes<std::size_t>(std::size_t m);
template void CountFrequenciesByTable<std::uint16_t>(ConstDoubles, std::size_t, ConstDoubles, std::size_t, Doubles,
                                                     void*);
template void CountFrequenciesByTable<std::size_t>(ConstDoubles, std::size_t, ConstDoubles, std::size_t, Doubles,
                                                   void*);

}  // namespace tarnex
