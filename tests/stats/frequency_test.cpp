// FREQUENCY: boundaries, shapes, unordered bounds, refused inputs.
#include <cmath>
#include <limits>
#include <random>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/arrays.h"
#include "stats/frequency.h"
#include "support/kernels.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Checks FREQUENCY and the counting methods behind it. CountFrequencies, the plain passes, is the
// reference; hand-worked cases fix its rules through the export, and the sorted copy, the bound
// table and the lanes must then match it on random and awkward input. ForEachRound feeds the same
// seeded rounds to the tests of the separate methods, while later tests pin a method or refuse
// memory to reach the paths through the export. Pins outlast a call, so a test that sets them must
// clear them.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One hand-worked call. Rows and columns are the shape of the result: one row more than the bins,
// and as many columns.
struct CountCase {
    const char* label;
    HostArray data;
    HostArray bins;
    std::uint16_t rows, columns;
    std::vector<double> expected;  // every value of the result
};

TEST(Frequency, CountsAsTheBoundariesSay) {
    TestHost host;
    // Where the data has several columns, as many values are read as it has rows: the 2 by 2 array
    // {1, 9, 9, 9} gives 1 and 9, hence {1, 1}. A NaN bound is never exceeded, so 1 and 2 both
    // stay in the first count for {NaN, 5}. Only the first column of a wide result is tied to
    // bounds; a row of three bins leaves zeros after the two counts.
    CountCase cases[] = {
        {"worked example", HostArray::Column({1, 2, 2, 3, 5}), HostArray::Column({2, 4}), 3, 1, {3, 1, 1}},
        {"one bound", HostArray::Column({1, 2, 3}), HostArray::Column({2}), 2, 1, {2, 1}},
        {"values equal to bounds close their interval", HostArray::Column({1, 2, 3, 4}),
         HostArray::Column({1, 3, 4}), 4, 1, {1, 2, 1, 0}},
        {"data as a row counts its first value only", HostArray::Row({5, 1, 1}), HostArray::Column({2, 4}), 3, 1,
         {0, 0, 1}},
        {"bins as a row use the first bound and shape the result", HostArray::Column({1, 2, 3}),
         HostArray::Row({2, 10, 20}), 2, 3, {2, 1, 0, 0, 0, 0}},
        {"no data rows", HostArray(0, 1, {}), HostArray::Column({1, 2}), 3, 1, {0, 0, 0}},
        {"repeated bounds count nothing between them", HostArray::Column({1, 2, 3}), HostArray::Column({2, 2, 3}),
         4, 1, {2, 0, 1, 0}},
        {"descending bounds", HostArray::Column({1, 2, 3, 4, 5}), HostArray::Column({4, 2}), 3, 1, {4, 0, 1}},
        {"not a number counts as below the first bound", HostArray::Column({kNaN, 1, 9}), HostArray::Column({2, 4}),
         3, 1, {2, 0, 1}},
        {"infinities", HostArray::Column({-kInf, kInf}), HostArray::Column({0}), 2, 1, {1, 1}},
        {"a NaN bound", HostArray::Column({1, 2}), HostArray::Column({kNaN, 5}), 3, 1, {2, 0, 0}},
        {"a two-column data array counts its first rows values", HostArray(2, 2, {1, 9, 9, 9}),
         HostArray::Column({5}), 2, 1, {1, 1}},
        {"data with no columns holds no values", HostArray(3, 0, {}), HostArray::Column({5}), 2, 1, {0, 0}},
        {"data claiming more rows than it holds", HostArray(5, 0, {}), HostArray::Column({1, 2}), 3, 1, {0, 0, 0}},
    };
    for (const CountCase& c : cases) {
        ValueArray* result = FREQUENCY(c.data.get(), c.bins.get());
        ASSERT_NE(result, nullptr) << c.label;
        Result r = ReadResult(result);
        EXPECT_EQ(r.rows, c.rows) << c.label;
        EXPECT_EQ(r.columns, c.columns) << c.label;
        EXPECT_EQ(r.values, c.expected) << c.label;
    }
    EXPECT_TRUE(host.boxes.empty());
}

