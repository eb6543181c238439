// The interval scans several intervals to a comparison: the interval of the scan one at
// a time for every knots and t, and no knot read past the last one tested.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "abscissas.h"
#include "spline/scan.h"

namespace tarnex::testing {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const SplineScan kScans[] = {SplineScan::kWidest, SplineScan::kEightLanes, SplineScan::kFourLanes,
                             SplineScan::kTwoLanes};

const char* NameOf(SplineScan scan) {
    switch (scan) {
        case SplineScan::kEightLanes: return "eight lanes";
        case SplineScan::kFourLanes: return "four lanes";
        case SplineScan::kTwoLanes: return "two lanes";
        case SplineScan::kWidest: return "the widest";
        default: return "one by one";
    }
}

// The knots m + 1 doubles long, 4 bytes past an 8-byte boundary as in a record, in the
// last bytes before a page that may not be read: a scan that reads past knots[m - 1] faults.
class GuardedKnots {
public:
    explicit GuardedKnots(const std::vector<double>& x) {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t bytes = 8 * (x.size() - 1) + 4;  // knots[0..m-1], after the record's 4
        pages_ = (bytes + page_ - 1) / page_ + 1;
        base_ = static_cast<unsigned char*>(
            mmap(nullptr, pages_ * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base_ == MAP_FAILED) {
            base_ = nullptr;
            return;
        }
        mprotect(base_ + (pages_ - 1) * page_, page_, PROT_NONE);
        first_ = base_ + (pages_ - 1) * page_ - 8 * (x.size() - 1);
        std::memcpy(first_, x.data(), 8 * (x.size() - 1));
    }
    ~GuardedKnots() {
        if (base_ != nullptr) munmap(base_, pages_ * page_);
    }
    GuardedKnots(const GuardedKnots&) = delete;
    GuardedKnots& operator=(const GuardedKnots&) = delete;
    bool made() const { return base_ != nullptr; }
    ConstDoubles knots() const { return ConstDoubles(first_); }

private:
    std::size_t page_ = 0, pages_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* first_ = nullptr;
};

// Knots of every kind the scan takes as they stand, at every count up to 70 (each tail
// length of each width) and at the largest.
std::vector<std::vector<double>> RandomKnots(std::mt19937_64& random) {
    std::uniform_real_distribution<double> step(0.0, 2.0), value(-50.0, 50.0);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    std::vector<std::vector<double>> kinds;
    std::vector<int> counts;
    for (int n = 2; n <= 70; ++n) counts.push_back(n);
    counts.push_back(2047);
    for (int n : counts) {
        std::vector<double> rising(n), unordered(n), repeated(n), odd(n);
        double x = value(random);
        for (int i = 0; i < n; ++i) {
            rising[i] = x;
            x += step(random) + 1e-3;
        }
        for (int i = 0; i < n; ++i) unordered[i] = value(random);
        for (int i = 0; i < n; ++i) repeated[i] = std::floor(rising[i] / 4);
        // NaN, infinite and signed-zero knots strewn among rising ones.
        const double specials[] = {kNaN, kInf, -kInf, 0.0, -0.0};
        odd = rising;
        for (int k = 0; k < 1 + n / 8; ++k) odd[pick(random) % n] = specials[pick(random) % 5];
        kinds.push_back(rising);
        kinds.push_back(unordered);
        kinds.push_back(repeated);
        kinds.push_back(odd);
        kinds.push_back(std::vector<double>(rising.rbegin(), rising.rend()));
    }
    return kinds;
}

TEST(SplineScan, EveryWidthFindsTheIntervalOfTheScanOneAtATime) {
    std::mt19937_64 random(20261225);
    std::string notRun;
    for (SplineScan scan : kScans) {
        if (!HaveScanLanes(scan)) {
            notRun += std::string("no ") + (scan == SplineScan::kEightLanes ? "AVX-512F" : "AVX") +
                      " on this processor: the scan in " + NameOf(scan) + " is not run; ";
            continue;
        }
        for (const std::vector<double>& x : RandomKnots(random)) {
            GuardedKnots guarded(x);
            ASSERT_TRUE(guarded.made());
            const int m = static_cast<int>(x.size()) - 1;
            for (double t : SplineAbscissas(x, random, 20)) {
                const int plain = ScanIntervalBy(SplineScan::kOneByOne, guarded.knots(), m, t);
                ASSERT_EQ(ScanIntervalBy(scan, guarded.knots(), m, t), plain)
                    << NameOf(scan) << ", " << x.size() << " knots, t = " << t;
            }
        }
    }
    if (!notRun.empty()) GTEST_SKIP() << notRun;
}

TEST(SplineScan, ThePinnedWidthIsTheOneScanIntervalRuns) {
    // Knots out of order, so that only the first holding interval is right: 0.5 lies in 2 and in 5.
    std::vector<double> x = {9, 8, 0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const ConstDoubles knots(x.data());
    const int m = static_cast<int>(x.size()) - 1;
    for (SplineScan scan : {SplineScan::kOneByOne, SplineScan::kTwoLanes, SplineScan::kFourLanes,
                            SplineScan::kEightLanes, SplineScan::kWidest}) {
        PinSplineScan(scan);
        EXPECT_EQ(ScanInterval(knots, m, 0.5), 2) << NameOf(scan);
        EXPECT_EQ(ScanInterval(knots, m, 12.5), 15) << NameOf(scan);
        EXPECT_EQ(ScanInterval(knots, m, 14), m - 1) << NameOf(scan);  // the last knot: the last cubic
        EXPECT_EQ(ScanInterval(knots, m, kNaN), m - 1) << NameOf(scan);
    }
    PinSplineScan(SplineScan::kWidest);
}

}  // namespace
}  // namespace tarnex::testing
