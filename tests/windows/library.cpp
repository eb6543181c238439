#include "library.h"

namespace tarnex::windows_test {
namespace {

#if defined(_M_IX86) || defined(__i386__)
// The bytes a 32-bit call pushes for these arguments (each rounded up to 4), and its convention.
template <typename... Arguments>
constexpr unsigned kStackBytes = (0u + ... + ((static_cast<unsigned>(sizeof(Arguments)) + 3u) & ~3u));
template <typename Result, typename... Arguments>
constexpr unsigned ArgumentBytes(Result (*)(Arguments...)) {
    return kStackBytes<Arguments...>;
}
template <typename Result, typename... Arguments>
constexpr unsigned ArgumentBytes(Result(__stdcall*)(Arguments...)) {
    return kStackBytes<Arguments...>;
}
template <typename Result, typename... Arguments>
constexpr bool IsStdcall(Result (*)(Arguments...)) {
    return false;
}
template <typename Result, typename... Arguments>
constexpr bool IsStdcall(Result(__stdcall*)(Arguments...)) {
    return true;
}
constexpr bool kStdcall_STDCALL = true, kStdcall_CDECL = false;
// Every declaration in tarnex.h has the bytes and the convention of its line in the export list.
#define TARNEX_TEST_EXPORT(name, ordinal, bytes, convention)                                      \
    static_assert(ArgumentBytes(&::name) == bytes, #name " takes the bytes of its export line"); \
    static_assert(IsStdcall(&::name) == kStdcall_##convention, #name " has the convention of its export line");
TARNEX_EXPORT_LIST(TARNEX_TEST_EXPORT)
#undef TARNEX_TEST_EXPORT
#endif

// GetProcAddress's FARPROC, cast through void (*)() as the compiler allows.
template <typename Function>
void resolve(HMODULE module, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

Library load() {
    Library lib;
    lib.module = LoadLibraryA("TARNEX.DLL");
    if (lib.module == nullptr) return lib;
#define TARNEX_TEST_EXPORT(name, ordinal, bytes, convention) resolve(lib.module, #name, lib.name);
    TARNEX_EXPORT_LIST(TARNEX_TEST_EXPORT)
#undef TARNEX_TEST_EXPORT
    return lib;
}

}  // namespace

bool Library::complete() const {
#define TARNEX_TEST_EXPORT(name, ordinal, bytes, convention) &&name != nullptr
    return module != nullptr TARNEX_EXPORT_LIST(TARNEX_TEST_EXPORT);
#undef TARNEX_TEST_EXPORT
}

const Library& Tarnex() {
    static const Library lib = load();
    return lib;
}

}  // namespace tarnex::windows_test
