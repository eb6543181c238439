// The Linux defaults: a task handle per thread, no beep, the strings from the
// built-in table, and the message box written to standard error.
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/platform.h"
#include "resources/strings.h"

namespace tarnex {
namespace {

// A handle per thread, handed back when the thread ends so that handles stay
// 16-bit however many threads come and go. A plain mutex, which a forked
// child can make fresh.
pthread_mutex_t handleMutex = PTHREAD_MUTEX_INITIALIZER;
std::vector<std::uint16_t> freeHandles;
std::uint32_t nextHandle = 1;
// In a forked child, the forking thread's handle, which the count from 1 passes over.
std::uint16_t keptHandle = 0;
// The calling thread's handle once it has one, readable without making one.
thread_local std::uint16_t ownHandle = 0;
std::atomic<void (*)(std::uint16_t)> threadEndHandler{nullptr};

struct HandleLock {
    HandleLock() { pthread_mutex_lock(&handleMutex); }
    ~HandleLock() { pthread_mutex_unlock(&handleMutex); }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
};

struct ThreadTask {
    std::uint16_t handle = 0;
    ThreadTask() {
        HandleLock lock;
        if (!freeHandles.empty()) {
            handle = freeHandles.back();
            freeHandles.pop_back();
        } else {
            if (nextHandle == keptHandle) ++nextHandle;
            if (nextHandle <= 0xFFFF) handle = static_cast<std::uint16_t>(nextHandle++);
        }
        ownHandle = handle;
    }
    ~ThreadTask() {
        if (handle == 0) return;
        if (auto* handler = threadEndHandler.load()) handler(handle);
        HandleLock lock;
        freeHandles.push_back(handle);
    }
};

}  // namespace

std::uint16_t PlatformCurrentTask() {
    thread_local ThreadTask task;
    return task.handle;
}

void SetPlatformThreadEndHandler(void (*handler)(std::uint16_t)) { threadEndHandler.store(handler); }

void PlatformPrepareFork() { pthread_mutex_lock(&handleMutex); }
void PlatformParentAfterFork() { pthread_mutex_unlock(&handleMutex); }

void PlatformChildAfterFork() {
    // Only the forking thread lives on: every other handle is free again.
    pthread_mutex_init(&handleMutex, nullptr);
    freeHandles.clear();
    nextHandle = 1;
    keptHandle = ownHandle;
}

void PlatformMessageBeep(std::uint16_t /*type*/) {}

int PlatformLoadString(std::uint16_t id, char* buffer, int size) {
    const char* text = FindString(id);
    if (text == nullptr) return 0;
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// Writes "TARNEX.DLL: <text>" to standard error and answers IDOK.
std::int16_t PlatformMessageBox(const char* text, const char* caption, std::uint16_t /*style*/) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return 1;  // IDOK
}

}  // namespace tarnex
