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
}

ValueArray* AllocResultArray(std::uint32_t rows, std::uint32_t columns, std::uint32_t written) {
    // A call made from the allocation hook would resize the result block of the
    // call that is taking memory, which goes on filling it.
    if (module.inAllocHook)
        return Refuse(TARNEX_REASON_OUT_OF_MEMORY, "no result array is given to a call made from the allocation hook");
    TaskSlot* slot = FindOrAddTaskSlot(GetCurrentTask());
    if (slot == nullptr) {
        ReportError(kMessageNoActiveTask);
        return nullptr;
    }
    // Refused like a failed allocation: a larger record cannot be described in
    // 16 bits, and the slot keeps the block it had.
    std::uint64_t count = std::uint64_t{rows} * columns;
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
    if (NumericalCall::current != nullptr) NumericalCall::current->slot = slot;

    tarnex_record_set_shape(block, static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns));
    Doubles values(static_cast<unsigned char*>(block) + TARNEX_RECORD_HEADER_BYTES);
    for (auto i = static_cast<std::uint32_t>(std::min<std::uint64_t>(written, count)); i < count; ++i) values.put(i, 0.0);
    return slot->result;
}

void* ScratchAlloc(std::uint16_t size) {
    void* block = PoolAlloc(module.scratchPool, size, 0);
    if (block == nullptr) ReportError(kMessageOutOfMemory);
    return block;
}

void* ScratchAllocSilently(std::uint16_t size) { return PoolAlloc(module.scratchPool, size, 0); }

void ScratchFree(void* block) {
    if (PoolFree(block) == 0) ReportError(kMessageMemoryError);
}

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
