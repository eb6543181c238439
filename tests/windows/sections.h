// The sections of the Windows test program, one ctest test each.
#ifndef TARNEX_TESTS_WINDOWS_SECTIONS_H
#define TARNEX_TESTS_WINDOWS_SECTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "support/arrays.h"
#include "tarnex.h"

namespace tarnex::windows_test {

// The module, its resources, its export table and a table of cases through each function.
void RunExportTests();
// Task handles per thread, the 31st task refused, a thread's handle given back at its end.
void RunTaskTests();
// The message boxes: an installed host, a matrix that is not square, out of memory.
void RunMessageTests();

// Checks a returned record against a shape and values (within tolerance).
void CheckResult(const std::string& label, const ValueArray* result, std::uint16_t rows, std::uint16_t columns,
                 const std::vector<double>& expected, double tolerance);

}  // namespace tarnex::windows_test

#endif
