// The convolution's schedules: several windows at once, in 16-byte or 32-byte
// vectors, must give the bits of one window after the other.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "smooth/centred.h"
#include "smooth_support.h"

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

// Random windows through kernel against ConvolveWindows, bit for bit.
void ExpectTheBitsOfOneWindowAtATime(Kernel kernel, const char* name) {
    std::mt19937 rng(20261223);
    for (int round = 0; round < 300; ++round) {
        const int points = static_cast<int>(rng() % 40), L = 1 + static_cast<int>(rng() % 15);
        std::vector<double> data = RoughSeries(static_cast<std::size_t>(points + L), rng());
        std::vector<double> weights = RoughSeries(static_cast<std::size_t>(L), rng());
        // Now and then a magnitude whose products overflow, so infinities and NaNs take part.
        if (round % 5 == 0) data[rng() % data.size()] = 1e300;
        if (round % 7 == 0) weights[rng() % weights.size()] = -1e300;
        const double divisor = round % 11 == 0 ? 0.0 : 1.0 + static_cast<double>(rng() % 1000);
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
    if (!HaveWideLanes()) GTEST_SKIP() << "no 32-byte vectors on this processor";
    ExpectTheBitsOfOneWindowAtATime(ConvolveWindowsInWideLanes, "32-byte lanes");
}

}  // namespace
}  // namespace tarnex::testing
