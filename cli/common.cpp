#include "common.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace tarnex::cli {

void AddInputOptions(CLI::App& command, CsvOptions& options) {
    command.add_flag("--header", options.header, "Skip the first line of every CSV file (column names)");
    command
        .add_option_function<std::string>(
            "--delimiter",
            [&options](const std::string& text) {
                if (text == "," || text == ";")
                    options.delimiter = text[0];
                else if (text == "tab" || text == "\t" || text == "\\t")
                    options.delimiter = '\t';
                else
                    throw CLI::ValidationError("--delimiter", "must be ',', ';' or 'tab', not '" + text + "'");
            },
            "Separator between the values of a row: ',' (the default), ';' or 'tab'")
        ->type_name("SEP");
}

ValueArrayBuffer::ValueArrayBuffer(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values)
    : bytes_(tarnex_record_size(1, static_cast<std::uint32_t>(values.size()))) {
    tarnex_record_set_shape(bytes_.data(), rows, columns);
    if (!values.empty()) std::memcpy(bytes_.data() + TARNEX_RECORD_HEADER_BYTES, values.data(), 8 * values.size());
}

ValueArrayBuffer ReadArray(const std::string& path, const CsvOptions& options) {
    return ValueArrayBuffer(ReadRange(path, options));
}

double ParseNumber(const std::string& text, const std::string& option) {
    double value = 0.0;
    const NumberStatus status = ParseDouble(text, value);
    if (status == NumberStatus::kOutOfRange) throw InputError(option + " \"" + text + "\": out of the range of a double");
    if (status == NumberStatus::kNotANumber) throw InputError(option + " \"" + text + "\": not a number");
    return value;
}

std::string FormatNumber(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

int PrintResult(const ValueArray* result, const std::string& command) {
    if (result == nullptr) {
        char reason[256];
        tarnex_last_reason(reason, sizeof reason);
        std::fprintf(stderr, "tarnex: %s: no result: %s\n", command.c_str(), reason);
        return kExitNoResult;
    }
    const std::uint16_t rows = tarnex_record_rows(result), columns = tarnex_record_columns(result);
    std::string out;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            if (c != 0) out += ',';
            out += FormatNumber(tarnex_record_value(result, r, c));
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return kExitResult;
}

}  // namespace tarnex::cli
