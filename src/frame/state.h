// Module state shared by the frame's own files: the task table, the pool
// handles, the instance handle and the message buffer.
#ifndef TARNEX_FRAME_STATE_H
#define TARNEX_FRAME_STATE_H

#include <atomic>
#include <cstdint>

#include "frame/frame.h"
#include "tarnex.h"

namespace tarnex {

constexpr int kTaskSlots = 30;
constexpr int kMessageBufferSize = 96;


struct ModuleState {
    std::uint16_t instance;
    std::uint16_t returnPool;
    std::uint16_t scratchPool;
    bool loaded;
    char messageBuffer[kMessageBufferSize];
    TaskSlot taskTable[kTaskSlots];
};

extern ModuleState module;

// Counts every change that may take a slot from the thread that found it (a
// slot emptied, another host installed), under the frame's lock. A thread that
// is its own task keeps the slot it found while the count stays as it was, and
// reaches its result through it without the lock: only that thread ever
// changes the slot, and only for itself, while it stays registered. The slot
// and the count it was found at are threadFrame's ownSlot and ownSlotChanges.
extern std::atomic<std::uint32_t> slotChanges;

// A free slot, or one just taken by task.
inline TaskSlot EmptySlot(std::uint16_t task) { return TaskSlot{task, nullptr, false, Reason{}, 0, nullptr}; }

TaskSlot* FindTaskSlot(std::uint16_t task);
TaskSlot* FindOrAddTaskSlot(std::uint16_t task);
// AllocResultArray's lookup: FindOrAddTaskSlot for the calling task, and under a
// host's tasks, where threads may share one, the slot held for the thread's
// outermost call, waiting while another thread's call fills the task's result.
TaskSlot* ClaimTaskSlot();
std::int16_t ReleaseTaskSlot(std::uint16_t task);
// Drops the calling thread's reason of a call made without a slot (EXITTARNEX ends it too).
void ForgetThreadReason();
// Releases every slot but task's (0: every slot), their result arrays given back.
void KeepOnlyTaskSlot(std::uint16_t task);
std::int16_t CheckPools();
void CreatePools();

// The frame's lock, and the load sequence that runs once before the first export.
void EnsureLoaded();
void RunLoadSequence();
// Frees every result array and empties every slot (for tests that need a fresh table).
void ResetTaskTable();
// Takes the lock, and while another thread's box is shown waits on, standing aside.
void LockLibrary();
void UnlockLibrary();
// With the lock held: gives it up until another thread calls NotifyLibrary, then
// holds it again (once no other thread's box is shown).
void WaitForLibrary();
void NotifyLibrary();
// WaitForLibrary from inside a call, the call stood aside meanwhile so that a
// fork (which may hold up what is awaited) need not wait for it.
void WaitStandingAside();
// With the lock held: clears the thread's mark while its call is in flight, so
// that a fork need not wait for it (nothing when it stands aside already or is
// in no call), and returns what StandBackIn needs to undo just that.
int StandAside();
void StandBackIn(int outerAside);
// With the lock held, around the host's message box: the box holds every other
// thread's use of the frame while it is shown, but gives the lock itself up and
// stands the call aside, so that a fork from another thread goes ahead.
struct BoxShown {
    int lockDepth;
    int outerAside;
};
BoxShown OpenBox();
void CloseBox(const BoxShown& box);
// Whether the threads that call for the first time from now on mark their calls
// with plain stores (where a fork can fence every thread: the default) or with
// locked operations (the way where it cannot; for tests).
void MarkCallsLightly(bool light);

// The frame's lock for one scope.
struct LibraryLockHold {
    LibraryLockHold() { LockLibrary(); }
    ~LibraryLockHold() { UnlockLibrary(); }
    LibraryLockHold(const LibraryLockHold&) = delete;
    LibraryLockHold& operator=(const LibraryLockHold&) = delete;
};

}  // namespace tarnex

#endif
