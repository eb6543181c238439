// Turning a fuzzer's bytes into host records and scalar arguments.
//
// The bytes are read front to back; once they run out every read gives 0, so
// any input decodes. An array is three bytes (rows, columns, fill) followed by
// up to 63 explicit value codes; the fill byte's low two bits say how the
// values after the explicit ones are made, its upper six bits how many
// explicit codes follow. fuzz/make_corpus.py writes seeds in this format.
#ifndef TARNEX_FUZZ_FUZZ_INPUT_H
#define TARNEX_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tarnex.h"

namespace tarnex::fuzz {

// A host record as the fuzzer decoded it: header and values, row after row.
// fresh() hands out a copy in a block of exactly 4 + 8 * rows * columns bytes,
// so that the sanitizer catches a read or write past the record.
class HostRecord {
public:
    HostRecord() = default;
    HostRecord(std::uint16_t rows, std::uint16_t columns, std::vector<double> values);

    std::uint16_t rows() const { return rows_; }
    std::uint16_t columns() const { return columns_; }
    std::uint32_t count() const { return std::uint32_t{rows_} * columns_; }
    std::uint16_t longerSide() const { return rows_ > columns_ ? rows_ : columns_; }
    double at(std::size_t i) const { return values_[i]; }
    const std::vector<double>& values() const { return values_; }
    // The record's bytes as the host lays them out.
    std::vector<unsigned char> bytes() const;

    // A new exact-size copy; the block lives until the next fresh() or the record's end.
    ValueArray* fresh();
    // The bytes of the last copy fresh() handed out, as the call left them.
    std::vector<unsigned char> lastCopy() const;

private:
    std::uint16_t rows_ = 0;
    std::uint16_t columns_ = 0;
    std::vector<double> values_;
    std::unique_ptr<unsigned char[]> copy_;
};

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte();
    std::uint16_t word();
    // Mostly 0 to 31, else one of the sizes where the exports' limits lie (90, 2047, 8191, 65535, ...).
    std::uint16_t dimension();
    // Mostly small multiples of 0.5 (ties are likely), else NaN, infinities, signed
    // zeros, extremes, subnormals, or a raw 64-bit pattern.
    double value();
    // Shape, fill and explicit values; no more than kMaxHostValues values in all.
    HostRecord array();
    // A polynomial degree: mostly -1 to 10, else a limit or an extreme of int16.
    std::int16_t degree();
    // Window selector or order: mostly small, sometimes far out of range.
    std::uint16_t selector(std::uint16_t span);
    // 0: no call with a refused allocation; else which allocation (1-based) to refuse.
    int refusal();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every array the decoder makes holds at most this many values, so one run stays fast.
constexpr std::uint32_t kMaxHostValues = 1u << 14;

}  // namespace tarnex::fuzz

#endif
