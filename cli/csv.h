// Reading one rectangular range of numbers from a CSV file, as spreadsheets export it:
// a whole file, or columns picked out of one.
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
    char delimiter = ',';  // ',', ';', '\t', or ' ' for runs of blanks
    char decimal = '.';    // '.' or ','
    bool completeRows = false;  // columns picked from one file: only the rows with a value in each
};

// Values row after row and their shape: what the commands compute on, print and draw.
struct Grid {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<double> values;
    double at(std::size_t r, std::size_t c) const { return values[r * columns + c]; }
    // The length of the series the functions read from a range: its longer side.
    std::size_t length() const { return rows > columns ? rows : columns; }
};

struct Range : Grid {
    std::string name;            // what messages call it: "data.csv", "data.csv:time", "<stdin>"
    std::string file;            // the file as typed, "-" for standard input: for hints to type
    std::string columnName;      // the first line's name of the one column read, or empty
    std::string firstNonFinite;  // "file:line:column: \"nan\"" of the first NaN or infinity, or empty
    std::vector<std::string> warnings;  // said on standard error by the caller
};

// The most cells a row may have: a bound against hostile input, as the cell's length is.
constexpr std::size_t kMaxCells = std::size_t{1} << 20;

// Stands for the '-' of an argument "-:N" on its way through the option parser.
constexpr char kStandardInputColumns = '\x1F';

// The range an argument names: a file ("-" for standard input), or columns of one
// as FILE:NAME, FILE:N or FILE:N-M (an argument that is an existing file is that
// file). Throws InputError naming the file, line and column of the first fault: a
// missing or unreadable file, an empty one, a cell that is not a number, ragged
// rows, a blank inside a picked column, a row of more than kMaxCells cells, standard input
// wanted a second time. Any number of rows: memory is the bound (std::bad_alloc).
Range ReadRange(const std::string& argument, const CsvOptions& options);

// The ranges of arguments, each as ReadRange reads it; with options.completeRows the columns
// picked from one file are read from the same rows, those with a value in every one of them,
// and the first range of the file warns how many rows were left out.
std::vector<Range> ReadRanges(const std::vector<std::string>& arguments, const CsvOptions& options);

// Parses text as the whole range of a file; name is what messages call it. A plain rectangle
// of finite numbers is read in one pass; anything else line by line, as below.
Range ParseRange(const std::string& text, const std::string& name, const CsvOptions& options);
// The same, always line by line: the reader whose messages and results the one pass keeps.
Range ParseRangeLineByLine(const std::string& text, const std::string& name, const CsvOptions& options);

// One number as the tool reads it, from a cell or an option: an optional '+'
// before a digit or point, then a decimal or exponent number read to the
// nearest double (from_chars), every digit counted.
enum class NumberStatus { kNumber, kNotANumber, kOutOfRange };
NumberStatus ParseDouble(std::string_view text, double& value);

// Reads text (blanks around it allowed) as a number with the given decimal mark
// through ParseDouble. Returns false with why set ("is not a number", ...) when
// it is not one.
bool ParseDecimal(std::string_view text, char decimal, double& value, std::string& why);

// text in double quotes for a message: control bytes, quotes and backslashes
// escaped, and cut after about limit bytes with the full length said.
std::string QuoteText(std::string_view text, std::size_t limit = 40);

// The same for an argument the user typed (a file, a column of one): whole, unless it is
// longer than a message line can carry; then cut from the front, so that its end (the part
// after the last ':', the file's extension) is still shown.
std::string QuoteArgument(std::string_view text);

// text with its control bytes escaped (\n, \t, \x1B): a file's name as messages show it.
std::string EscapeControls(std::string_view text);

// text as one word that a shell reads back as text: bare when every character is safe, else in
// single quotes (its control bytes escaped, for a message).
std::string ShellWord(std::string_view text);

// Forgets which argument read standard input (for tests that parse several commands).
void ResetStandardInputClaim();

}  // namespace tarnex::cli

#endif
