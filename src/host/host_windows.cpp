// The Windows defaults: the real USER calls, with the strings from the DLL's
// own string table, and a task handle per thread.
#include <cstdint>

#include "host/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tarnex {
namespace {

HINSTANCE dllInstance = nullptr;

// The thread's handle lives in a TLS slot (0 until its first call). DllMain's
// thread detach hands it back, so handles stay 16-bit however many threads
// come and go. A thread that is ending holds the loader lock, so this lock is
// its own and never held while anything else runs.
DWORD taskIndex = TLS_OUT_OF_INDEXES;
SRWLOCK handleLock = SRWLOCK_INIT;
std::uint16_t freeHandles[0xFFFF];
std::uint32_t freeCount = 0;
std::uint32_t nextHandle = 1;

std::uint16_t takeHandle() {
    std::uint16_t handle = 0;
    AcquireSRWLockExclusive(&handleLock);
    if (freeCount > 0) {
        handle = freeHandles[--freeCount];
    } else if (nextHandle <= 0xFFFF) {
        handle = static_cast<std::uint16_t>(nextHandle++);
    }
    ReleaseSRWLockExclusive(&handleLock);
    return handle;
}

void giveBackHandle(std::uint16_t handle) {
    AcquireSRWLockExclusive(&handleLock);
    // Every handle given back was taken once, so the stack never overflows.
    freeHandles[freeCount++] = handle;
    ReleaseSRWLockExclusive(&handleLock);
}

// The calling thread's handle; 0 when it has none yet. Assumes a TLS slot.
std::uint16_t threadHandle() {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(TlsGetValue(taskIndex)));
}
void setThreadHandle(std::uint16_t handle) {
    TlsSetValue(taskIndex, reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle)));
}

}  // namespace

void AttachPlatformProcess(void* instance) {
    dllInstance = static_cast<HINSTANCE>(instance);
    taskIndex = TlsAlloc();
}

void DetachPlatformProcess() {
    if (taskIndex != TLS_OUT_OF_INDEXES) TlsFree(taskIndex);
    taskIndex = TLS_OUT_OF_INDEXES;
}

void DetachPlatformThread() {
    if (taskIndex == TLS_OUT_OF_INDEXES) return;
    std::uint16_t handle = threadHandle();
    if (handle == 0) return;
    setThreadHandle(0);
    giveBackHandle(handle);
}

std::uint16_t PlatformCurrentTask() {
    // Without a TLS slot no thread can keep a handle: every call is refused as an invalid task.
    if (taskIndex == TLS_OUT_OF_INDEXES) return 0;
    std::uint16_t handle = threadHandle();
    if (handle != 0) return handle;
    handle = takeHandle();
    if (handle != 0) setThreadHandle(handle);
    return handle;
}

void PlatformMessageBeep(std::uint16_t type) { ::MessageBeep(type); }

int PlatformLoadString(std::uint16_t id, char* buffer, int size) { return ::LoadStringA(dllInstance, id, buffer, size); }

std::int16_t PlatformMessageBox(const char* text, const char* caption, std::uint16_t style) {
    return static_cast<std::int16_t>(::MessageBoxA(nullptr, text, caption, style));
}

}  // namespace tarnex
