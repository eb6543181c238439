// TARNEX.DLL as a Windows program sees it: loaded with LoadLibrary from beside
// the program, every export resolved with GetProcAddress.
#ifndef TARNEX_TESTS_WINDOWS_LIBRARY_H
#define TARNEX_TESTS_WINDOWS_LIBRARY_H

#include <windows.h>

#include "exports.h"
#include "tarnex.h"

namespace tarnex::windows_test {

struct Export {
    const char* name;
    WORD ordinal;
};

// Every export with the ordinal it must have.
#define TARNEX_TEST_EXPORT(name, ordinal, bytes, convention) {#name, ordinal},
inline constexpr Export kExports[] = {TARNEX_EXPORT_LIST(TARNEX_TEST_EXPORT)};
#undef TARNEX_TEST_EXPORT

// The exports, resolved by name. A member is null when its name is missing.
struct Library {
    HMODULE module = nullptr;
#define TARNEX_TEST_EXPORT(name, ordinal, bytes, convention) decltype(&::name) name = nullptr;
    TARNEX_EXPORT_LIST(TARNEX_TEST_EXPORT)
#undef TARNEX_TEST_EXPORT

    // True when the DLL loaded and every export resolved.
    bool complete() const;
};

// Loads TARNEX.DLL (once per process; later calls return the same library).
const Library& Tarnex();

}  // namespace tarnex::windows_test

#endif
