// Reading one rectangular range of numbers from a CSV file, as spreadsheets export it.
#ifndef TARNEX_CLI_CSV_H
#define TARNEX_CLI_CSV_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarnex::cli {

// A bad file or bad usage: one line for the user, the tool exits with status 2.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CsvOptions {
    bool header = false;   // skip the first line (column names)
    char delimiter = ',';  // ',', ';' or '\t'
};

struct Range {
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::vector<double> values;  // row after row
};

// The range held by path ("-" for standard input). Throws InputError naming the
// file, line and column of the first fault: a missing file, an empty one, a cell
// that is not a number, ragged rows, or more values than a record holds.
Range ReadRange(const std::string& path, const CsvOptions& options);

// One number as the tool reads it, from a cell or an option: an optional '+',
// then the shortest text that reads back to the value's bits (from_chars).
enum class NumberStatus { kNumber, kNotANumber, kOutOfRange };
NumberStatus ParseDouble(std::string_view text, double& value);

// Parses text as a range; name is what messages call it.
Range ParseRange(const std::string& text, const std::string& name, const CsvOptions& options);

}  // namespace tarnex::cli

#endif
