// Module state shared by the frame's own files: the task table, the pool
// handles, the instance handle and the message buffer.
#ifndef TARNEX_FRAME_STATE_H
#define TARNEX_FRAME_STATE_H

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
    bool inAllocHook;  // the host's allocation hook is running, inside some call
    char messageBuffer[kMessageBufferSize];
    TaskSlot taskTable[kTaskSlots];
};

extern ModuleState module;

// A free slot, or one just taken by task.
inline TaskSlot EmptySlot(std::uint16_t task) { return TaskSlot{task, nullptr, false, Reason{}}; }

TaskSlot* FindTaskSlot(std::uint16_t task);
TaskSlot* FindOrAddTaskSlot(std::uint16_t task);
std::int16_t ReleaseTaskSlot(std::uint16_t task);
// Drops the calling thread's reason of a call made without a slot (EXITTARNEX ends it too).
void ForgetThreadReason();
// Releases every slot but task's (0: every slot), their result arrays given back.
void KeepOnlyTaskSlot(std::uint16_t task);
std::int16_t CheckPools();
void CreatePools();

// The library lock, and the load sequence that runs once before the first export.
void EnsureLoaded();
void RunLoadSequence();
// Frees every result array and empties every slot (for tests that need a fresh table).
void ResetTaskTable();
void LockLibrary();
void UnlockLibrary();

}  // namespace tarnex

#endif
