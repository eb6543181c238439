// TARNEX.DLL as a Windows program sees it: loaded with LoadLibrary from beside
// the program, every export resolved with GetProcAddress.
#ifndef TARNEX_TESTS_WINDOWS_LIBRARY_H
#define TARNEX_TESTS_WINDOWS_LIBRARY_H

#include <windows.h>

#include "tarnex.h"

namespace tarnex::windows_test {

struct Export {
    const char* name;
    WORD ordinal;
};

// Every export with the ordinal it must have.
inline constexpr Export kExports[] = {
    {"LIBMAIN", 1},       {"WEP", 2},           {"FREQUENCY", 3},   {"DIAGONALIZE", 4},
    {"POLYCURVEFIT", 5},  {"CUBICSPLINES", 6},  {"CALCSPLINE", 7},  {"SMOOTHSG", 8},
    {"SMOOTHWEIGHTS", 9}, {"INITTARNEX", 10},   {"EXITTARNEX", 11}, {"tarnex_set_host", 12},
    {"tarnex_set_alloc_hook", 13}, {"tarnex_pool_block_count", 14}, {"tarnex_last_reason", 15},
    {"tarnex_diagonalize_accurate", 16},
};

// The exports, resolved by name. A member is null when its name is missing.
struct Library {
    HMODULE module = nullptr;
    decltype(&::LIBMAIN) LIBMAIN = nullptr;
    decltype(&::WEP) WEP = nullptr;
    decltype(&::FREQUENCY) FREQUENCY = nullptr;
    decltype(&::DIAGONALIZE) DIAGONALIZE = nullptr;
    decltype(&::POLYCURVEFIT) POLYCURVEFIT = nullptr;
    decltype(&::CUBICSPLINES) CUBICSPLINES = nullptr;
    decltype(&::CALCSPLINE) CALCSPLINE = nullptr;
    decltype(&::SMOOTHSG) SMOOTHSG = nullptr;
    decltype(&::SMOOTHWEIGHTS) SMOOTHWEIGHTS = nullptr;
    decltype(&::INITTARNEX) INITTARNEX = nullptr;
    decltype(&::EXITTARNEX) EXITTARNEX = nullptr;
    decltype(&::tarnex_set_host) tarnex_set_host = nullptr;
    decltype(&::tarnex_set_alloc_hook) tarnex_set_alloc_hook = nullptr;
    decltype(&::tarnex_pool_block_count) tarnex_pool_block_count = nullptr;
    decltype(&::tarnex_last_reason) tarnex_last_reason = nullptr;
    decltype(&::tarnex_diagonalize_accurate) tarnex_diagonalize_accurate = nullptr;

    // True when the DLL loaded and every export resolved.
    bool complete() const;
};

// Loads TARNEX.DLL (once per process; later calls return the same library).
const Library& Tarnex();

}  // namespace tarnex::windows_test

#endif
