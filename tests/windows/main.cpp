// The Windows test program: loads TARNEX.DLL and runs one section.
// Usage: tarnex_windows_test exports|tasks|messages
#include <cstdio>
#include <cstring>

#include "check.h"
#include "library.h"
#include "sections.h"

using namespace tarnex::windows_test;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: tarnex_windows_test exports|tasks|messages\n");
        return 2;
    }
    // Sections call through the resolved pointers, so a missing DLL or export stops here, before
    // any null pointer is called. This comes ahead of the name check, so an unknown section exits
    // with 2 only when the library is complete.
    if (!Check(Tarnex().complete(), "TARNEX.DLL loads and every export resolves by name")) return Finish();
    if (std::strcmp(argv[1], "exports") == 0) {
        RunExportTests();
    } else if (std::strcmp(argv[1], "tasks") == 0) {
        RunTaskTests();
    } else if (std::strcmp(argv[1], "messages") == 0) {
        RunMessageTests();
    } else {
        std::printf("unknown section %s\n", argv[1]);
        return 2;
    }
    return Finish();
}
