#include "host/lock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tarnex {
namespace {

// Both start zeroed in the DLL's data, so neither needs a constructor to run
// before the first caller.
INIT_ONCE lockReady = INIT_ONCE_STATIC_INIT;
INIT_ONCE loadDone = INIT_ONCE_STATIC_INIT;
CRITICAL_SECTION libraryLock;

BOOL CALLBACK initialiseLock(PINIT_ONCE, PVOID, PVOID*) {
    InitializeCriticalSection(&libraryLock);
    return TRUE;
}

// parameter: the address of the caller's function pointer.
BOOL CALLBACK runLoad(PINIT_ONCE, PVOID parameter, PVOID*) {
    (*static_cast<void (**)()>(parameter))();
    return TRUE;
}

}  // namespace

void AcquireLibraryLock() {
    InitOnceExecuteOnce(&lockReady, initialiseLock, nullptr, nullptr);
    EnterCriticalSection(&libraryLock);
}

void ReleaseLibraryLock() { LeaveCriticalSection(&libraryLock); }

void RunLoadOnce(void (*load)()) { InitOnceExecuteOnce(&loadDone, runLoad, &load, nullptr); }

}  // namespace tarnex
