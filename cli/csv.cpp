#include "csv.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tarnex.h"

namespace tarnex::cli {
namespace {

class Parser {
public:
    Parser(const std::string& text, const std::string& name, const CsvOptions& options)
        : text_(text), name_(name), options_(options) {}

    Range parse() {
        Range range;
        std::size_t pos = 0;
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // UTF-8 byte order mark
        std::size_t lineNumber = 0;
        std::vector<std::pair<std::size_t, std::string>> lines;  // (line number, text)
        while (pos < text_.size()) {
            std::size_t end = text_.find('\n', pos);
            if (end == std::string::npos) end = text_.size();
            std::string line = text_.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ++lineNumber;
            if (!(options_.header && lineNumber == 1)) lines.emplace_back(lineNumber, std::move(line));
            pos = end + 1;
        }
        while (!lines.empty() && isBlank(lines.back().second)) lines.pop_back();
        if (lines.empty()) throw InputError(name_ + ": empty file: no values to read");

        std::size_t columns = 0;
        for (const auto& [number, line] : lines) {
            std::size_t fields = parseLine(number, line, range.values, columns == 0 ? 0 : columns);
            if (columns == 0) columns = fields;
        }
        range.columns = static_cast<std::uint16_t>(columns);
        range.rows = static_cast<std::uint16_t>(lines.size());
        return range;
    }

private:
    static bool isBlank(const std::string& line) {
        return line.find_first_not_of(" \t") == std::string::npos;
    }

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        throw InputError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    // Appends the line's values; returns how many it held. expected is the first
    // row's count (0 while reading the first row).
    std::size_t parseLine(std::size_t number, const std::string& line, std::vector<double>& values,
                          std::size_t expected) {
        if (isBlank(line)) fail(number, 1, "empty line inside the range");
        std::size_t fields = 0, pos = 0;
        for (;;) {
            std::size_t start = pos;
            std::string cell;
            bool quoted = false;
            while (pos < line.size() && (line[pos] == ' ' || (line[pos] == '\t' && options_.delimiter != '\t')))
                ++pos;
            if (pos < line.size() && line[pos] == '"') {
                quoted = true;
                std::size_t open = pos++;
                for (;;) {
                    if (pos >= line.size()) fail(number, open + 1, "quoted cell is not closed");
                    if (line[pos] == '"') {
                        if (pos + 1 < line.size() && line[pos + 1] == '"') {
                            cell += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    cell += line[pos++];
                }
                while (pos < line.size() && line[pos] != options_.delimiter) {
                    if (line[pos] != ' ' && line[pos] != '\t') fail(number, pos + 1, "text after a quoted cell");
                    ++pos;
                }
            } else {
                std::size_t end = line.find(options_.delimiter, pos);
                if (end == std::string::npos) end = line.size();
                cell = line.substr(pos, end - pos);
                pos = end;
            }
            ++fields;
            if (expected != 0 && fields > expected)
                fail(number, start + 1,
                     "row has more values than the first row's " + std::to_string(expected));
            if (values.size() == TARNEX_MAX_VALUES)
                fail(number, start + 1, "the range holds more than " + std::to_string(TARNEX_MAX_VALUES) + " values");
            values.push_back(toNumber(cell, number, start + 1, quoted));
            if (pos >= line.size()) break;
            ++pos;  // the delimiter
        }
        if (expected != 0 && fields < expected)
            fail(number, line.size() + 1,
                 "row has " + std::to_string(fields) + " values where the first row has " + std::to_string(expected));
        return fields;
    }

    double toNumber(std::string cell, std::size_t line, std::size_t column, bool quoted) const {
        std::size_t first = cell.find_first_not_of(" \t");
        std::size_t last = cell.find_last_not_of(" \t");
        cell = first == std::string::npos ? std::string() : cell.substr(first, last - first + 1);
        if (cell.empty()) fail(line, column, quoted ? "empty quoted cell" : "empty cell");
        double value = 0.0;
        const NumberStatus status = ParseDouble(cell, value);
        if (status == NumberStatus::kOutOfRange) fail(line, column, "\"" + cell + "\" is out of the range of a double");
        if (status == NumberStatus::kNotANumber) fail(line, column, "\"" + cell + "\" is not a number");
        return value;
    }

    const std::string& text_;
    const std::string& name_;
    const CsvOptions& options_;
};

}  // namespace

NumberStatus ParseDouble(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    value = 0.0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) return NumberStatus::kOutOfRange;
    if (ec != std::errc() || ptr != end || begin == end) return NumberStatus::kNotANumber;
    return NumberStatus::kNumber;
}

Range ParseRange(const std::string& text, const std::string& name, const CsvOptions& options) {
    return Parser(text, name, options).parse();
}

Range ReadRange(const std::string& path, const CsvOptions& options) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return ParseRange(text, "<stdin>", options);
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw InputError(path + ": cannot read: it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw InputError(path + ": cannot read: " + std::strerror(errno));
    return ParseRange(buffer.str(), path, options);
}

}  // namespace tarnex::cli
