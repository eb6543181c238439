// What every subcommand shares: the input options, reading ranges, printing a result and
// turning it into an exit status.
#ifndef TARNEX_CLI_COMMON_H
#define TARNEX_CLI_COMMON_H

#include <functional>
#include <stdexcept>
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
constexpr int kExitWriteError = 3;

// --header, --delimiter, --decimal, --quiet and --complete-rows, added to a subcommand.
void AddInputOptions(CLI::App& command, CsvOptions& options);

// An integer option read as a decimal number only (no octal, no hex; blanks
// around it allowed), refused outside [low, high] with the option's name and
// hint after the range.
CLI::Option* AddIntegerOption(CLI::App& command, const std::string& name, long& target, long low, long high,
                              const std::string& description, const std::string& hint = "");

// One line "tarnex: warning: text" on standard error, unless --quiet was given.
void Warn(const std::string& text);

// A ValueArray record in memory the tool owns, for the calls that have no array form yet.
class ValueArrayBuffer {
public:
    // Throws InputError naming the range when grid is more than a record holds.
    ValueArrayBuffer(const Grid& grid, const std::string& name);
    ValueArray* get() { return reinterpret_cast<ValueArray*>(bytes_.data()); }

private:
    std::vector<unsigned char> bytes_;
};

// A range read from an argument. Reading says the reader's warnings and a NaN or infinity in it.
Range ReadInput(const std::string& argument, const CsvOptions& options);

// The ranges of arguments, read as ReadInput reads each; --complete-rows reads the columns
// picked from one file from the same rows.
std::vector<Range> ReadInputs(const std::vector<std::string>& arguments, const CsvOptions& options);

// What to type to pick the first column of r's file.
std::string ColumnHint(const Range& r);

// Where a command reads a range as one series of used values: says how a range
// of several columns is read (row after row) and how to pick one column.
void NoteSeries(const Range& range, std::size_t used);

// A number given on the command line to option, read as the CSV reader reads a
// cell. Throws InputError naming the option and the text when it is not one.
double ParseNumber(const std::string& text, const std::string& option);

// Throws InputError for an empty word on the command line: no file, number or
// option is empty, and the parser never returns from some (calcspline's
// positionals followed by an empty word and an unknown option).
void RefuseEmptyArguments(const CLI::App& app, const std::vector<std::string>& words);

// Formats a double as the shortest text that reads back to it (std::to_chars without a
// precision: 0.1 as 0.1, 4 as 4, 1e+21), with the input's decimal mark.
std::string FormatNumber(double value, const CsvOptions& options = CsvOptions{});
// The same, appended to out.
void AppendNumber(std::string& out, double value, const CsvOptions& options);

// The separator the output uses: the input's.
char OutputDelimiter(const CsvOptions& options);

// Why the library's last call gave no result, as one sentence (tarnex_last_reason), or empty.
std::string NoResultReason();

// Says on standard error that command gave no result, and the library's reason; returns 1.
int ReportNoResult(const std::string& command);
// The same with the tool's own reason.
int ReportNoResult(const std::string& command, const std::string& reason);

// Prints result as CSV on standard output, in the input's delimiter and decimal mark, and returns 0.
int PrintResult(const Grid& result, const CsvOptions& options = CsvOptions{});
// The same for a record; for a null result calls ReportNoResult.
int PrintResult(const ValueArray* result, const std::string& command, const CsvOptions& options = CsvOptions{});

// A refusal of an array call (status < 0) as ReportNoResult's line; TARNEX_ERROR_NO_MEMORY
// as the tool's own line on memory (std::bad_alloc). Returns the exit status.
int ReportRefusal(tarnex_status status, const std::string& command);

// Writes text to standard output; a failure is kept for FinishOutput.
void WriteOut(const std::string& text);

// Flushes standard output; false when writing it has failed (FinishOutput says so).
bool FlushOutput();

// Flushes standard output; on any write error says so on one line and returns
// kExitWriteError, else status.
int FinishOutput(int status);

// A file the tool writes besides standard output (a picture) could not be written whole:
// the one line said, with the exit status kExitWriteError.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A record's shape and values.
Grid ViewResult(const ValueArray* result);

// The one line said when the ranges and results do not fit the memory the tool may use.
extern const char* const kOutOfMemory;

// Which subcommands AddCommands builds in full: with words, those named among them only (the
// parser enters no subcommand that is not named, and the list of commands shows no more than
// each one's name and summary); with null, the default, all.
void BuildOnlyCommandsNamedIn(const std::vector<std::string>* words);

// Adds the subcommand name to app; null when it is not to be built in full.
CLI::App* AddSubcommand(CLI::App& app, const std::string& name, const std::string& description);

// Registration of each subcommand.
void AddFrequencyCommand(CLI::App& app, CommandList& commands);
void AddDiagonalizeCommand(CLI::App& app, CommandList& commands);
void AddPolyCurveFitCommand(CLI::App& app, CommandList& commands);
void AddSplineCommands(CLI::App& app, CommandList& commands);
void AddSmoothCommands(CLI::App& app, CommandList& commands);

// Every subcommand, in the order --help lists them (the tool and its fuzz target alike).
inline void AddCommands(CLI::App& app, CommandList& commands) {
    AddFrequencyCommand(app, commands);
    AddDiagonalizeCommand(app, commands);
    AddPolyCurveFitCommand(app, commands);
    AddSplineCommands(app, commands);
    AddSmoothCommands(app, commands);
}

}  // namespace tarnex::cli

#endif
