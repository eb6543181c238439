/*
 * Turns an array call's status into a reason code and sentence kept in the calling thread's
 * threadFrame, and supplies that call's work memory. ArrayWork::take reports its failures through
 * ArrayStatus, so a null block already has its reason recorded. ArrayReason later copies that
 * reason out.
 */
#include "frame/arrays.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tarnex {
namespace {


std::int32_t ReasonOf(tarnex_status status) {
    switch (status) {
        case TARNEX_OK: return TARNEX_REASON_NONE;
        case TARNEX_DEGENERATE: return TARNEX_REASON_DEGENERATE;
        case TARNEX_ERROR_NULL: return TARNEX_REASON_NULL_ARGUMENT;
        case TARNEX_ERROR_LENGTH: return TARNEX_REASON_TOO_FEW_VALUES;
        case TARNEX_ERROR_RANGE: return TARNEX_REASON_OUT_OF_RANGE;
        case TARNEX_ERROR_TOO_LARGE: return TARNEX_REASON_TOO_LARGE;
        case TARNEX_ERROR_OVERLAP: return TARNEX_REASON_OVERLAP;
        case TARNEX_ERROR_WORKSPACE: return TARNEX_REASON_WORKSPACE;
        case TARNEX_ERROR_NO_MEMORY: return TARNEX_REASON_OUT_OF_MEMORY;
    }
    // Reached only by a status that matches no case above.
    return TARNEX_REASON_MEMORY_ERROR;
}

}  // namespace

tarnex_status ArrayStatus(tarnex_status status, const char* format, ...) {
    threadFrame.arrayReasonIsLatest = true;
    threadFrame.arrayCode = ReasonOf(status);
    std::va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a sentence too long for arrayText and still terminates it.
    std::vsnprintf(threadFrame.arrayText, sizeof threadFrame.arrayText, format, arguments);
    va_end(arguments);
    return status;
}

std::int32_t ArrayReason(char* text, std::size_t size) {
    if (text != nullptr && size > 0) {
        // One byte is kept for the terminator: size 1 yields an empty string.
        const std::size_t length = std::min(std::strlen(threadFrame.arrayText), size - 1);
        std::memcpy(text, threadFrame.arrayText, length);
        text[length] = '\0';
    }
    return threadFrame.arrayCode;
}

// owned_ stays null when the caller's workspace was used, and free ignores null.
ArrayWork::~ArrayWork() { std::free(owned_); }

// Call once per object: a second malloc would overwrite owned_, the only pointer the destructor
// frees.
void* ArrayWork::take(std::size_t need, tarnex_status* status) {
    if (work_ != nullptr) {
        // The caller's workspace may lie anywhere: start at its first 8-aligned byte.
        const std::size_t skip = (8 - reinterpret_cast<std::uintptr_t>(work_) % 8) % 8;
        // An address 3 past a multiple of 8 skips 5 bytes. Testing bytes_ >= skip first keeps the
        // unsigned subtraction from wrapping.
        if (bytes_ >= skip && bytes_ - skip >= need) return static_cast<unsigned char*>(work_) + skip;
        *status = ArrayStatus(TARNEX_ERROR_WORKSPACE, "the workspace holds %zu bytes; the call needs %zu", bytes_,
                              need + 7);
        return nullptr;
    }
    // malloc(0) may return null, which would read as out of memory.
    owned_ = std::malloc(need > 0 ? need : 1);
    if (owned_ == nullptr)
        *status = ArrayStatus(TARNEX_ERROR_NO_MEMORY, "no memory for the call's %zu bytes of work", need);
    return owned_;
}

}  // namespace tarnex