// The refusal must come before any memory is asked for, which the allocation count of 0 shows.
// Bins of three rows and no columns are refused like empty ones, since they hold no bound.
TEST(Frequency, RefusesBinsWithoutBoundsBeforeAskingForAResult) {
    TestHost host;
    host.task = 5;
    HostArray data = HostArray::Column({1, 2});
    for (const HostArray& bins : {HostArray(0, 1, {}), HostArray(0, 0, {}), HostArray(3, 0, {})}) {
        EXPECT_EQ(FREQUENCY(data.get(), bins.get()), nullptr);
    }
    EXPECT_EQ(FREQUENCY(nullptr, data.get()), nullptr);
    EXPECT_EQ(FREQUENCY(data.get(), nullptr), nullptr);
    EXPECT_EQ(host.allocationsSeen(), 0);
    EXPECT_EQ(EXITTARNEX(), 0);  // never registered, nothing held
    EXPECT_TRUE(host.boxes.empty());
}

// The limit is on rows times columns of the result. 8190 bounds make 8191 values and pass; one
// bound more makes 8192 and is refused.
TEST(Frequency, RefusesAResultOfMoreThan8191Values) {
    TestHost host;
    HostArray data = HostArray::Column({1});
    std::vector<double> bounds(8190);
    for (std::size_t i = 0; i < bounds.size(); ++i) bounds[i] = static_cast<double>(i);
    HostArray largest = HostArray::Column(bounds);
    ValueArray* result = FREQUENCY(data.get(), largest.get());
    ASSERT_NE(result, nullptr);
    Result r = ReadResult(result);
    EXPECT_EQ(r.rows, 8191);
    EXPECT_EQ(r.values[1], 1.0);  // 1 lies in (0, 1]

    bounds.push_back(8190);
    HostArray tooMany = HostArray::Column(bounds);
    EXPECT_EQ(FREQUENCY(data.get(), tooMany.get()), nullptr);
    // 4097 rows by 2 columns is 8194 values, too many although the row count alone would fit.
    HostArray wide(4096, 2, std::vector<double>(8192, 1.0));
    EXPECT_EQ(FREQUENCY(data.get(), wide.get()), nullptr);
    HostArray maxRows(0xFFFF, 1, std::vector<double>(0xFFFF, 1.0));  // 65536 rows would wrap to 0
    EXPECT_EQ(FREQUENCY(data.get(), maxRows.get()), nullptr);
    EXPECT_TRUE(host.boxes.empty());
}

// The total holds because ascending bounds split the number line without overlap. The repeated -3
// adds an interval that stays empty, and the sines reach past both -8 and 7, so the end counts are
// used too.
TEST(Frequency, CountsAddUpToTheDataForAscendingBounds) {
    TestHost host;
    std::vector<double> values;
    for (int i = 0; i < 500; ++i) values.push_back(std::sin(i * 0.37) * 10.0);
    HostArray data = HostArray::Column(values);
    HostArray bins = HostArray::Column({-8, -3, -3, 0, 0.5, 7});
    Result r = ReadResult(FREQUENCY(data.get(), bins.get()));
    double total = 0;
    for (double v : r.values) total += v;
    EXPECT_EQ(total, 500.0);
}

}  // namespace
}  // namespace tarnex::testing

