/*
 * Two counters shared by the whole program collect the outcome of every check for the exit status.
 */
#include "check.h"

#include <cmath>
#include <cstdio>

namespace tarnex::windows_test {
namespace {

int passed = 0;
int failed = 0;

}  // namespace

bool Check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
        std::fflush(stdout);
    }
    return ok;
}

int Finish() {
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

bool Near(double actual, double expected, double tolerance) {
    if (std::isnan(actual) || std::isnan(expected)) return std::isnan(actual) && std::isnan(expected);
    // Equality is tested first because the difference of two equal infinities is NaN, which would
    // fail the comparison with the tolerance.
    return actual == expected || std::fabs(actual - expected) <= tolerance;
}

}  // namespace tarnex::windows_test
