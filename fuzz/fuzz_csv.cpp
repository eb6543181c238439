// The tool's front door: the CSV reader and the command line.
//
// Input: a flags byte (bit 0: --header; bits 1-2: the delimiter, ',' ';' tab
// ','), a two-byte length n (little-endian), then n bytes of CSV text (fewer if
// the input is shorter), then the command line's words, separated by NUL bytes.
// Checks: the reader either refuses with one line naming the file or returns a
// range whose shape matches its values (no row wider than kMaxCells) and which it reads back
// to the same bits from the tool's own printing of it; the command line either
// parses or is refused as bad usage or bad input (named), never with anything
// else; a number the options accept is printed and read back to the same bits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common.h"
#include "csv.h"
#include "fuzz_harness.h"

namespace {

using namespace tarnex::cli;
using tarnex::fuzz::Require;

// The adapters: what the target drives, in one place, so that a reworked
// reader or command line is re-pointed here alone.
const char* const kFileName = "fuzz.csv";

Range ReadCells(const std::string& text, const CsvOptions& options) { return ParseRange(text, kFileName, options); }

std::string Printed(const Range& range, char delimiter) {
    std::string text;
    for (std::size_t r = 0; r < range.rows; ++r) {
        for (std::size_t c = 0; c < range.columns; ++c) {
            if (c != 0) text += delimiter;
            text += FormatNumber(range.values[r * range.columns + c]);
        }
        text += '\n';
    }
    return text;
}

bool SameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    std::uint64_t x, y;
    std::memcpy(&x, &a, 8);
    std::memcpy(&y, &b, 8);
    return x == y;
}

bool SameRange(const Range& a, const Range& b) {
    if (a.rows != b.rows || a.columns != b.columns || a.values.size() != b.values.size()) return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (!SameNumber(a.values[i], b.values[i])) return false;
    return true;
}

void RequireNamed(const std::string& message, const std::string& start) {
    Require(message.compare(0, start.size(), start) == 0, "a refusal names what it refuses");
}

void FuzzReader(const std::string& text, const CsvOptions& options) {
    Range range;
    std::string refusal;
    try {
        range = ReadCells(text, options);
    } catch (const InputError& e) {
        refusal = e.what();
    }
    if (!refusal.empty()) {
        RequireNamed(refusal, kFileName);
        // Lines are split before cells are read: no cell can carry a line end into the message.
        Require(refusal.find('\n') == std::string::npos, "a refusal of a file is one line");
        return;
    }
    Require(range.rows >= 1 && range.columns >= 1, "a range read has values");
    Require(range.values.size() == std::size_t{range.rows} * range.columns, "the shape matches the values");
    Require(range.columns <= kMaxCells, "a row holds at most kMaxCells cells");
    CsvOptions plain = options;
    plain.header = false;
    Range again;
    try {
        again = ReadCells(Printed(range, options.delimiter), plain);
    } catch (const InputError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Require(false, "the tool's printing of a range reads back");
    }
    Require(SameRange(again, range), "a printed range reads back to the same bits");
}

void FuzzCommandLine(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        double value;
        try {
            value = ParseNumber(word, "--option");
        } catch (const InputError& e) {
            RequireNamed(e.what(), "--option");
            continue;
        }
        Require(SameNumber(ParseNumber(FormatNumber(value), "--option"), value), "a printed number reads back");
    }
    CLI::App app("tarnex", "tarnex");
    app.require_subcommand(1);
    CommandList commands;
    AddCommands(app, commands);
    std::vector<std::string> reversed(words.rbegin(), words.rend());  // CLI11 takes the words last first
    try {
        RefuseEmptyArguments(app, words);
        app.parse(reversed);
    } catch (const CLI::ParseError&) {
    } catch (const InputError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    CsvOptions options;
    options.header = (data[0] & 1) != 0;
    const char delimiters[4] = {',', ';', '\t', ','};
    options.delimiter = delimiters[(data[0] >> 1) & 3];
    std::size_t length = data[1] | std::size_t{data[2]} << 8;
    const char* rest = reinterpret_cast<const char*>(data + 3);
    std::size_t left = size - 3;
    if (length > left) length = left;
    FuzzReader(std::string(rest, length), options);

    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = length; i < left; ++i) {
        if (rest[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += rest[i];
        }
    }
    if (length < left) words.push_back(word);
    if (words.size() <= 64) FuzzCommandLine(words);
    return 0;
}
