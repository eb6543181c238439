// The spline table with its set-up and coefficient passes folded into the two
// chains must give the bits of the passes one after the other.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "spline/coefficients.h"
#include "support/arrays.h"

namespace tarnex::testing {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The first values of a host record: 4 bytes into its block, as the export sees them.
Doubles ValuesOf(const HostArray& array) { return Doubles(reinterpret_cast<unsigned char*>(array.get()) + 4); }

// The table of m intervals over x and y, by either form, from work blocks that
// start out as NaNs so that nothing unwritten can pass for a value.
std::vector<std::uint64_t> TableBy(bool interleaved, const HostArray& x, const HostArray& y, int m) {
    HostArray table(static_cast<std::uint16_t>(m), 4, std::vector<double>(4 * m, kNaN));
    std::vector<TridiagonalRow> rows(m + 1, TridiagonalRow{kNaN, kNaN, kNaN, kNaN});
    std::vector<double> h(m + 1, kNaN), c(m + 1, kNaN);
    const auto intervals = static_cast<std::int16_t>(m);
    if (interleaved)
        FillSplineTableInterleaved(ValuesOf(x), ValuesOf(y), intervals, ValuesOf(table), rows.data(), h.data(), c.data());
    else
        FillSplineTable(ValuesOf(x), ValuesOf(y), intervals, ValuesOf(table), rows.data(), h.data(), c.data());
    std::vector<std::uint64_t> bits;
    for (int i = 0; i < 4 * m; ++i) bits.push_back(Bits(table.at(i)));
    return bits;
}

// n knots and ordinates of the given kind.
struct Points {
    std::vector<double> x, y;
};
Points RandomPoints(int n, int kind, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Points p{std::vector<double>(n), std::vector<double>(n)};
    double at = u(rng);
    for (int i = 0; i < n; ++i) {
        const double gap = std::ldexp(1.0 + u(rng), static_cast<int>(rng() % 41) - 20);  // widths far apart
        p.x[i] = at;
        at += kind == 2 && rng() % 4 == 0 ? 0.0 : gap;  // equal knots: widths of 0
        // Knots in no order, of magnitudes far apart: negative widths, and a tiny width after
        // a huge one, whose multiplier falls below 1e-20 and drops the coupling.
        if (kind == 1) p.x[i] = std::ldexp(u(rng), static_cast<int>(rng() % 161) - 80);
        p.y[i] = u(rng);
        if (kind == 3 && rng() % 5 == 0) p.y[i] = std::ldexp(u(rng), 1020);  // differences that overflow
    }
    return p;
}

TEST(FillSplineTableInterleaved, GivesTheBitsOfThePassesOneAfterTheOther) {
    std::mt19937 rng(20261223);
    for (int round = 0; round < 400; ++round) {
        const int kind = round % 4;
        const int n = round % 50 == 49 ? 2047 : 2 + static_cast<int>(rng() % 70);
        const Points p = RandomPoints(n, kind, rng);
        const HostArray x = HostArray::Column(p.x), y = HostArray::Column(p.y);
        ASSERT_EQ(TableBy(true, x, y, n - 1), TableBy(false, x, y, n - 1))
            << "round " << round << ", kind " << kind << ", " << n << " points";
    }
}

}  // namespace
}  // namespace tarnex::testing
