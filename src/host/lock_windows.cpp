#include <atomic>

#include "host/lock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tarnex {
namespace {

// All three start in the DLL's data, so none needs a constructor to run before
// the first caller. The lock is a slim reader/writer lock taken exclusively,
// with the recursion counted here, as on Linux: a condition variable then
// gives up every hold at once.
INIT_ONCE loadDone = INIT_ONCE_STATIC_INIT;
SRWLOCK libraryLock = SRWLOCK_INIT;
CONDITION_VARIABLE libraryChanged = CONDITION_VARIABLE_INIT;
// The holder's thread id (0: none); only a thread itself stores its own id.
std::atomic<DWORD> holder{0};
int lockDepth = 0;  // changed only under the lock

// parameter: the address of the caller's function pointer.
BOOL CALLBACK runLoad(PINIT_ONCE, PVOID parameter, PVOID*) {
    (*static_cast<void (**)()>(parameter))();
    return TRUE;
}

}  // namespace

void AcquireLibraryLock() {
    const DWORD self = GetCurrentThreadId();
    if (holder.load(std::memory_order_relaxed) == self) {
        ++lockDepth;
        return;
    }
    AcquireSRWLockExclusive(&libraryLock);
    holder.store(self, std::memory_order_relaxed);
    lockDepth = 1;
}

void ReleaseLibraryLock() {
    if (--lockDepth > 0) return;
    holder.store(0, std::memory_order_relaxed);
    ReleaseSRWLockExclusive(&libraryLock);
}

void WaitLibraryLock() {
    const int depth = lockDepth;
    holder.store(0, std::memory_order_relaxed);
    SleepConditionVariableSRW(&libraryChanged, &libraryLock, INFINITE, 0);
    holder.store(GetCurrentThreadId(), std::memory_order_relaxed);
    lockDepth = depth;
}

void NotifyLibraryLock() { WakeAllConditionVariable(&libraryChanged); }

int GiveUpLibraryLock() {
    const int depth = lockDepth;
    lockDepth = 0;
    holder.store(0, std::memory_order_relaxed);
    ReleaseSRWLockExclusive(&libraryLock);
    return depth;
}

void TakeLibraryLockBack(int depth) {
    AcquireSRWLockExclusive(&libraryLock);
    holder.store(GetCurrentThreadId(), std::memory_order_relaxed);
    lockDepth = depth;
}

void RunLoadOnce(void (*load)()) { InitOnceExecuteOnce(&loadDone, runLoad, &load, nullptr); }

}  // namespace tarnex
