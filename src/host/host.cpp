#include "host/host.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "resources/strings.h"

namespace tarnex {
namespace {

TarnexHost installed{};

// Default task identity: a handle per thread, handed back when the thread ends
// so that handles stay 16-bit however many threads come and go.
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

std::uint16_t defaultCurrentTask() {
    thread_local ThreadTask task;
    return task.handle;
}

}  // namespace

std::uint16_t GetCurrentTask() {
    if (installed.current_task != nullptr) return installed.current_task(installed.context);
    return defaultCurrentTask();
}

void UnlockSegment(std::int16_t segment) {
    if (installed.unlock_segment != nullptr) installed.unlock_segment(installed.context, segment);
}

void MessageBeep(std::uint16_t type) {
    if (installed.message_beep != nullptr) installed.message_beep(installed.context, type);
}

int LoadString(std::uint16_t /*instance*/, std::uint16_t id, char* buffer, int size) {
    const char* text = FindString(id);
    if (text == nullptr || size <= 0) return 0;
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::int16_t MessageBox(const char* text, const char* caption, std::uint16_t style) {
    if (installed.message_box != nullptr) return installed.message_box(installed.context, text, caption, style);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return 1;  // IDOK
}

void SetHost(const TarnexHost* host) { installed = host != nullptr ? *host : TarnexHost{}; }

}  // namespace tarnex
