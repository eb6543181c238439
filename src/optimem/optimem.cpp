#include "optimem/optimem.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tarnex {
namespace {

struct LiveBlock {
    void* address;
    std::uint16_t pool;
    std::uint16_t size;
};

// Few blocks are ever live (one result per task, a handful of work blocks in
// one call), and work blocks are freed newest first, so an array searched from
// the back beats a hash map here. A plain array rather than a vector: a call
// takes and gives back its work blocks in a few instructions each, with the
// growing out of line.
LiveBlock* liveBlocks = nullptr;
std::size_t liveCount = 0;
std::size_t liveCapacity = 0;
std::vector<std::uint32_t> poolCounts;  // index = handle - 1
PoolHook hook = nullptr;
void* hookContext = nullptr;
PoolFreeHook freeHook = nullptr;
void* freeHookContext = nullptr;

// Small blocks given back lately, kept for the next request of their size: a
// call takes and gives back the same few work blocks each time, and malloc and
// free were a third of a short call. Under AddressSanitizer each block goes
// back to it at once, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSpareBlocks = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kSpareBlocks = 0;
#else
constexpr std::size_t kSpareBlocks = 8;
#endif
#else
constexpr std::size_t kSpareBlocks = 8;
#endif
constexpr std::uint16_t kLargestSpare = 1024;
struct SpareBlock {
    void* address;
    std::uint16_t size;
};
SpareBlock spares[kSpareBlocks > 0 ? kSpareBlocks : 1];
std::size_t spareCount = 0;

std::size_t findLive(const void* block) {
    for (std::size_t i = liveCount; i-- > 0;)
        if (liveBlocks[i].address == block) return i;
    return liveCount;
}

bool validPool(std::uint16_t pool) { return pool >= 1 && pool <= poolCounts.size(); }

bool hookAllows(std::uint16_t pool, std::uint16_t size, int resize) {
    return hook == nullptr || hook(hookContext, pool, size, resize) != 0;
}

// A block of exactly size bytes (so that a sanitizer still sees the block's
// end): a spare of that size, or a new one. Out of line, as the other slow
// halves below, so that the common paths stay short.
[[gnu::noinline]] void* takeSpareOrNew(std::uint16_t size) {
    for (std::size_t i = spareCount; i-- > 0;)
        if (spares[i].size == size) {
            void* block = spares[i].address;
            spares[i] = spares[--spareCount];
            return block;
        }
    return std::malloc(size != 0 ? size : 1);
}

// Room for one more live block; false when there is none to be had.
[[gnu::noinline]] bool growRegistry() {
    const std::size_t capacity = liveCapacity + 8 + liveCapacity / 2;
    void* grown = std::realloc(liveBlocks, capacity * sizeof(LiveBlock));
    if (grown == nullptr) return false;
    liveBlocks = static_cast<LiveBlock*>(grown);
    liveCapacity = capacity;
    return true;
}

[[gnu::noinline]] void dropLive(std::size_t i) {
    std::memmove(liveBlocks + i, liveBlocks + i + 1, (liveCount - i - 1) * sizeof(LiveBlock));
}

void giveBack(void* block, std::uint16_t size) {
    if (size <= kLargestSpare && spareCount < kSpareBlocks)
        spares[spareCount++] = {block, size};
    else
        std::free(block);
}

}  // namespace

std::uint16_t PoolCreate(std::uint16_t /*option*/) {
    if (poolCounts.size() >= 0xFFFF) return 0;
    poolCounts.push_back(0);
    return static_cast<std::uint16_t>(poolCounts.size());
}

namespace {

[[gnu::noinline]] void* allocateAnyBlock(std::uint16_t pool, std::uint16_t size) {
    if (!validPool(pool) || !hookAllows(pool, size, 0)) return nullptr;
    // Room first, so that the block is never made without a place to record it.
    if (liveCount == liveCapacity && !growRegistry()) return nullptr;
    void* block = takeSpareOrNew(size);
    if (block == nullptr) return nullptr;
    liveBlocks[liveCount++] = {block, pool, size};
    ++poolCounts[pool - 1];
    return block;
}

[[gnu::noinline]] std::int16_t freeAnyBlock(void* block) {
    if (block == nullptr) return 0;
    std::size_t i = findLive(block);
    if (i == liveCount) return 0;
    if (freeHook != nullptr) freeHook(freeHookContext, block);
    --poolCounts[liveBlocks[i].pool - 1];
    const std::uint16_t size = liveBlocks[i].size;
    if (i + 1 != liveCount) dropLive(i);
    --liveCount;
    giveBack(block, size);
    return 1;
}

}  // namespace

void* PoolAlloc(std::uint16_t pool, std::uint16_t size, std::uint16_t /*option*/) {
    // A call's blocks come back newest first and are asked for again in the order they were
    // taken, so the last spare is most often the one: with no hook to ask and room to record
    // it, that block is the answer allocateAnyBlock would give, in a few instructions.
    if (hook == nullptr && spareCount > 0 && spares[spareCount - 1].size == size && liveCount < liveCapacity &&
        validPool(pool)) {
        void* block = spares[--spareCount].address;
        liveBlocks[liveCount++] = {block, pool, size};
        ++poolCounts[pool - 1];
        return block;
    }
    return allocateAnyBlock(pool, size);
}

void* PoolRealloc(void* block, std::uint16_t size, std::uint16_t /*option*/) {
    std::size_t i = findLive(block);
    if (i == liveCount) return nullptr;
    if (!hookAllows(liveBlocks[i].pool, size, 1)) return nullptr;
    // A task's result is most often asked for at the size it has (the same call again).
    if (liveBlocks[i].size == size) return block;
    void* moved = std::realloc(block, size != 0 ? size : 1);
    if (moved == nullptr) return nullptr;
    liveBlocks[i].address = moved;
    liveBlocks[i].size = size;
    return moved;
}

std::int16_t PoolFree(void* block) {
    // Likewise the newest live block, with no hook to show it and room among the spares.
    if (liveCount > 0 && block != nullptr && liveBlocks[liveCount - 1].address == block && freeHook == nullptr &&
        liveBlocks[liveCount - 1].size <= kLargestSpare && spareCount < kSpareBlocks) {
        const LiveBlock& live = liveBlocks[--liveCount];
        --poolCounts[live.pool - 1];
        spares[spareCount++] = {block, live.size};
        return 1;
    }
    return freeAnyBlock(block);
}

std::uint32_t PoolBlockCount(std::uint16_t pool) { return validPool(pool) ? poolCounts[pool - 1] : 0; }

void PoolSetHook(PoolHook newHook, void* context) {
    hook = newHook;
    hookContext = newHook != nullptr ? context : nullptr;
}

void PoolSetFreeHook(PoolFreeHook newHook, void* context) {
    freeHook = newHook;
    freeHookContext = newHook != nullptr ? context : nullptr;
}

}  // namespace tarnex
