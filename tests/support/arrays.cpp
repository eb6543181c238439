#include "support/arrays.h"

#include <cstring>

namespace tarnex::testing {

HostArray::HostArray(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values)
    : bytes_(new unsigned char[4 + 8 * values.size()]) {
    std::memcpy(bytes_.get(), &rows, 2);
    std::memcpy(bytes_.get() + 2, &columns, 2);
    if (!values.empty()) std::memcpy(bytes_.get() + 4, values.data(), 8 * values.size());
}

HostArray HostArray::Column(const std::vector<double>& values) {
    return HostArray(static_cast<std::uint16_t>(values.size()), 1, values);
}

HostArray HostArray::Row(const std::vector<double>& values) {
    return HostArray(1, static_cast<std::uint16_t>(values.size()), values);
}

double HostArray::at(std::size_t i) const {
    double v;
    std::memcpy(&v, bytes_.get() + 4 + 8 * i, 8);
    return v;
}

Result ReadResult(const ValueArray* array) {
    Result result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(array);
    std::memcpy(&result.rows, bytes, 2);
    std::memcpy(&result.columns, bytes + 2, 2);
    result.values.resize(std::size_t{result.rows} * result.columns);
    if (!result.values.empty()) std::memcpy(result.values.data(), bytes + 4, 8 * result.values.size());
    return result;
}

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

}  // namespace tarnex::testing
