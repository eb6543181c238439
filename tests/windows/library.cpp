#include "library.h"

namespace tarnex::windows_test {
namespace {

// GetProcAddress's FARPROC, cast through void (*)() as the compiler allows.
template <typename Function>
void resolve(HMODULE module, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

Library load() {
    Library lib;
    lib.module = LoadLibraryA("TARNEX.DLL");
    if (lib.module == nullptr) return lib;
    resolve(lib.module, "LIBMAIN", lib.LIBMAIN);
    resolve(lib.module, "WEP", lib.WEP);
    resolve(lib.module, "FREQUENCY", lib.FREQUENCY);
    resolve(lib.module, "DIAGONALIZE", lib.DIAGONALIZE);
    resolve(lib.module, "POLYCURVEFIT", lib.POLYCURVEFIT);
    resolve(lib.module, "CUBICSPLINES", lib.CUBICSPLINES);
    resolve(lib.module, "CALCSPLINE", lib.CALCSPLINE);
    resolve(lib.module, "SMOOTHSG", lib.SMOOTHSG);
    resolve(lib.module, "SMOOTHWEIGHTS", lib.SMOOTHWEIGHTS);
    resolve(lib.module, "INITTARNEX", lib.INITTARNEX);
    resolve(lib.module, "EXITTARNEX", lib.EXITTARNEX);
    resolve(lib.module, "tarnex_set_host", lib.tarnex_set_host);
    resolve(lib.module, "tarnex_set_alloc_hook", lib.tarnex_set_alloc_hook);
    resolve(lib.module, "tarnex_pool_block_count", lib.tarnex_pool_block_count);
    resolve(lib.module, "tarnex_last_reason", lib.tarnex_last_reason);
    resolve(lib.module, "tarnex_diagonalize_accurate", lib.tarnex_diagonalize_accurate);
    return lib;
}

}  // namespace

bool Library::complete() const {
    return module != nullptr && LIBMAIN && WEP && FREQUENCY && DIAGONALIZE && POLYCURVEFIT && CUBICSPLINES &&
           CALCSPLINE && SMOOTHSG && SMOOTHWEIGHTS && INITTARNEX && EXITTARNEX && tarnex_set_host &&
           tarnex_set_alloc_hook && tarnex_pool_block_count && tarnex_last_reason && tarnex_diagonalize_accurate;
}

const Library& Tarnex() {
    static const Library lib = load();
    return lib;
}

}  // namespace tarnex::windows_test
