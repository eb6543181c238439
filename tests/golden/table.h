// The golden table: inputs of every export and the 64-bit pattern of every
// result cell, as the x86-64 build computed them. The generator writes it, the
// golden test of every target reads it back, runs each case and compares.
//
// The text, one case to a block (blank line between blocks):
//
//   FREQUENCY worked example              export, then the case's name
//     data 5x1                            an array argument: rows x columns, then
//       3ff0000000000000 1                one cell a line, bits and a readable value
//     bins 2x1 uniform 7 -8 8 ascending   or drawn: generator, seed, from, to (see MakeDrawn)
//     degree 2                            an integer argument
//     t 3fe0000000000000 0.5              a double argument
//     box 0010 Out of memory              a message box the call showed (style, text)
//     result 3x1                          the result and its cells, or "null"
//     after 3x3                           the diagonalizers: the matrix after the call
//
// Lines starting with '#' are comments. An array lists rows x columns cells.
#ifndef TARNEX_TESTS_GOLDEN_TABLE_H
#define TARNEX_TESTS_GOLDEN_TABLE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace golden {

struct Array {
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::vector<double> values;
    // How the values were drawn ("uniform 7 -8 8"), empty for listed values.
    std::string drawn;
};

struct Argument {
    std::string name;
    enum Kind { kArray, kInteger, kReal } kind = kArray;
    Array array;
    long integer = 0;
    double real = 0.0;
};

// What a call gave: the boxes it showed, its result (or null) and, for
// DIAGONALIZE, the matrix it rotated.
struct Outcome {
    std::vector<std::string> boxes;
    bool null = true;
    Array result;
    bool hasAfter = false;
    Array after;
};

struct Case {
    std::string exportName;
    std::string name;
    std::vector<Argument> arguments;
    Outcome expected;
    int line = 0;  // where the case starts in the table
};

// The values of a drawn array: "uniform SEED FROM TO" (uniform doubles, a fixed
// integer generator scaled exactly), "ascending SEED FROM TO" (the same, sorted),
// "symmetric SEED FROM TO" (a square matrix, the upper triangle drawn row by row
// and mirrored), "ramp FROM STEP" (FROM + i * STEP). False for an unknown form.
bool MakeDrawn(Array& array);

// Reads a table; false with a message naming the line on a malformed one.
bool ReadTable(const std::string& path, std::vector<Case>& cases, std::string& error);
// Writes the cases with their expected outcomes; drawn arrays of more than a
// few values are written as their recipe, every other array cell by cell.
void WriteTable(std::FILE* out, const std::vector<Case>& cases, const std::string& preamble);

// Calls the case's export with its arguments and records what it gave; false
// (with a message) when the arguments do not fit the export.
bool RunCase(const Case& c, Outcome& outcome, std::string& error);

// The array column: an array function run on its record export's case, its
// outputs laid out in the record's shape, so that the case's cells compare.
struct ArrayColumn {
    const char* recordName;
    const char* arrayName;
    // Whether the case is one the array function can take: a result without a
    // box, and arguments of a shape the array form has (one series, a square matrix).
    bool (*takes)(const Case& c);
    // Calls the array function; false (with a message) when it refused the case.
    bool (*run)(const Case& c, Outcome& outcome, std::string& error);
};
// One for each array function the export manifest gives a record export (array_of).
const std::vector<ArrayColumn>& ArrayColumns();

// When set, RunCase makes CALCSPLINE's calls through tarnex_calcspline_many with a 1 x 1 t.
extern bool calcSplineThroughMany;

// Installs a host that records message boxes for RunCase (no box blocks).
void InstallRecordingHost();

std::uint64_t Bits(double value);
double FromBits(std::uint64_t bits);

}  // namespace golden

#endif
