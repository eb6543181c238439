// The load sequence, the library lock and the host-facing set-up calls.
#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"
#include "host/lock.h"

#include "host/platform.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace tarnex {
namespace {

// For the set-up calls, which must not load the library.
struct LibraryLockHold {
    LibraryLockHold() { LockLibrary(); }
    ~LibraryLockHold() { UnlockLibrary(); }
    LibraryLockHold(const LibraryLockHold&) = delete;
    LibraryLockHold& operator=(const LibraryLockHold&) = delete;
};

TarnexAllocHook userHook = nullptr;
void* userHookContext = nullptr;

// Maps OptiMem's pool handles to the numbers the C interface uses.
int poolHookTrampoline(void* /*context*/, std::uint16_t pool, std::uint16_t size, int resize) {
    int number = pool == module.returnPool ? 0 : pool == module.scratchPool ? 1 : -1;
    const bool outer = module.inAllocHook;
    module.inAllocHook = true;
    const int answer = userHook(userHookContext, number, size, resize);
    module.inAllocHook = outer;
    return answer;
}

#if !defined(_WIN32)
// A fork waits for the library lock, so that the child gets the table and the
// pools whole, never in the middle of a call; there only the forking thread
// lives on, and so only its task, with its result, stays registered.
std::uint16_t forkingTask = 0;

void prepareFork() {
    LockLibrary();
    forkingTask = 0;
    for (const TaskSlot& slot : module.taskTable)
        if (slot.task != 0) {
            forkingTask = GetCurrentTask();
            break;
        }
    PlatformPrepareFork();
}

void parentAfterFork() {
    PlatformParentAfterFork();
    UnlockLibrary();
}

void childAfterFork() {
    PlatformChildAfterFork();
    KeepOnlyTaskSlot(forkingTask);
    RenewLibraryLockInChild();
}

// A thread that ends is a task that has ended, when each thread is its own
// task: its slot and its result go back, so that threads which end without
// EXITTARNEX do not fill the table. Under a host's task identity a task may
// outlive any thread, and its slot stays.
void releaseEndedThreadTask(std::uint16_t task) {
    LockLibrary();
    if (!HostGivesTasks()) ReleaseTaskSlot(task);
    UnlockLibrary();
}

// Registered as the library is mapped, before any thread of the host can call it.
[[maybe_unused]] const int forkHandlers = pthread_atfork(prepareFork, parentAfterFork, childAfterFork);
[[maybe_unused]] const bool threadEndHandled = (SetPlatformThreadEndHandler(releaseEndedThreadTask), true);
#endif

}  // namespace

void EnsureLoaded() { RunLoadOnce(RunLoadSequence); }
void LockLibrary() { AcquireLibraryLock(); }
void UnlockLibrary() { ReleaseLibraryLock(); }

ExportGuard::ExportGuard() {
    EnsureLoaded();
    LockLibrary();
}

ExportGuard::~ExportGuard() { UnlockLibrary(); }

}  // namespace tarnex

using namespace tarnex;

extern "C" {

void tarnex_set_host(const TarnexHost* host) {
    // No load here: a host installed before the first call sees the load itself
    // (on Linux; Windows has run it when it loaded the DLL).
    LibraryLockHold hold;
    SetHost(host);
}

void tarnex_set_alloc_hook(TarnexAllocHook hook, void* context) {
    LibraryLockHold hold;
    userHook = hook;
    userHookContext = hook != nullptr ? context : nullptr;
    PoolSetHook(hook != nullptr ? poolHookTrampoline : nullptr, nullptr);
}

uint32_t tarnex_pool_block_count(int pool) {
    ExportGuard guard;
    if (pool == 0) return PoolBlockCount(module.returnPool);
    if (pool == 1) return PoolBlockCount(module.scratchPool);
    return 0;
}

#if defined(_WIN32)
// Windows loads the DLL once for the process and runs the load sequence here,
// before any thread can call an export. A thread's end gives its task handle
// back. At unload, as WEP, the library frees nothing of its own.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        AttachPlatformProcess(instance);
        EnsureLoaded();
    } else if (reason == DLL_THREAD_DETACH) {
        DetachPlatformThread();
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        DetachPlatformProcess();  // FreeLibrary, not the end of the process
    }
    return TRUE;
}
#endif

}  // extern "C"
