// Result arrays, work blocks, row tables and the pool check.

#include <algorithm>

#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"

namespace tarnex {

void CreatePools() {
    // Stored as returned: a pool that could not be made shows up as failed allocations.
    module.returnPool = PoolCreate(1);
    module.scratchPool = PoolCreate(1);
    // A work block lives within one call, on the calling thread: each thread keeps
    // its own, and the numerical work takes and gives them back with no lock.
    PoolKeepPerThread(module.scratchPool);
}

namespace {

// The slow half: the task's slot looked up (and registered) under the lock, the block resized there.
ValueArray* allocResultUnderLock(std::uint32_t rows, std::uint32_t columns, std::uint64_t count) {
    LibraryLockHold hold;
    // A call made from the allocation hook would resize the result block of the
    // call that is taking memory, which goes on filling it.
    if (threadFrame.inAllocHook)
        return Refuse(TARNEX_REASON_OUT_OF_MEMORY, "no result array is given to a call made from the allocation hook");
    TaskSlot* slot = ClaimTaskSlot();
    if (slot == nullptr) {
        ReportError(kMessageNoActiveTask);
        return nullptr;
    }
    // Refused like a failed allocation: a larger record cannot be described in
    // 16 bits, and the slot keeps the block it had.
    if (rows > 0xFFFF || columns > 0xFFFF || count > kMaxValues)
        return Refuse(TARNEX_REASON_TOO_LARGE, "a result of %u x %u = %llu values exceeds the %u a record holds",
                      static_cast<unsigned>(rows), static_cast<unsigned>(columns),
                      static_cast<unsigned long long>(count), static_cast<unsigned>(kMaxValues));
    auto size = static_cast<std::uint16_t>(tarnex_record_size(rows, columns));

    void* block = slot->result != nullptr ? PoolRealloc(slot->result, size, 1)
                                          : PoolAlloc(module.returnPool, size, 1);
    if (block == nullptr)
        return Refuse(TARNEX_REASON_OUT_OF_MEMORY, "the result array could not be allocated: %u x %u values",
                      static_cast<unsigned>(rows), static_cast<unsigned>(columns));
    slot->result = static_cast<ValueArray*>(block);
    slot->resultSize = size;
    const bool own = !HostGivesTasks();
    if (own) {
        threadFrame.ownSlot = slot;
        threadFrame.ownSlotChanges = slotChanges.load(std::memory_order_relaxed);
    }
    if (NumericalCall* call = threadFrame.current) {
        call->slot = slot;
        call->slotIsOwn = own;
    }
    return slot->result;
}

}  // namespace

ValueArray* AllocResultArray(std::uint32_t rows, std::uint32_t columns, std::uint32_t written) {
    const std::uint64_t count = std::uint64_t{rows} * columns;
    ValueArray* result = nullptr;
    // The same call again on a thread that is its own task: the slot it found
    // before, a block of the size asked for, and no hook to see the resize,
    // which would give the block back as it is (nor a hook's call, which is
    // refused, even one the hook made after taking itself away).
    ThreadFrame& thread = threadFrame;
    TaskSlot* const own = thread.ownSlot;
    if (own != nullptr && thread.ownSlotChanges == slotChanges.load(std::memory_order_acquire) &&
        own->result != nullptr && count <= kMaxValues && rows <= 0xFFFF && columns <= 0xFFFF &&
        own->resultSize == tarnex_record_size(rows, columns) && !PoolHooked() && !thread.inAllocHook &&
        CallGate::boxesShown.load(std::memory_order_relaxed) == 0) {
        result = own->result;
        if (NumericalCall* call = thread.current) {
            call->slot = own;
            call->slotIsOwn = true;
        }
    } else {
        result = allocResultUnderLock(rows, columns, count);
        if (result == nullptr) return nullptr;
    }
    // The block is the task's own: filled outside the lock.
    tarnex_record_set_shape(result, static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns));
    Doubles values(reinterpret_cast<unsigned char*>(result) + TARNEX_RECORD_HEADER_BYTES);
    for (auto i = static_cast<std::uint32_t>(std::min<std::uint64_t>(written, count)); i < count; ++i) values.put(i, 0.0);
    return result;
}

void* ScratchAllocSilently(std::uint16_t size) {
    // While a hook is set, it sees one call at a time, as it always has.
    if (!PoolHooked()) return PoolAlloc(module.scratchPool, size, 0);
    LibraryLockHold hold;
    return PoolAlloc(module.scratchPool, size, 0);
}

void* ScratchAlloc(std::uint16_t size) {
    void* block = ScratchAllocSilently(size);
    if (block == nullptr) ReportError(kMessageOutOfMemory);
    return block;
}

namespace {

// The thread's own work block, given back with no lock; anything else (a hook
// to see it, a pointer that is not one) through the shared registry.
std::int16_t freeWorkBlock(void* block) {
    if (!PoolHooked() && PoolFreeThreadBlock(block) != 0) return 1;
    LibraryLockHold hold;
    return PoolFree(block);
}

}  // namespace

void ScratchFree(void* block) {
    if (freeWorkBlock(block) == 0) ReportError(kMessageMemoryError);
}

void FreeRowTable(void* block) { freeWorkBlock(block); }

bool ScratchBlock::takeSilently(std::uint16_t size) {
    block_ = ScratchAllocSilently(size);
    return block_ != nullptr;
}

bool ScratchBlock::adopt(void* block) {
    block_ = block;
    adopted_ = true;
    return block_ != nullptr;
}

Doubles* MakeRowTable(Doubles base, std::uint16_t count, std::uint16_t stride) {
    std::uint32_t bytes = std::uint32_t{count} * sizeof(Doubles);
    void* block = bytes <= 0xFFFF ? ScratchAlloc(static_cast<std::uint16_t>(bytes)) : nullptr;
    if (block == nullptr) {
        // A table too large for a block is a failed allocation as well.
        if (bytes > 0xFFFF) ReportError(kMessageOutOfMemory);
        ReportError(kMessageOutOfMemory);
        return nullptr;
    }
    Doubles* table = static_cast<Doubles*>(block);
    for (std::uint32_t i = 0; i < count; ++i) table[i] = base + static_cast<std::ptrdiff_t>(i * stride);
    return table;
}

std::int16_t CheckPools() {
    // The calling thread's work blocks: each thread takes and gives back its own
    // within each call, so only the caller's can be outstanding between its
    // calls, while other threads' calls in flight hold theirs. Counting them per
    // thread keeps EXITTARNEX from waiting for every other thread's call to end.
    std::uint32_t scratchBlocks = PoolBlockCount(module.scratchPool);
    std::uint32_t returnBlocks = PoolBlockCount(module.returnPool);
    std::int16_t registered = 0;
    for (const TaskSlot& slot : module.taskTable)
        if (slot.task != 0) ++registered;
    if (scratchBlocks != 0) ReportError(kMessageScratchPool);
    if (returnBlocks > static_cast<std::uint32_t>(registered)) return ReportError(kMessageReturnPool);
    return registered;
}

}  // namespace tarnex
