// The convolution's schedules: several windows at once, in 16-, 32- or 64-byte
// vectors, must give the bits of one window after the other.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "smooth/centred.h"
#include "smooth/sg_tables.h"
#include "smooth_support.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Doubles that start 4 bytes into their storage, as a ValueArray's do.
class Unaligned {
public:
    explicit Unaligned(const std::vector<double>& values) : bytes_(4 + 8 * values.size() + 4) {
        for (std::size_t i = 0; i < values.size(); ++i) view().put(i, values[i]);
    }
    Doubles view() { return Doubles(bytes_.data() + 4); }
    std::vector<double> values(std::size_t n) {
        std::vector<double> out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = view().get(i);
        return out;
    }

private:
    std::vector<unsigned char> bytes_;
};

using Kernel = void (*)(ConstDoubles, int, ConstDoubles, int, double, Doubles);

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Now and then a NaN, an infinity, a zero of either sign or a magnitude whose
// products overflow, so that those take part in the sums.
void Spoil(std::vector<double>& values, std::mt19937& rng) {
    if (values.empty()) return;
    const double specials[] = {kNaN, kInf, -kInf, 0.0, -0.0, 1e300, -1e300};
    const int spoiled = static_cast<int>(rng() % 3);
    for (int n = 0; n < spoiled; ++n) values[rng() % values.size()] = specials[rng() % std::size(specials)];
}

// Random windows through kernel against ConvolveWindows, bit for bit: up to
// three blocks of the widest lanes and their remainders, windows of 1 to 21
// points (so past those whose weights are held in registers).
void ExpectTheBitsOfOneWindowAtATime(Kernel kernel, const char* name) {
    std::mt19937 rng(20261223);
    for (int round = 0; round < 600; ++round) {
        const int points = static_cast<int>(rng() % 110), L = 1 + static_cast<int>(rng() % 21);
        std::vector<double> data = RoughSeries(static_cast<std::size_t>(points + L), rng());
        std::vector<double> weights = RoughSeries(static_cast<std::size_t>(L), rng());
        if (round % 2 == 0) Spoil(data, rng);
        if (round % 3 == 0) Spoil(weights, rng);
        if (round % 13 == 0) weights.assign(weights.size(), -0.0);
        const double divisor = round % 11 == 0   ? 0.0
                               : round % 17 == 0 ? -0.0
                                                 : 1.0 + static_cast<double>(rng() % 1000);
        Unaligned input(data), w(weights), one(std::vector<double>(points, -1.0)),
            lanes(std::vector<double>(points, -2.0));
        ConvolveWindows(input.view(), points, w.view(), L, divisor, one.view());
        kernel(input.view(), points, w.view(), L, divisor, lanes.view());
        ASSERT_EQ(AllBits(lanes.values(points)), AllBits(one.values(points)))
            << name << ", round " << round << ", " << points << " points, L " << L;
    }
}

TEST(ConvolveWindows, InLanesGivesTheBitsOfOneWindowAtATime) {
    ExpectTheBitsOfOneWindowAtATime(ConvolveWindowsInLanes, "16-byte lanes");
}

TEST(ConvolveWindows, InWideLanesGivesTheBitsOfOneWindowAtATime) {
    if (!HaveWideLanes()) GTEST_SKIP() << "no AVX on this processor: the 32-byte lanes are not run";
    ExpectTheBitsOfOneWindowAtATime(ConvolveWindowsInWideLanes, "32-byte lanes");
}

TEST(ConvolveWindows, InVeryWideLanesGivesTheBitsOfOneWindowAtATime) {
    if (!HaveVeryWideLanes()) GTEST_SKIP() << "no AVX-512F on this processor: the 64-byte lanes are not run";
    ExpectTheBitsOfOneWindowAtATime(ConvolveWindowsInVeryWideLanes, "64-byte lanes");
}

// Every schedule this processor has, with the one-by-one schedule first.
std::vector<std::pair<ConvolveSchedule, std::string>> Schedules() {
    std::vector<std::pair<ConvolveSchedule, std::string>> out = {{ConvolveSchedule::kOneByOne, "one by one"},
                                                                 {ConvolveSchedule::kLanes, "16-byte lanes"}};
    if (HaveWideLanes()) out.emplace_back(ConvolveSchedule::kWideLanes, "32-byte lanes");
    if (HaveVeryWideLanes()) out.emplace_back(ConvolveSchedule::kVeryWideLanes, "64-byte lanes");
    out.emplace_back(ConvolveSchedule::kWidest, "the widest");
    return out;
}

