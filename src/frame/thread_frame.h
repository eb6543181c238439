// What the frame keeps for the calling thread, in one thread-local record: in
// the shared library each thread-local variable a function touches costs a
// lookup of its own, so the state every call touches lies together.
#ifndef TARNEX_FRAME_THREAD_FRAME_H
#define TARNEX_FRAME_THREAD_FRAME_H

#include <cstdint>

namespace tarnex {

class NumericalCall;
struct CallMark;
struct TaskSlot;

struct ThreadFrame {
    int callDepth;            // the thread's calls in progress, one inside another
    // The call depth at which the thread stands aside (its mark cleared: a box
    // shown, a wait), 0 when it does not: a call made deeper, from the box's
    // callback, marks itself in flight again.
    int asideDepth;
    CallMark* callMark;       // where the thread marks its outermost call in flight; null before its first
    NumericalCall* current;   // the innermost numerical call in progress, or null
    // The slot the thread, its own task, found last, and the count of slot changes then (state.h).
    TaskSlot* ownSlot;
    std::uint32_t ownSlotChanges;
    int boxesShown;            // message boxes the thread shows now (one inside another's callback: several)
    bool arrayReasonIsLatest;  // the thread's last numerical call was an array call (arrays.h)
    std::int32_t arrayCode;    // that array call's reason and its sentence
    char arrayText[128];
    bool inAllocHook;          // the host's allocation hook is running on the thread, inside some call
};

inline constinit thread_local ThreadFrame threadFrame{};

}  // namespace tarnex

#endif
