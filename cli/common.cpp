/*
 * Holds what the commands share: registering subcommands and options, reading input with its
 * warnings, formatting numbers, and writing results and exit statuses. Three function-local
 * statics carry state for the whole process: the quiet flag, the first write error and the list of
 * words that limits which commands are built. That list has to be set before the commands are
 * added. Results go to standard output through WriteOut, which only records a failure, so
 * FinishOutput must come after the last output to flush it and settle the exit status. Warnings
 * and refusals go to standard error.
 */
#include "common.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace tarnex::cli {
namespace {

// The --quiet flag of each command is bound straight to this variable, and Warn reads it, so no
// caller has to pass the setting along.
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}

// 0 means that no write has failed. The first failure is kept, since WriteOut does nothing once
// this is set.
int& WriteErrno() {
    static int error = 0;
    return error;
}

// Null means no limit. The vector is borrowed, not copied, so it must live until the last
// AddSubcommand call.
const std::vector<std::string>*& NamedWords() {
    static const std::vector<std::string>* words = nullptr;
    return words;
}

}  // namespace

void BuildOnlyCommandsNamedIn(const std::vector<std::string>* words) { NamedWords() = words; }

// The name and description are registered in every case; null tells the builder to leave out the
// options and the run entry. The name may match any of the words, so a file called smoothsg merely
// causes one more command to be built.
CLI::App* AddSubcommand(CLI::App& app, const std::string& name, const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description);
    const std::vector<std::string>* words = NamedWords();
    if (words != nullptr && std::find(words->begin(), words->end(), name) == words->end()) return nullptr;
    return command;
}

// The callbacks keep a reference to options, which must therefore outlive parsing; the commands
// hold it in their shared Args.
void AddInputOptions(CLI::App& command, CsvOptions& options) {
    command.add_flag("--header", options.header,
                     "Skip the first line of every CSV file of this command (column names); a column picked by "
                     "name implies it for its file");
    command
        .add_option_function<std::string>(
            "--delimiter",
            [&options](const std::string& text) {
                // The comparisons cover the whole text, so ",," is refused rather than cut to its
                // first character. A tab may come as the word, the character itself or a backslash
                // followed by t.
                if (text == "," || text == ";")
                    options.delimiter = text[0];
                else if (text == "tab" || text == "\t" || text == "\\t")
                    options.delimiter = '\t';
                else if (text == "space" || text == " ")
                    options.delimiter = ' ';
                else
                    throw CLI::ValidationError("--delimiter",
                                               "must be ',', ';', 'tab' or 'space', not " + QuoteText(text));
            },
            "Separator between the values of a row: ',' (the default), ';', 'tab', or 'space' (runs of "
            "blanks); the output uses it too")
        ->type_name("SEP");
    command
        .add_option_function<std::string>(
            "--decimal",
            [&options](const std::string& text) {
                if (text == "." || text == ",")
                    options.decimal = text[0];
                else
                    throw CLI::ValidationError("--decimal", "must be '.' or ',', not " + QuoteText(text));
            },
            "Decimal mark of the numbers: '.' (the default) or ','; the output uses it too")
        ->type_name("MARK");
    command.add_flag("--quiet,-q", Quiet(), "Say no warnings on standard error");
    command.add_flag("--complete-rows", options.completeRows,
                     "Columns picked from one file are read from the same rows: a row with a blank in any of "
                     "them is left out of all (a warning says how many)");
    // Runs once the command's options are parsed, since the two may come in either order: with
    // "--decimal , --delimiter ;" a check made at --decimal would still see the default comma.
    // Setting another callback on the command would replace this one.
    command.callback([&options] {
        if (options.decimal == ',' && options.delimiter == ',')
            throw CLI::ValidationError("--decimal", "',' needs another --delimiter: ';', 'tab' or 'space'");
    });
}

