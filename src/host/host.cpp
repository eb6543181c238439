/*
 * Each callback is tested on its own at every call, so a host may supply some and leave the rest
 * to the platform. LoadString offers no callback, and UnlockSegment has no fallback.
 */
#include "host/host.h"

#include "host/platform.h"

namespace tarnex {
namespace {

TarnexHost installed{};

}  // namespace

std::uint16_t GetCurrentTask() {
    if (installed.current_task != nullptr) return installed.current_task(installed.context);
    return PlatformCurrentTask();
}

void UnlockSegment(std::int16_t segment) {
    // Neither platform has a data segment to unlock.
    if (installed.unlock_segment != nullptr) installed.unlock_segment(installed.context, segment);
}

void MessageBeep(std::uint16_t type) {
    if (installed.message_beep != nullptr) {
        installed.message_beep(installed.context, type);
        return;
    }
    PlatformMessageBeep(type);
}

int LoadString(std::uint16_t /*instance*/, std::uint16_t id, char* buffer, int size) {
    // The POSIX copy limits length to size - 1; a size of 0 would turn that into a huge size_t and
    // overrun the buffer.
    if (buffer == nullptr || size <= 0) return 0;
    return PlatformLoadString(id, buffer, size);
}

std::int16_t MessageBox(const char* text, const char* caption, std::uint16_t style) {
    if (installed.message_box != nullptr) return installed.message_box(installed.context, text, caption, style);
    return PlatformMessageBox(text, caption, style);
}

bool HostGivesTasks() { return installed.current_task != nullptr; }

// Copies the struct, so the caller's may go away, but what context points to must outlive its use
// by the callbacks.
void SetHost(const TarnexHost* host) { installed = host != nullptr ? *host : TarnexHost{}; }

}  // namespace tarnex