// The schedules Schedules() leaves out on this processor, said as the test's skip once the rest agree.
std::string SchedulesNotRunHere() {
    std::string out;
    if (!HaveWideLanes()) out += "no AVX on this processor: the 32-byte lanes are not run; ";
    if (!HaveVeryWideLanes()) out += "no AVX-512F on this processor: the 64-byte lanes are not run; ";
    return out;
}

class PinnedSchedule {
public:
    explicit PinnedSchedule(ConvolveSchedule s) { PinConvolveSchedule(s); }
    ~PinnedSchedule() { PinConvolveSchedule(ConvolveSchedule::kWidest); }
    PinnedSchedule(const PinnedSchedule&) = delete;
    PinnedSchedule& operator=(const PinnedSchedule&) = delete;
};

// The bits of each call under every schedule, against those of one by one.
template <typename Call>
void ExpectEveryScheduleAlike(Call call, const std::string& what) {
    std::vector<std::vector<std::uint64_t>> bits;
    for (const auto& [schedule, name] : Schedules()) {
        PinnedSchedule pin(schedule);
        bits.push_back(AllBits(ReadResult(call()).values));
        ASSERT_EQ(bits.back(), bits.front()) << what << ", " << name;
    }
}

// Series lengths around the windows and the blocks, and the longest a record holds.
std::vector<int> SeriesLengths(std::mt19937& rng) {
    std::vector<int> out = {0, 1, 2, 6, 12, 13, 14, 30, 40, 44, 45, 46, 77, 100, TARNEX_MAX_VALUES};
    for (int n = 0; n < 4; ++n) out.push_back(static_cast<int>(rng() % 300));
    return out;
}

TEST(ConvolveSchedules, SmoothSgGivesTheSameBitsOnEverySchedule) {
    TestHost host;
    std::mt19937 rng(20261224);
    for (int count : SeriesLengths(rng)) {
        std::vector<double> series = RoughSeries(static_cast<std::size_t>(count), rng());
        Spoil(series, rng);
        HostArray data = HostArray::Column(series);
        for (int w = 1; w <= kSgSelectors; ++w)
            for (int order = 0; order < kSgOrders; ++order)
                ExpectEveryScheduleAlike(
                    [&] {
                        return SMOOTHSG(data.get(), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(order));
                    },
                    "SMOOTHSG, " + std::to_string(count) + " points, selector " + std::to_string(w) + ", order " +
                        std::to_string(order));
    }
    EXPECT_TRUE(host.boxes.empty());
    if (const std::string notRun = SchedulesNotRunHere(); !notRun.empty()) GTEST_SKIP() << notRun;
}

TEST(ConvolveSchedules, SmoothWeightsGivesTheSameBitsOnEverySchedule) {
    TestHost host;
    std::mt19937 rng(20261225);
    const int lengths[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 101};
    for (int count : SeriesLengths(rng)) {
        std::vector<double> series = RoughSeries(static_cast<std::size_t>(count), rng());
        Spoil(series, rng);
        HostArray data = HostArray::Row(series);
        for (int L : lengths) {
            std::vector<double> list = RoughSeries(static_cast<std::size_t>(L), rng());
            if (L % 3 == 0) Spoil(list, rng);
            HostArray weights = HostArray::Column(list);
            const double divisor = L == 15 ? 0.0 : static_cast<double>(L) + 0.5;
            ExpectEveryScheduleAlike([&] { return SMOOTHWEIGHTS(data.get(), weights.get(), &divisor); },
                                     "SMOOTHWEIGHTS, " + std::to_string(count) + " points, L " + std::to_string(L));
        }
    }
    EXPECT_TRUE(host.boxes.empty());
    if (const std::string notRun = SchedulesNotRunHere(); !notRun.empty()) GTEST_SKIP() << notRun;
}

}  // namespace
}  // namespace tarnex::testing
