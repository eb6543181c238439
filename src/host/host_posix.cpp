// The Linux defaults: a task handle per thread, no beep, the strings from the
// built-in table, and the message box written to standard error.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/platform.h"
#include "resources/strings.h"

namespace tarnex {
namespace {

// A handle per thread, handed back when the thread ends so that handles stay
// 16-bit however many threads come and go.
std::mutex handleMutex;
std::vector<std::uint16_t> freeHandles;
std::uint32_t nextHandle = 1;

struct ThreadTask {
    std::uint16_t handle = 0;
    ThreadTask() {
        std::lock_guard<std::mutex> lock(handleMutex);
        if (!freeHandles.empty()) {
            handle = freeHandles.back();
            freeHandles.pop_back();
        } else if (nextHandle <= 0xFFFF) {
            handle = static_cast<std::uint16_t>(nextHandle++);
        }
    }
    ~ThreadTask() {
        if (handle == 0) return;
        std::lock_guard<std::mutex> lock(handleMutex);
        freeHandles.push_back(handle);
    }
};

}  // namespace

std::uint16_t PlatformCurrentTask() {
    thread_local ThreadTask task;
    return task.handle;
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
