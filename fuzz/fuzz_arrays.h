// What the array functions' fuzz targets share: series of any length, past
// the record's, and the checks every array call gets.
#ifndef TARNEX_FUZZ_FUZZ_ARRAYS_H
#define TARNEX_FUZZ_FUZZ_ARRAYS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fuzz_input.h"
#include "tarnex.h"

namespace tarnex::fuzz {

// A series: mostly short, else a length at a limit (fuzz_input's sizes), else up
// to about three records long; values as FuzzInput::array fills them.
std::vector<double> Series(FuzzInput& in);

// The record holding the values as one column (no more than a record holds).
HostRecord ColumnOf(const double* values, std::size_t n);

// A status is one of tarnex_status's, and the thread's reason says it.
void RequireKnownStatus(tarnex_status status);

// Every value of an output the call was refused is still the sentinel.
constexpr double kSentinel = -7.25;
void RequireUntouched(const std::vector<double>& output, const char* what);

// The bits of two outputs agree; what names the comparison.
void RequireSameBits(const double* expected, const double* got, std::size_t n, const char* what);

// The record's values, row after row.
std::vector<double> ValuesOf(const ValueArray* record);

// The values of the record export's result in a task of its own (INITTARNEX to
// EXITTARNEX); false when it gave null.
bool CallRecord(const std::function<const ValueArray*()>& call, std::vector<double>& values);

// The targets of both diagonalizers.
int FuzzDiagonalizeArray(const std::uint8_t* bytes, std::size_t size, bool accurate);

}  // namespace tarnex::fuzz

#endif
