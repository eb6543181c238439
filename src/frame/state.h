// Module state shared by the frame's own files: the task table, the pool
// handles, the instance handle and the message buffer.
#ifndef TARNEX_FRAME_STATE_H
#define TARNEX_FRAME_STATE_H

#include <cstdint>

#include "tarnex.h"

namespace tarnex {

constexpr int kTaskSlots = 30;
constexpr int kMessageBufferSize = 96;

struct TaskSlot {
    std::uint16_t task;   // 0: the slot is free
    ValueArray* result;   // the task's result array in ReturnPool, or null
};

struct ModuleState {
    std::uint16_t instance;
    std::uint16_t returnPool;
    std::uint16_t scratchPool;
    bool loaded;
    char messageBuffer[kMessageBufferSize];
    TaskSlot taskTable[kTaskSlots];
};

extern ModuleState module;

TaskSlot* FindTaskSlot(std::uint16_t task);
TaskSlot* FindOrAddTaskSlot(std::uint16_t task);
std::int16_t ReleaseTaskSlot(std::uint16_t task);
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
