// What the array functions share: their status and the thread's reason, the
// overlap check and their work memory. No lock, no pool and nothing shared
// between threads: the reason is the calling thread's own.
#ifndef TARNEX_FRAME_ARRAYS_H
#define TARNEX_FRAME_ARRAYS_H

#include <cstddef>
#include <cstdint>

#include "frame/thread_frame.h"
#include "tarnex.h"

namespace tarnex {

// Whether the thread's last numerical call was an array call, whose reason
// tarnex_last_reason then gives, is threadFrame.arrayReasonIsLatest. A record
// call clears it as it starts.

// Records status as the thread's reason, the sentence a printf format (none
// for TARNEX_OK), and returns it.
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
tarnex_status ArrayStatus(tarnex_status status, const char* format, ...);
// TARNEX_OK with no sentence, without the format: a short call would spend most
// of its time in printf.
inline tarnex_status ArrayOk() {
    threadFrame.arrayReasonIsLatest = true;
    threadFrame.arrayCode = TARNEX_REASON_NONE;
    threadFrame.arrayText[0] = '\0';
    return TARNEX_OK;
}

// The reason's code and text of the thread's last array call.
std::int32_t ArrayReason(char* text, std::size_t size);

// Whether count doubles from a share a byte with count doubles from b.
inline bool Overlaps(const void* a, std::size_t aCount, const void* b, std::size_t bCount) {
    if (a == nullptr || b == nullptr || aCount == 0 || bCount == 0) return false;
    const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return x < y + 8 * bCount && y < x + 8 * aCount;
}

// The work memory of one array call: the caller's workspace, or a malloc block
// freed as the call ends.
class ArrayWork {
public:
    ArrayWork(void* work, std::size_t bytes) : work_(work), bytes_(bytes) {}
    ~ArrayWork();
    ArrayWork(const ArrayWork&) = delete;
    ArrayWork& operator=(const ArrayWork&) = delete;

    // need bytes, 8-aligned, or null after the status is recorded in *status
    // (TARNEX_ERROR_WORKSPACE or TARNEX_ERROR_NO_MEMORY).
    void* take(std::size_t need, tarnex_status* status);

private:
    void* work_;
    std::size_t bytes_;
    void* owned_ = nullptr;
};

}  // namespace tarnex

#endif
