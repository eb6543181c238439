/*
 * Packs doubles into a raw record, header first and then the values, and reads such records back.
 * Values move by memcpy, so their offset after the header need not suit a double's alignment. A
 * HostArray's block is sized by the values given, while ReadResult takes its count from the
 * header's shape.
 */
#include "support/arrays.h"

#include <cmath>
#include <cstring>

namespace tarnex::testing {

HostArray::HostArray(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values)
    : bytes_(new unsigned char[tarnex_record_size(1, static_cast<std::uint32_t>(values.size()))]) {
    tarnex_record_set_shape(bytes_.get(), rows, columns);
    // An empty vector's data() may be null, which memcpy must not be given.
    if (!values.empty()) std::memcpy(bytes_.get() + TARNEX_RECORD_HEADER_BYTES, values.data(), 8 * values.size());
}

HostArray HostArray::Column(const std::vector<double>& values) {
    return HostArray(static_cast<std::uint16_t>(values.size()), 1, values);
}

HostArray HostArray::Row(const std::vector<double>& values) {
    return HostArray(1, static_cast<std::uint16_t>(values.size()), values);
}

double HostArray::at(std::size_t i) const {
    double v;
    std::memcpy(&v, bytes_.get() + TARNEX_RECORD_HEADER_BYTES + 8 * i, 8);
    return v;
}

Result ReadResult(const ValueArray* array) {
    Result result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(array);
    result.rows = tarnex_record_rows(array);
    result.columns = tarnex_record_columns(array);
    // Widened first: 65535 x 65535 would overflow the int that two uint16_t promote to.
    result.values.resize(std::size_t{result.rows} * result.columns);
    if (!result.values.empty())
        std::memcpy(result.values.data(), bytes + TARNEX_RECORD_HEADER_BYTES, 8 * result.values.size());
    return result;
}

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    // Copies the representation unchanged, so -0.0 gives 0x8000000000000000 and 0.0 gives 0.
    std::memcpy(&bits, &value, 8);
    return bits;
}

std::vector<double> RoundedSeries(std::size_t n, double phase) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::sin(0.37 * static_cast<double>(i) + phase) * 1e3 / 7.0 + 0.1 * i;
    return v;
}

}  // namespace tarnex::testing
