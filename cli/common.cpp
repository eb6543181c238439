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
    : bytes_(4 + 8 * values.size()) {
    std::memcpy(bytes_.data(), &rows, 2);
    std::memcpy(bytes_.data() + 2, &columns, 2);
    if (!values.empty()) std::memcpy(bytes_.data() + 4, values.data(), 8 * values.size());
}

ValueArrayBuffer ReadArray(const std::string& path, const CsvOptions& options) {
    return ValueArrayBuffer(ReadRange(path, options));
}

double ParseNumber(const std::string& text, const std::string& option) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range)
        throw InputError(option + " \"" + text + "\": out of the range of a double");
    if (ec != std::errc() || ptr != end || begin == end) throw InputError(option + " \"" + text + "\": not a number");
    return value;
}

void RefuseEmptyArguments(const std::vector<std::string>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].empty()) throw InputError("argument " + std::to_string(i + 1) + " is empty");
}

std::string FormatNumber(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

int PrintResult(const ValueArray* result, const std::string& command) {
    if (result == nullptr) {
        std::fprintf(stderr, "tarnex: %s: the library returned no result\n", command.c_str());
        return kExitNoResult;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(result);
    std::uint16_t rows, columns;
    std::memcpy(&rows, bytes, 2);
    std::memcpy(&columns, bytes + 2, 2);
    std::string out;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            double value;
            std::memcpy(&value, bytes + 4 + 8 * (r * columns + c), 8);
            if (c != 0) out += ',';
            out += FormatNumber(value);
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return kExitResult;
}

}  // namespace tarnex::cli
