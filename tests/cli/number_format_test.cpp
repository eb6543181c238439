// The tool's printed numbers: printf's %.17g text, with the input's decimal mark.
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

// Compares FormatNumber with the text that printf's "%.17g" gives, over chosen edge values and a
// large number of random bit patterns. This helper makes the reference text and FromBits builds
// the random doubles. A second test reads the text back with strtod and a third checks the decimal
// comma.
std::string Printf17g(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Copying the bytes reinterprets the pattern without a conversion and without breaking the
// aliasing rules.
double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(NumberFormat, IsPrintfsSeventeenDigits) {
    using limits = std::numeric_limits<double>;
    // Several values sit where the notation changes: 1e16 has 17 digits and is written out, 1e17
    // turns to an exponent, and so does 1e-5 but not 1e-4.
    const double cases[] = {0.1, 4, 1e-5, 1e21, 0, -0.0, 1e16, 1e17, 123456789012345678.0, 1e-4, 0.5,
                            -2.5, 1.0 / 3, limits::min(), limits::denorm_min(), -limits::denorm_min(),
                            limits::max(), -limits::max(), limits::epsilon(), 1e-310, 9.999999999999999e22};
    for (double v : cases) EXPECT_EQ(FormatNumber(v), Printf17g(v)) << Printf17g(v);
    EXPECT_EQ(FormatNumber(0.1), "0.10000000000000001");
    EXPECT_EQ(FormatNumber(4), "4");
    EXPECT_EQ(FormatNumber(1e-5), "1.0000000000000001e-05");
    EXPECT_EQ(FormatNumber(1e21), "1e+21");
    EXPECT_EQ(FormatNumber(-0.0), "-0");
    EXPECT_EQ(FormatNumber(limits::infinity()), "inf");
    EXPECT_EQ(FormatNumber(-limits::infinity()), "-inf");
    EXPECT_EQ(FormatNumber(limits::quiet_NaN()), "nan");

    // Random bit patterns cover every exponent; the small ones are subnormals.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = random();
        // The mask keeps the sign and the 52 fraction bits and clears the exponent.
        if (i % 4 == 1) bits &= 0x800fffffffffffffULL;  // subnormal (or zero)
        // The exponent field becomes 963 to 1082, so the magnitudes run from 2^-60 to just under
        // 2^60, the everyday sizes that random patterns seldom hit.
        if (i % 4 == 2) bits = (bits & 0x800fffffffffffffULL) | (std::uint64_t(1023 - 60 + bits % 120) << 52);
        const double v = FromBits(bits);
        // The text printf gives for a NaN may carry a sign, so NaNs are left out here; "nan" is
        // fixed above.
        if (std::isnan(v)) continue;
        ASSERT_EQ(FormatNumber(v), Printf17g(v)) << std::hex << bits;
    }
}

TEST(NumberFormat, ReadsBackToTheSameBits) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double v = FromBits(random());
        if (!std::isfinite(v)) continue;
        const double back = std::strtod(FormatNumber(v).c_str(), nullptr);
        // Seventeen digits are enough to identify any double, so the bytes must match, the sign of
        // zero included.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << Printf17g(v);
    }
}

TEST(NumberFormat, UsesTheInputsDecimalMark) {
    CsvOptions comma;
    comma.decimal = ',';
    EXPECT_EQ(FormatNumber(0.1, comma), "0,10000000000000001");
    // Only the decimal mark changes; the exponent keeps its form.
    EXPECT_EQ(FormatNumber(-1.5e-7, comma), "-1,4999999999999999e-07");
    EXPECT_EQ(FormatNumber(4, comma), "4");
}

}  // namespace
}  // namespace tarnex::cli