// Reads the number by hand so that range errors and malformed text get their own messages. target
// is written only after every check passes, so it keeps its default when the option is absent.
CLI::Option* AddIntegerOption(CLI::App& command, const std::string& name, long& target, long low, long high,
                              const std::string& description, const std::string& hint) {
    // Errors show the first name only: "--window,-w" becomes "--window". Without a comma, find
    // returns npos and the whole name is kept.
    const std::string shown = name.substr(0, name.find(','));
    return command
        .add_option_function<std::string>(
            name,
            [&target, low, high, shown, hint](const std::string& text) {
                std::string_view digits = text;
                while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
                while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.remove_suffix(1);
                // from_chars does not accept a leading plus, so one is removed. In "+-5" it stays,
                // which makes the parse fail instead of yielding -5.
                if (!digits.empty() && digits.front() == '+' && digits.size() > 1 && digits[1] != '-')
                    digits.remove_prefix(1);
                long value = 0;
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
                // Requiring that the whole text was consumed refuses "5.0" and "7x", where
                // from_chars stops early without an error.
                const bool whole = ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty();
                if (!whole && ec != std::errc::result_out_of_range)
                    throw CLI::ValidationError(shown, QuoteText(text) + " is not a whole decimal number");
                // The error code is tested as well as the value, because from_chars leaves value
                // at 0 on overflow, and 0 would pass for a range such as 0 to 2.
                if (ec == std::errc::result_out_of_range || value < low || value > high)
                    throw CLI::ValidationError(shown, QuoteText(text) + " is not in " + std::to_string(low) + " to " +
                                                          std::to_string(high) + hint);
                target = value;
            },
            description);
}

void Warn(const std::string& text) {
    if (Quiet()) return;
    const std::string line = "tarnex: warning: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

namespace {

void SayReading(const Range& range) {
    for (const std::string& warning : range.warnings) Warn(warning);
    if (!range.firstNonFinite.empty())
        Warn(range.firstNonFinite + " is not a finite number: the results that depend on it are not either");
}

}  // namespace

Range ReadInput(const std::string& argument, const CsvOptions& options) {
    Range range = ReadRange(argument, options);
    SayReading(range);
    return range;
}

// With --complete-rows the reader needs all arguments together, since a blank in one column
// removes the row from the others: rows "1,2", "3," and "5,6" leave 1 5 and 2 6. Otherwise each
// input is read alone and its warnings appear before the next one is opened.
std::vector<Range> ReadInputs(const std::vector<std::string>& arguments, const CsvOptions& options) {
    if (!options.completeRows) {
        std::vector<Range> ranges;
        for (const std::string& argument : arguments) ranges.push_back(ReadInput(argument, options));
        return ranges;
    }
    std::vector<Range> ranges = ReadRanges(arguments, options);
    for (const Range& range : ranges) SayReading(range);
    return ranges;
}

std::string ColumnHint(const Range& r) {
    const std::string first = ShellWord(r.file + ":1");
    return r.columnName.empty() ? first : first + " (or by the name in its first line)";
}

// A single row or column is already one series and passes silently. used only feeds the message:
// the callers state how many values they hand to the library.
void NoteSeries(const Range& r, std::size_t used) {
    if (r.rows < 2 || r.columns < 2) return;
    Warn(r.name + " has " + std::to_string(r.columns) + " columns: the library reads it as one series of " +
         std::to_string(used) + " values taken row after row; pick one column, the first as " + ColumnHint(r));
}

double ParseNumber(const std::string& text, const std::string& option) {
    double value = 0.0;
    std::string why;
    // The option and its text already open the message, so a leading "is " is dropped from the
    // reason to read well after the colon.
    if (!ParseDecimal(text, '.', value, why))
        throw InputError(option + " " + QuoteText(text) + ": " + (why.rfind("is ", 0) == 0 ? why.substr(3) : why));
    if (!std::isfinite(value)) Warn(option + " " + QuoteText(text) + " is not a finite number: neither is the result");
    return value;
}

namespace {

// Searches depth first and returns the first match, an app's own options before those below it.
// The filter that accepts everything matters: without one, get_subcommands lists only the commands
// that were parsed.
const CLI::Option* FindOption(const CLI::App& app, const std::string& name) {
    for (const CLI::Option* option : app.get_options())
        if (option->check_name(name)) return option;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        if (const CLI::Option* option = FindOption(*sub, name)) return option;
    return nullptr;
}

}  // namespace

void RefuseEmptyArguments(const CLI::App& app, const std::vector<std::string>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i].empty()) continue;
        // The word before the empty one decides the message. If it is no option, or a flag, which
        // takes no value, the empty word counts as a missing file name; after --divisor it is a
        // missing value.
        const CLI::Option* option = i > 0 ? FindOption(app, words[i - 1]) : nullptr;
        if (option == nullptr || option->get_type_size_max() == 0)
            throw InputError("no file name given (an empty argument)");
        const bool file = option->get_type_name() == "FILE";
        throw InputError(option->get_name() + (file ? ": no file name given" : ": no value given") +
                         " (an empty argument)");
    }
}

