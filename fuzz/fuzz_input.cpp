/*
 * Decodes a byte string into records and scalars, so that the same bytes give the same test case
 * on every run. FuzzInput moves one shared read position forward, which makes the order of its
 * calls part of the format. Most codes map to small, ordinary values and the top of each byte
 * range to limits and extremes. HostRecord keeps the decoded values unchanged and lends out
 * separate byte copies for exports to read or write.
 */
#include "fuzz_input.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarnex::fuzz {
namespace {

// Sizes at and around the exports' limits: the 90 x 90 matrix, the 2047-point
// spline, the 2730-row fit, the 8191-value record, the 16-bit counts.
constexpr std::uint16_t kSizes[64] = {
    32,   33,   40,   48,   63,   64,   89,   90,   91,   92,   100,  127,  128,   255,   256,   511,
    512,  1023, 1024, 1365, 1366, 2046, 2047, 2048, 2049, 2729, 2730, 2731, 4095,  4096,  4097,  8190,
    8191, 8192, 8193, 16383, 16384, 16385, 32766, 32767, 32768, 32769, 65534, 65535, 0, 1, 2, 3,
    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,   16,    17,    18,    19};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const double kSpecials[32] = {
    kNaN,     -kNaN,    kInf,      -kInf,     0.0,       -0.0,      DBL_MAX, -DBL_MAX,
    DBL_MIN,  -DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 1e300, -1e300, 1e-300,  1e154,
    1e-154,   1e-160,   1e160,     1e100,     1e-100,    1e-20,     1e20,    0.1,
    1.0 / 3,  M_PI,     DBL_EPSILON, 1.0 + DBL_EPSILON, 65535.0, 8191.0, 1e7, -1e-7};

constexpr std::int16_t kDegrees[16] = {0, -1, -2, INT16_MIN, INT16_MAX, 89, 90, 1362,
                                       1363, 2729, 4095, 8190, 20, 30, 45, 60};

// A small deterministic generator for the "noise" fill.
std::uint64_t nextRandom(std::uint64_t& state) {
    // These shifts and exclusive ors map 0 to 0, so a zero state would never leave zero; the
    // caller replaces it.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

}  // namespace

HostRecord::HostRecord(std::uint16_t rows, std::uint16_t columns, std::vector<double> values)
    : rows_(rows), columns_(columns), values_(std::move(values)) {
    // Makes the values match the shape: surplus ones are dropped and missing ones become 0.0, so
    // at(i) is valid for every i below count().
    values_.resize(count());
}

std::vector<unsigned char> HostRecord::bytes() const {
    std::vector<unsigned char> out(tarnex_record_size(rows_, columns_));
    tarnex_record_set_shape(out.data(), rows_, columns_);
    if (!values_.empty()) std::memcpy(out.data() + TARNEX_RECORD_HEADER_BYTES, values_.data(), 8 * values_.size());
    return out;
}

ValueArray* HostRecord::fresh() {
    const std::vector<unsigned char> b = bytes();
    // reset frees the previous copy, so pointers from an earlier fresh() end here.
    copy_.reset(new unsigned char[b.size()]);
    std::memcpy(copy_.get(), b.data(), b.size());
    return reinterpret_cast<ValueArray*>(copy_.get());
}

std::vector<unsigned char> HostRecord::lastCopy() const {
    // Needs an earlier fresh(). The size comes from this record's own shape, so a header
    // overwritten by the call cannot change how much is read.
    const std::size_t size = 4 + 8 * std::size_t{count()};
    return std::vector<unsigned char>(copy_.get(), copy_.get() + size);
}

std::uint8_t FuzzInput::byte() { return at_ < size_ ? data_[at_++] : 0; }

std::uint16_t FuzzInput::word() {
    // Read in its own statement to fix the order: the low byte comes first.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint16_t FuzzInput::dimension() {
    const std::uint8_t b = byte();
    // The 192 codes below 0xC0 cover 0 to 31 evenly, six each; the other 64 index kSizes one to
    // one.
    return b < 0xC0 ? b % 32 : kSizes[b & 0x3F];
}

double FuzzInput::value() {
    const std::uint8_t c = byte();
    // Runs from -48.0 to 47.5. Code 96 gives 0.0, and an exhausted input, which reads as code 0,
    // gives -48.0.
    if (c < 0xC0) return (c - 96) * 0.5;
    if (c < 0xE0) return kSpecials[c - 0xC0];
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{byte()} << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The cap divides by rows only when the product exceeds it, so rows is not 0 there. 8192 x 3
// becomes 8192 x 2, and 65535 x 1 becomes 65535 x 0, a record with rows but no values.
HostRecord FuzzInput::array() {
    const std::uint16_t rows = dimension();
    std::uint16_t columns = dimension();
    const std::uint8_t fill = byte();
    // A record larger than the cap keeps its row count and loses columns.
    if (std::uint32_t{rows} * columns > kMaxHostValues) columns = static_cast<std::uint16_t>(kMaxHostValues / rows);
    const std::uint32_t count = std::uint32_t{rows} * columns;
    const std::uint32_t given = std::min<std::uint32_t>(fill >> 2, count);

    std::vector<double> values(count);
    // Mixing the fill and the explicit values into the seed makes the noise differ between inputs
    // yet repeat for the same one.
    std::uint64_t seed = 0x9E3779B97F4A7C15u ^ fill;
    for (std::uint32_t i = 0; i < given; ++i) {
        values[i] = value();
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        seed = seed * 31 + bits;
    }
    if (seed == 0) seed = 1;
    for (std::uint32_t i = given; i < count; ++i) {
        // In the noise case the remainder is cast to a signed type before 102400 is subtracted, as
        // an unsigned difference would wrap below zero. Remainder 0 gives -100.0 and 204799 gives
        // just under 100.
        switch (fill & 3) {
            case 0: values[i] = given > 0 ? values[i % given] : 0.0; break;  // the given values over again
            case 1: values[i] = static_cast<double>(i); break;                // ascending
            case 2: values[i] = static_cast<double>(count - i); break;        // descending
            default:  // noise in [-100, 100) with 1/1024 steps
                values[i] = static_cast<double>(static_cast<std::int64_t>(nextRandom(seed) % 204800) - 102400) / 1024.0;
        }
    }
    return HostRecord(rows, columns, std::move(values));
}

std::int16_t FuzzInput::degree() {
    const std::uint8_t b = byte();
    // 240 codes over 12 degrees give -1 to 10 evenly; the last 16 pick from kDegrees.
    return b < 0xF0 ? static_cast<std::int16_t>(b % 12 - 1) : kDegrees[b & 0x0F];
}

// span must not be 0, as it is a divisor. With span 7, 0xF2 gives 7 + 2 = 9, just out of range,
// while an odd code such as 0xF1 takes any 16-bit value from the next two bytes.
std::uint16_t FuzzInput::selector(std::uint16_t span) {
    const std::uint8_t b = byte();
    if (b < 0xF0) return static_cast<std::uint16_t>(b % span);
    return (b & 1) != 0 ? word() : static_cast<std::uint16_t>(span + (b & 0x0F));
}

int FuzzInput::refusal() {
    const std::uint8_t b = byte();
    // An exhausted input reads as 0 and so refuses nothing; other codes give 1 to 16, for example
    // 16 gives 1.
    return b == 0 ? 0 : b % 16 + 1;
}

}  // namespace tarnex::fuzz