namespace tarnex::testing {
namespace {

// Values drawn from a small pool so that ties with bounds, repeats, signed
// zeros, infinities and NaNs all occur often.
std::vector<double> drawValues(std::mt19937& rng, std::size_t n) {
    const double pool[] = {-kInf, -3, -1.5, -0.0, 0.0, 0.25, 1, 1, 2, 7.5, 1e300, kInf, kNaN};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_real_distribution<double> real(-4, 8);
    std::vector<double> out(n);
    // Five of the thirteen picks are divisible by 3 and give a fresh real number; the other eight
    // lead to a second pick from the pool.
    for (double& v : out) v = pick(rng) % 3 == 0 ? real(rng) : pool[pick(rng)];
    return out;
}

// Calls check(data, bounds, round) on the values above and on bounds
// ascending, repeated, descending and in no order, NaN among them, from no
// value to the most a result allows.
template <typename Check>
void ForEachRound(Check check) {
    // A fixed seed, so a round number in a failure message leads back to the same data and bounds.
    std::mt19937 rng(20261222);
    for (int round = 0; round < 600; ++round) {
        std::size_t n = rng() % 300, m = 1 + rng() % 40;
        // Rounds 0, 100, 200 and so on take the largest data, rounds 50, 150 and so on a single
        // value. Rounds 0 and 300 meet the largest bounds as well.
        if (round % 50 == 0) n = round % 100 == 0 ? 8191 : 1;
        if (round % 30 == 0) m = round % 60 == 0 ? 8190 : 1 + rng() % 600;
        std::vector<double> data = drawValues(rng, n), bounds = drawValues(rng, m);
        // Every seventh round makes all values equal, possibly all NaN. The conditional yields a
        // copy of data[0], so the fill does not read a cell it is writing.
        if (round % 7 == 3) std::fill(data.begin(), data.end(), data.empty() ? 0.0 : data[0]);
        // Three rounds in four have ascending bounds free of NaN, as the bound table needs. The
        // rest are descending when the round divides by 8, and stay as drawn otherwise.
        if (round % 4 != 0) {
            bounds.erase(std::remove_if(bounds.begin(), bounds.end(), [](double b) { return std::isnan(b); }),
                         bounds.end());
            // Removing the NaNs can empty a short set, and a count needs at least one bound.
            if (bounds.empty()) bounds.push_back(0.0);
            std::sort(bounds.begin(), bounds.end());
        } else if (round % 8 == 0) {
            std::sort(bounds.begin(), bounds.end(), [](double a, double b) { return a > b; });  // NaNs make this partial
        }
        check(data, bounds, round);
    }
}

// The passes' counts, the defined ones.
std::vector<double> PassCounts(const std::vector<double>& data, const std::vector<double>& bounds) {
    // Counts are never negative, so -1 marks a cell the passes failed to write. The methods under
    // test start from -2, so two unwritten cells cannot pass as equal.
    std::vector<double> passes(bounds.size() + 1, -1.0);
    CountFrequencies(ConstDoubles(data.data()), static_cast<std::uint16_t>(data.size()), ConstDoubles(bounds.data()),
                     static_cast<std::uint16_t>(bounds.size()), Doubles(passes.data()));
    return passes;
}

// Compares bits, so a count of -0.0 would not pass for 0.0. A failed ASSERT_EQ leaves only this
// function; the caller goes on with its next step.
void ExpectSameCounts(const std::vector<double>& passes, const std::vector<double>& counts, const std::string& how,
                      int round) {
    for (std::size_t i = 0; i < passes.size(); ++i)
        ASSERT_EQ(Bits(passes[i]), Bits(counts[i])) << how << ", round " << round << ", count " << i;
}

TEST(Frequency, TheSortedCopyAndTheBoundTableGiveThePassesCountsBitForBit) {
    // Room for the sorted copy of the largest data, 8191 doubles or 65528 bytes. For the table the
    // size is asserted before use.
    std::vector<std::uint8_t> work(0xFFFF + 16);
    ForEachRound([&](const std::vector<double>& data, const std::vector<double>& bounds, int round) {
        const auto n16 = static_cast<std::uint16_t>(data.size()), m16 = static_cast<std::uint16_t>(bounds.size());
        const ConstDoubles d(data.data()), b(bounds.data());
        const std::vector<double> passes = PassCounts(data, bounds);
        std::vector<double> counts(bounds.size() + 1, -2.0);
        CountFrequenciesSorted(d, n16, b, m16, Doubles(counts.data()), reinterpret_cast<double*>(work.data()));
        ExpectSameCounts(passes, counts, "sorted copy", round);
        // The table is only defined for ascending bounds, so the other rounds check the sorted
        // copy alone.
        if (BoundsAscend(b, m16)) {
            // Reset, or the right counts left by the previous method would hide cells this one
            // does not write.
            std::fill(counts.begin(), counts.end(), -2.0);
            ASSERT_LE(BoundTableBytes<std::uint16_t>(m16), work.size());
            CountFrequenciesByTable<std::uint16_t>(d, n16, b, m16, Doubles(counts.data()), work.data());
            ExpectSameCounts(passes, counts, "bound table", round);
            // The array path's table, its tallies in size_t.
            std::vector<std::size_t> wide(BoundTableBytes<std::size_t>(m16) / sizeof(std::size_t));
            std::fill(counts.begin(), counts.end(), -2.0);
            CountFrequenciesByTable<std::size_t>(d, n16, b, m16, Doubles(counts.data()), wide.data());
            ExpectSameCounts(passes, counts, "wide bound table", round);
        }
    });
}

// One test per kernel; a kernel that cannot run here is skipped and does not stop the others.
class CountsInLanes : public ::testing::TestWithParam<KernelParam> {};

TEST_P(CountsInLanes, GiveThePassesCountsBitForBit) {
    const KernelParam& kernel = GetParam();
    if (!KernelRunsHere(KernelFamily::kCounts, kernel)) GTEST_SKIP() << SkipReason(kernel);
    ForEachRound([&](const std::vector<double>& data, const std::vector<double>& bounds, int round) {
        const std::size_t n = data.size();
        std::vector<double> counts(bounds.size() + 1, -2.0);
        // One byte in, as the host's values are never aligned.
        std::vector<std::uint8_t> shifted(8 * n + 1);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0) std::memcpy(shifted.data() + 1, data.data(), 8 * n);
        CountFrequenciesInLanes(ConstDoubles(shifted.data() + 1), static_cast<std::uint16_t>(n),
                                ConstDoubles(bounds.data()), static_cast<std::uint16_t>(bounds.size()),
                                Doubles(counts.data()), kernel.choice);
        ExpectSameCounts(PassCounts(data, bounds), counts, kernel.name, round);
    });
}

INSTANTIATE_TEST_SUITE_P(Widths, CountsInLanes, ::testing::ValuesIn(KernelParams(KernelFamily::kCounts)),
                         KernelParamName);

// The table's buckets on bounds that spread evenly, crowd into one bucket,
// span every power of ten, a subnormal width or nearly the whole range, with
// values on, just beside and between the bounds.
TEST(Frequency, TheBoundTableCountsAsThePassesWhereverTheBoundsLie) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<const char*, std::vector<double>>> sets;
    std::vector<double> even(1000), crowded, powers, equal(200, 2.5), wide(300);
    for (std::size_t i = 0; i < even.size(); ++i) even[i] = -5.0 + 10.0 * unit(rng);
    for (int i = 0; i < 500; ++i) crowded.push_back(1.0 + 1e-9 * unit(rng));
    crowded.push_back(1e6);
    for (int e = -300; e <= 300; ++e) powers.push_back(std::pow(10.0, e));
    // The largest and smallest bounds lie up to 3.4e308 apart, more than a double holds, so their
    // difference can overflow to infinity.
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = (unit(rng) * 2.0 - 1.0) * 1.7e308;
    sets.push_back({"even", even});
    sets.push_back({"crowded", crowded});
    sets.push_back({"powers of ten", powers});
    // First and last bound are the same here, so the width of the range is zero.
    sets.push_back({"all equal", equal});
    sets.push_back({"nearly the whole range", wide});
    // These bounds are at most three of the smallest subnormal steps apart; the reciprocal of such
    // a width overflows to infinity.
    sets.push_back({"subnormal width", {0.0, 4.9e-324, 4.9e-324, 9.9e-324, 1.5e-323}});
    sets.push_back({"signed zeros", {-1.0, -0.0, 0.0, -0.0, 1.0}});
    std::vector<std::uint8_t> work(0xFFFF + 16);
    for (auto& [label, bounds] : sets) {
        std::sort(bounds.begin(), bounds.end());
        std::vector<double> data = drawValues(rng, 3000);
        for (double b : bounds) {
            // A value equal to a bound belongs to the interval that bound closes, and the next
            // double above it to a later one. Values one step to either side therefore show a
            // bucket that is off by a single comparison.
            const double kinds[] = {b, std::nextafter(b, -kInf), std::nextafter(b, kInf), -b};
            data.push_back(kinds[rng() % 4]);
        }
        // The sets above reach 3000 + 1000 values, so nothing is cut now; the cap keeps a larger
        // set within the limit of the 16-bit paths.
        data.resize(std::min<std::size_t>(data.size(), 8191));
        const auto n = static_cast<std::uint16_t>(data.size()), m = static_cast<std::uint16_t>(bounds.size());
        std::vector<double> passes(m + 1u), table(m + 1u, -1.0);
        CountFrequencies(ConstDoubles(data.data()), n, ConstDoubles(bounds.data()), m, Doubles(passes.data()));
        // The precondition of the table, checked first so that a bad set is not reported as a
        // wrong count.
        ASSERT_TRUE(BoundsAscend(ConstDoubles(bounds.data()), m)) << label;
        CountFrequenciesByTable<std::uint16_t>(ConstDoubles(data.data()), n, ConstDoubles(bounds.data()), m, Doubles(table.data()),
                                work.data());
        for (std::size_t i = 0; i <= m; ++i) ASSERT_EQ(Bits(passes[i]), Bits(table[i])) << label << ", count " << i;
    }
}

