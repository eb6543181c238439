// The radix sort of the sorted counts: the order of std::sort for every kind of
// number, and, through it, the passes' counts for series of every length.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "stats/frequency.h"
#include "support/arrays.h"

namespace tarnex::testing {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

// n numbers (no NaN) of the given kind.
std::vector<double> Numbers(std::size_t n, int kind, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pool[] = {-kInf, -1e300, -2.5, -0.0, 0.0, 4.9e-324, 1e-310, 0.25, 1.0, 7.5, 1e300, kInf};
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double x = unit(rng);                                                       // 0: one exponent or two
        if (kind == 1) x = std::ldexp(unit(rng) - 0.5, static_cast<int>(rng() % 2100) - 1074);  // every magnitude, both signs
        if (kind == 2) x = pool[rng() % std::size(pool)];                            // repeats, signed zeros, infinities
        if (kind == 3) x = 1.0 + static_cast<double>(rng() % 64) * 0x1p-52;          // keys alike but for the last byte
        if (kind == 4) x = static_cast<double>(n - i);                               // descending
        if (kind == 5) x = -3.0;                                                     // all equal
        out[i] = x;
    }
    return out;
}

std::vector<std::uint64_t> SortedBits(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (double x : values) bits.push_back(Bits(x));
    std::sort(bits.begin(), bits.end());
    return bits;
}

TEST(SortNumbers, GivesTheOrderOfStdSortForEveryKindOfNumber) {
    std::mt19937_64 rng(20261223);
    for (std::size_t n : {0, 1, 2, 31, 32, 33, 100, 257, 1000, 8191}) {
        for (int kind = 0; kind < 6; ++kind) {
            const std::vector<double> given = Numbers(n, kind, rng);
            std::vector<double> radix = given, expected = given;
            SortNumbers(radix.data(), n);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(radix, expected) << n << " numbers of kind " << kind;  // -0.0 == +0.0: either order
            EXPECT_EQ(SortedBits(radix), SortedBits(given)) << n << " numbers of kind " << kind;  // the same numbers
        }
    }
}

// The bounds are data values themselves, so that a value out of place among them
// changes a count.
TEST(CountFrequenciesSorted, GivesThePassesCountsForLongSeries) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 24; ++round) {
        const std::size_t n = round % 3 == 0 ? 8191 : 33 + rng() % 3000;
        std::vector<double> data = Numbers(n, round % 6, rng);
        if (round % 4 == 1) data[rng() % n] = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> bounds(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, 600)));
        if (round % 2 == 0) std::sort(bounds.begin(), bounds.end());  // a NaN makes this partial
        const std::size_t m = bounds.size();
        std::vector<double> passes(m + 1, -1.0), sorted(m + 1, -2.0), work(n);
        CountFrequencies(ConstDoubles(data.data()), static_cast<std::uint16_t>(n), ConstDoubles(bounds.data()),
                         static_cast<std::uint16_t>(m), Doubles(passes.data()));
        CountFrequenciesSorted(ConstDoubles(data.data()), static_cast<std::uint16_t>(n), ConstDoubles(bounds.data()),
                               static_cast<std::uint16_t>(m), Doubles(sorted.data()), work.data());
        ASSERT_EQ(sorted, passes) << "round " << round << ", " << n << " values";
    }
}

}  // namespace
}  // namespace tarnex::testing
