// What every subcommand shares: the input options, building ValueArray records,
// printing a result and turning it into an exit status.
#ifndef TARNEX_CLI_COMMON_H
#define TARNEX_CLI_COMMON_H

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "csv.h"
#include "tarnex.h"

namespace tarnex::cli {

// A subcommand and what runs it once its arguments are parsed; run returns the exit status.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};
using CommandList = std::vector<Command>;

// Exit statuses.
constexpr int kExitResult = 0;
constexpr int kExitNoResult = 1;
constexpr int kExitUsage = 2;

// --header and --delimiter, added to a subcommand.
void AddInputOptions(CLI::App& command, CsvOptions& options);

// A ValueArray record in memory the tool owns.
class ValueArrayBuffer {
public:
    ValueArrayBuffer(std::uint16_t rows, std::uint16_t columns, const std::vector<double>& values);
    explicit ValueArrayBuffer(const Range& range) : ValueArrayBuffer(range.rows, range.columns, range.values) {}
    ValueArray* get() { return reinterpret_cast<ValueArray*>(bytes_.data()); }

private:
    std::vector<unsigned char> bytes_;
};

// Reads path as a range and makes a record of it.
ValueArrayBuffer ReadArray(const std::string& path, const CsvOptions& options);

// A number given on the command line to option, read as the CSV reader reads a
// cell. Throws InputError naming the option and the text when it is not one.
double ParseNumber(const std::string& text, const std::string& option);

// Throws InputError for an empty word on the command line: no file, number or
// option is empty, and the parser never returns from some (calcspline's
// positionals followed by an empty word and an unknown option).
void RefuseEmptyArguments(const std::vector<std::string>& words);

// Formats a double in the shortest form that reads back to the same bits.
std::string FormatNumber(double value);

// Prints result as CSV on standard output and returns 0; for a null result says
// so on standard error (naming the command) and returns 1.
int PrintResult(const ValueArray* result, const std::string& command);

// Registration of each subcommand.
void AddFrequencyCommand(CLI::App& app, CommandList& commands);
void AddDiagonalizeCommand(CLI::App& app, CommandList& commands);
void AddPolyCurveFitCommand(CLI::App& app, CommandList& commands);
void AddSplineCommands(CLI::App& app, CommandList& commands);
void AddSmoothCommands(CLI::App& app, CommandList& commands);

}  // namespace tarnex::cli

#endif