// Equal neighbours count as ascending, and signed zeros are equal. NaN needs a test of its own: a
// check only for a bound below its predecessor would let {1, 2, NaN} through, since every
// comparison with NaN is false.
TEST(Frequency, AscendingBoundsAreThoseNoneBelowTheOneBeforeAndNoneNaN) {
    const std::vector<std::pair<std::vector<double>, bool>> cases = {
        {{1}, true},          {{kNaN}, false},        {{-0.0, 0.0, -0.0}, true}, {{1, 1, 2}, true},
        {{2, 1}, false},      {{1, kNaN, 2}, false},  {{-kInf, kInf}, true},     {{1, 2, kNaN}, false},
    };
    for (const auto& [bounds, ascend] : cases)
        EXPECT_EQ(BoundsAscend(ConstDoubles(bounds.data()), static_cast<std::uint16_t>(bounds.size())), ascend)
            << bounds.size() << " bounds";
}

// The export's choice, run through every pin, against the passes.
TEST(Frequency, ThePinnedMethodsGiveTheExportsCounts) {
    TestHost host;
    std::mt19937 rng(99);
    const CountMethod methods[] = {CountMethod::kLanes, CountMethod::kBoundTable, CountMethod::kSortedCopy,
                                   CountMethod::kBySize};
    for (int round = 0; round < 12; ++round) {
        std::vector<double> bounds = drawValues(rng, 1 + rng() % 200);
        if (round % 2 == 0) {
            bounds.erase(std::remove_if(bounds.begin(), bounds.end(), [](double b) { return std::isnan(b); }),
                         bounds.end());
            // Keeps the set from being empty once the NaNs are gone; it goes in before the sort so
            // the order holds.
            bounds.push_back(0.5);
            std::sort(bounds.begin(), bounds.end());
        }
        HostArray data = HostArray::Column(drawValues(rng, rng() % 3000)), bins = HostArray::Column(bounds);
        // The reference is taken through the export too, so both sides take the same route apart
        // from the pinned method.
        PinCountMethod(CountMethod::kPasses);
        const Result passes = ReadResult(FREQUENCY(data.get(), bins.get()));
        // Every method is pinned for unordered bounds as well, so a pin that does not suit the
        // bounds must still end in the right counts.
        for (CountMethod method : methods) {
            PinCountMethod(method);
            EXPECT_EQ(ReadResult(FREQUENCY(data.get(), bins.get())).values, passes.values) << "round " << round;
        }
        // The checks in the loop are EXPECTs, which carry on after a failure, so the pins are
        // cleared even then.
        UnpinAll();
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(Frequency, WithoutMemoryForTheirWorkTheFastPathsCountSilentlyAllTheSame) {
    std::mt19937 rng(7);
    std::vector<double> unordered = drawValues(rng, 500), ascending(300);
    // The integer division gives each bound twice: -4, -4, -3.96, -3.96 and so on up to 1.96.
    // Every second interval is therefore empty.
    for (std::size_t i = 0; i < ascending.size(); ++i) ascending[i] = -4.0 + 0.04 * static_cast<double>(i / 2);
    HostArray data = HostArray::Column(drawValues(rng, 5000));
    for (const std::vector<double>& bounds : {unordered, ascending}) {
        // A new host for each set of bounds, so the allocation count below starts again from zero.
        TestHost host;
        HostArray bins = HostArray::Column(bounds);
        Result fast = ReadResult(FREQUENCY(data.get(), bins.get()));
        EXPECT_EQ(host.allocationsSeen(), 2);  // the result, then the sorted copy or the table
        // Refuses only pool 1, where the work memory comes from. The result can still be
        // allocated, and the count must fall back to a way that needs no extra memory.
        host.refuseWhere([](int pool, std::uint16_t, int) { return pool == 1; });
        Result slow = ReadResult(FREQUENCY(data.get(), bins.get()));
        EXPECT_EQ(fast.values, slow.values);
        EXPECT_TRUE(host.boxes.empty());
        // Nothing may stay held in pool 1, neither from the call that got its work memory nor from
        // the one that was refused.
        EXPECT_EQ(tarnex_pool_block_count(1), 0u);
    }
}

}  // namespace
}  // namespace tarnex::testing
