// FREQUENCY on plain arrays: the record's bits, any length, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/arrays.h"
#include "tarnex.h"

using tarnex::testing::Bits;
using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;

namespace {

// Checks tarnex_frequency_array, which counts doubles into the intervals between bounds, against
// answers reached another way. Values and Ascending build repeatable data and bounds. One test
// compares the counts bit for bit with those of FREQUENCY, and two more compare them with tallies
// written out here, which follow one rule: an interval holds what is above its lower bound and not
// above its upper one, and a NaN goes to the first count. The last test passes bad arguments and
// checks that the counts stay untouched.
std::vector<double> Values(std::size_t n, unsigned seed) {
    std::vector<double> v(n);
    unsigned x = seed;
    for (double& d : v) {
        x = x * 1103515245u + 12345u;
        // Sixteen bits scaled to two decimals or so: 0 gives -10 and 65535 gives just under 90.
        d = static_cast<double>(x >> 8 & 0xFFFF) / 655.36 - 10.0;
    }
    // A NaN at a fixed place, so longer data has a value that compares false with every bound, and
    // longer bounds made here are never ascending.
    if (n > 3) v[3] = std::numeric_limits<double>::quiet_NaN();
    return v;
}

// Bounds in equal steps from -12 towards 92, which is not reached: m = 3 gives -12, about 22.7 and
// about 57.3. The first is below every number Values makes, so only the NaN lands in the first
// count.
std::vector<double> Ascending(std::size_t m) {
    std::vector<double> b(m);
    for (std::size_t i = 0; i < m; ++i) b[i] = -12.0 + 104.0 * static_cast<double>(i) / static_cast<double>(m);
    return b;
}

TEST(FrequencyArrays, GivesTheRecordBitsWithAndWithoutAWorkspace) {
    const std::vector<double> unordered = {5.0, -3.0, 50.0, 0.0, 0.0, 80.0, -11.0};
    // 8190 bounds give 8191 counts, the most that FREQUENCY returns, so every set here can be
    // checked against it.
    std::vector<std::vector<double>> boundSets = {{0.0}, unordered, Ascending(40), Ascending(500), Ascending(8190)};
    std::vector<double> many = Values(600, 7);  // no order, past the lanes
    boundSets.push_back(many);
    for (std::size_t n : {0u, 1u, 50u, 8191u})
        for (const auto& bounds : boundSets) {
            const std::vector<double> data = Values(n, 3);
            const HostArray d = n == 0 ? HostArray(0, 1, {}) : HostArray::Column(data), b = HostArray::Column(bounds);
            const ValueArray* r = FREQUENCY(d.get(), b.get());
            ASSERT_NE(r, nullptr);
            const std::vector<double> expected = ReadResult(r).values;
            // One spare byte lets the workspace start at an odd offset; the size passed below
            // leaves that byte out.
            std::vector<unsigned char> work(tarnex_frequency_work_bytes(n, bounds.size()) + 1);
            for (void* w : {static_cast<void*>(nullptr), static_cast<void*>(work.data() + 1)}) {
                // No count can be 99, as a stand-out start value, unless it is a real tally; a
                // cell left unwritten would differ from the expected bits.
                std::vector<double> counts(bounds.size() + 1, 99.0);
                ASSERT_EQ(tarnex_frequency_array(data.data(), n, bounds.data(), bounds.size(), counts.data(), w,
                                                 work.size() - 1),
                          TARNEX_OK);
                for (std::size_t i = 0; i < counts.size(); ++i)
                    ASSERT_EQ(Bits(expected[i]), Bits(counts[i])) << n << " values, " << bounds.size() << " bounds";
            }
        }
}

// A million values: each count is the plain tally of the values in its interval.
TEST(FrequencyArrays, MillionValuesAreThePlainTally) {
    constexpr std::size_t kN = 1000000;
    const std::vector<double> data = Values(kN, 11);
    for (std::size_t m : {3u, 200u, 3000u}) {
        const std::vector<double> bounds = Ascending(m);
        std::vector<double> counts(m + 1);
        ASSERT_EQ(tarnex_frequency_array(data.data(), kN, bounds.data(), m, counts.data(), nullptr, 0), TARNEX_OK);
        std::vector<double> tally(m + 1, 0.0);
        for (double x : data) {
            // With bounds -12, 22.7 and 57.3, a value of 30 passes the first two and stops at k =
            // 2. One above them all ends at k = m, the last count.
            std::size_t k = 0;
            while (k < m && x > bounds[k]) ++k;  // a NaN stops at 0
            tally[k] += 1.0;
        }
        EXPECT_EQ(tally, counts) << m;
    }
}

// More bounds than a record holds: ascending ones (the table, a piece as long as
// the bounds) against a bisection of each value, and bounds in no order (the
// sorted copy) against the defined passes, one an interval.
TEST(FrequencyArrays, MoreBoundsThanARecordAreThePlainCounts) {
    {
        constexpr std::size_t kN = 300000, kM = 40000;
        const std::vector<double> data = Values(kN, 5), bounds = Ascending(kM);
        std::vector<double> counts(kM + 1);
        ASSERT_EQ(tarnex_frequency_array(data.data(), kN, bounds.data(), kM, counts.data(), nullptr, 0), TARNEX_OK);
        std::vector<double> tally(kM + 1, 0.0);
        for (double x : data) {
            // The first bound not below x closes its interval; a NaN goes to the first count.
            const auto k = std::isnan(x) ? 0 : std::lower_bound(bounds.begin(), bounds.end(), x) - bounds.begin();
            tally[static_cast<std::size_t>(k)] += 1.0;
        }
        // Exact equality is right for these doubles: they are whole numbers far below 2^53, so
        // adding 1.0 never rounds.
        EXPECT_EQ(tally, counts);
    }
    {
        constexpr std::size_t kN = 20000, kM = 9000;
        const std::vector<double> data = Values(kN, 9), bounds = Values(kM, 4);
        std::vector<double> counts(kM + 1);
        ASSERT_EQ(tarnex_frequency_array(data.data(), kN, bounds.data(), kM, counts.data(), nullptr, 0), TARNEX_OK);
        std::vector<double> passes(kM + 1, 0.0);
        for (double x : data) {
            // The first test wins when the bounds are out of order: for bounds 4 then 2, the value
            // 3 is not above 4, so it goes to the first count and not also to the last.
            if (!(x > bounds[0]))
                passes[0] += 1.0;
            else if (x > bounds[kM - 1])
                passes[kM] += 1.0;
        }
        // With bounds in no order a value may lie in several intervals or in none, so each
        // interval needs its own pass and the counts need not add up to kN. The NaN at bounds[3]
        // closes its interval to nothing above bounds[2] and leaves the next one empty.
        for (std::size_t i = 1; i < kM; ++i)
            for (double x : data) passes[i] += x > bounds[i - 1] && !(x > bounds[i]) ? 1.0 : 0.0;
        EXPECT_EQ(passes, counts);
    }
}

// Each row spoils one thing in an otherwise good call, so the status it expects has a single
// cause.
TEST(FrequencyArrays, RefusalsWriteNothing) {
    const std::vector<double> data = Values(10, 1), bounds = {1.0, 2.0};
    std::vector<double> counts(3, 99.0);
    unsigned char small[8];
    struct Case {
        const double* data;
        std::size_t n;
        const double* bounds;
        std::size_t m;
        double* counts;
        void* work;
        std::size_t bytes;
        tarnex_status status;
    } cases[] = {
        {nullptr, 10, bounds.data(), 2, counts.data(), nullptr, 0, TARNEX_ERROR_NULL},
        {data.data(), 10, nullptr, 2, counts.data(), nullptr, 0, TARNEX_ERROR_NULL},
        {data.data(), 10, bounds.data(), 2, nullptr, nullptr, 0, TARNEX_ERROR_NULL},
        {data.data(), 10, bounds.data(), 0, counts.data(), nullptr, 0, TARNEX_ERROR_LENGTH},
        {data.data(), 10, bounds.data(), TARNEX_ARRAY_MAX_BOUNDS + 1, counts.data(), nullptr, 0, TARNEX_ERROR_TOO_LARGE},
        {data.data(), 10, bounds.data(), 2, const_cast<double*>(data.data()) + 8, nullptr, 0, TARNEX_ERROR_OVERLAP},
        {data.data(), 10, bounds.data(), 2, counts.data(), small, sizeof small, TARNEX_ERROR_WORKSPACE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tarnex_frequency_array(c.data, c.n, c.bounds, c.m, c.counts, c.work, c.bytes), c.status);
        EXPECT_NE(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
        // Checked after every case, so a partial write is pinned to the call that made it.
        EXPECT_EQ(counts, std::vector<double>(3, 99.0));
    }
    EXPECT_EQ(tarnex_frequency_work_bytes(10, 0), 0u);
}

}  // namespace
