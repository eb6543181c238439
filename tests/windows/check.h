// A small check harness for the cross-built Windows programs (GoogleTest is
// not built for mingw-w64): each check prints its label when it fails, and
// Finish prints the totals and gives the exit status.
#ifndef TARNEX_TESTS_WINDOWS_CHECK_H
#define TARNEX_TESTS_WINDOWS_CHECK_H

#include <string>

namespace tarnex::windows_test {

// Counts a check; prints "FAILED: what" when ok is false. Returns ok.
bool Check(bool ok, const std::string& what);
// Prints "N passed, N failed"; 0 when nothing failed, else 1.
int Finish();

// Compares doubles within a tolerance (0: the same value; NaN equals NaN).
bool Near(double actual, double expected, double tolerance);

}  // namespace tarnex::windows_test

#endif