void AppendNumber(std::string& out, double value, const CsvOptions& options) {
    // A NaN's sign bit depends on how it was made (x86 makes -nan, a compiler's folding
    // nan): the text does not.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
    // 32 are enough.
    char text[32];
    // The shortest text that reads back to the same double: as exact as 17 digits, and what people
    // expect to read (0.1, not 0.10000000000000001).
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) end = text;
    // to_chars writes '.' whatever the locale, so the mark is swapped afterwards: 2.5 becomes 2,5.
    if (options.decimal != '.')
        for (char* c = text; c != end; ++c)
            if (*c == '.') *c = options.decimal;
    out.append(text, end);
}

std::string FormatNumber(double value, const CsvOptions& options) {
    std::string out;
    AppendNumber(out, value, options);
    return out;
}

char OutputDelimiter(const CsvOptions& options) { return options.delimiter; }

std::string NoResultReason() {
    char reason[256];
    tarnex_last_reason(reason, sizeof reason);
    return reason;
}

const char* const kOutOfMemory =
    "out of memory: the ranges and the result need more memory than this process may use";

// Written directly rather than through Warn, so --quiet does not hide why there is no result.
int ReportNoResult(const std::string& command, const std::string& reason) {
    const std::string line = "tarnex: " + command + ": no result: " + reason + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kExitNoResult;
}

int ReportNoResult(const std::string& command) {
    std::string reason = NoResultReason();
    if (reason.empty()) reason = "the library gave no reason";
    return ReportNoResult(command, reason);
}

int ReportRefusal(tarnex_status status, const std::string& command) {
    // The work memory is the tool's memory too: said as any allocation the tool makes.
    if (status == TARNEX_ERROR_NO_MEMORY) throw std::bad_alloc();
    return ReportNoResult(command);
}

int PrintResult(const ValueArray* result, const std::string& command, const CsvOptions& options) {
    if (result == nullptr) return ReportNoResult(command);
    return PrintResult(ViewResult(result), options);
}

int PrintResult(const Grid& result, const CsvOptions& options) {
    const std::size_t rows = result.rows, columns = result.columns;
    // Written a part at a time: a buffer of the whole output would be that many fresh pages.
    constexpr std::size_t kPart = 1 << 15;
    std::string out;
    // A part is written out as soon as it reaches kPart, so a row starts with less than that in
    // the buffer. 32 bytes per cell cover a number and its delimiter, and the extra 32 the
    // newline, so the buffer need not grow.
    out.reserve(kPart + 32 * (columns + 1));
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            if (c != 0) out += OutputDelimiter(options);
            AppendNumber(out, result.values[r * columns + c], options);
        }
        out += '\n';
        if (out.size() >= kPart) {
            WriteOut(out);
            out.clear();
        }
    }
    WriteOut(out);
    return kExitResult;
}

// After a failure later parts are dropped, so the output has no gap in its middle. errno is
// cleared first and EIO stands in when the failed write sets none, so the error is never recorded
// as 0.
void WriteOut(const std::string& text) {
    if (WriteErrno() != 0 || text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) WriteErrno() = errno != 0 ? errno : EIO;
}

// Buffered text may fail only when flushed, for instance on a full disk. ferror also catches an
// error left on the stream by output that bypassed WriteOut.
bool FlushOutput() {
    errno = 0;
    if (WriteErrno() == 0 && std::fflush(stdout) != 0) WriteErrno() = errno != 0 ? errno : EIO;
    if (WriteErrno() == 0 && std::ferror(stdout)) WriteErrno() = EIO;
    return WriteErrno() == 0;
}

// A write error overrides whatever status the command returned, so a truncated result cannot end
// as a success.
int FinishOutput(int status) {
    if (FlushOutput()) return status;
    std::fprintf(stderr, "tarnex: write error on standard output: %s\n", std::strerror(WriteErrno()));
    return kExitWriteError;
}

}  // namespace tarnex::cli
