// Building host arrays for tests, each in a block of exactly its stated size
// so that the sanitizer catches any read past it.
#ifndef TARNEX_TESTS_SUPPORT_ARRAYS_H
#define TARNEX_TESTS_SUPPORT_ARRAYS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "tarnex.h"

namespace tarnex::testing {

class HostArray {
public:
    // rows x columns values, row after row; values may hold fewer than rows x
    // columns (a record whose header claims more than it holds) or more.
    HostArray(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values);
    // A column of the values.
    static HostArray Column(const std::vector<double>& values);
    static HostArray Row(const std::vector<double>& values);

    ValueArray* get() const { return reinterpret_cast<ValueArray*>(bytes_.get()); }
    double at(std::size_t i) const;

private:
    std::unique_ptr<unsigned char[]> bytes_;
};

// The shape and values of a record the library returned.
struct Result {
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::vector<double> values;
    double at(std::size_t r, std::size_t c) const { return values[r * columns + c]; }
};
Result ReadResult(const ValueArray* array);

// The bits of a double, to compare results exactly (0.0 and -0.0 differ).
std::uint64_t Bits(double value);

// n values with rounding in every one (no filter gives round numbers on them), as long as asked:
// past a record's length where n says so. phase shifts the series.
std::vector<double> RoundedSeries(std::size_t n, double phase = 0.0);

}  // namespace tarnex::testing

#endif
