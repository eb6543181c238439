// The tool's printed numbers: the shortest text that reads back to the same double, with the
// input's decimal mark.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common.h"

namespace tarnex::cli {
namespace {

// The %.17g text identifies any finite double, so it is the yardstick for length and shows the
// exact value in failure messages. The longest results, such as -2.2250738585072014e-308, take 24
// characters, well inside the 64.
std::string Printf17g(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// memcpy reinterprets the bits without breaking the aliasing rules, and it can make every double,
// NaNs and subnormals included.
double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(NumberFormat, IsTheShortestTextThatReadsBack) {
    using limits = std::numeric_limits<double>;
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {4, "4"}, {1e-5, "1e-05"}, {1e21, "1e+21"}, {-0.0, "-0"}, {0.3, "0.3"},
                 {0.1 + 0.2, "0.30000000000000004"}, {1.5187500000000007, "1.5187500000000007"}, {-2.5, "-2.5"},
                 {123456, "123456"}, {limits::infinity(), "inf"}, {-limits::infinity(), "-inf"},
                 {limits::quiet_NaN(), "nan"}, {limits::denorm_min(), "5e-324"}, {limits::max(), "1.7976931348623157e+308"}};
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << Printf17g(c.value);
    // Never longer than printf's 17 digits; random bit patterns cover every exponent.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = random();
        if (i % 4 == 1) bits &= 0x800fffffffffffffULL;  // subnormal (or zero)
        // The sign and fraction stay random while the exponent field becomes 963 to 1082, so
        // magnitudes run from 2^-60 to just under 2^60. Raw bit patterns, used when i % 4 is 0 or
        // 3, seldom land there.
        if (i % 4 == 2) bits = (bits & 0x800fffffffffffffULL) | (std::uint64_t(1023 - 60 + bits % 120) << 52);
        const double v = FromBits(bits);
        if (std::isnan(v)) continue;
        ASSERT_LE(FormatNumber(v).size(), Printf17g(v).size()) << std::hex << bits;
    }
}

TEST(NumberFormat, ReadsBackToTheSameBits) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double v = FromBits(random());
        if (!std::isfinite(v)) continue;
        const double back = std::strtod(FormatNumber(v).c_str(), nullptr);
        // Comparing bytes instead of values also catches a lost sign on zero, since -0.0 == 0.0 is
        // true.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << Printf17g(v);
    }
}

TEST(NumberFormat, UsesTheInputsDecimalMark) {
    CsvOptions comma;
    comma.decimal = ',';
    EXPECT_EQ(FormatNumber(0.1, comma), "0,1");
    // Only the mark changes: the sign and the two-digit exponent stay as they are with a point.
    EXPECT_EQ(FormatNumber(-1.5e-7, comma), "-1,5e-07");
    EXPECT_EQ(FormatNumber(4, comma), "4");
}

}  // namespace
}  // namespace tarnex::cli
