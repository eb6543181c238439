#include "optimem/optimem.h"

#include <atomic>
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

// Few blocks are ever live (one result per task, a handful of work blocks in
// one call), and work blocks are freed newest first, so an array searched from
// the back beats a hash map here. A plain array rather than a vector: a call
// takes and gives back its work blocks in a few instructions each, with the
// growing out of line.
struct Registry {
    LiveBlock* live;
    std::size_t liveCount;
    std::size_t liveCapacity;
    SpareBlock spares[kSpareBlocks > 0 ? kSpareBlocks : 1];
    std::size_t spareCount;
};

// The blocks of the shared pools, whose callers serialise; and the calling
// thread's blocks of the pools each thread keeps for itself, which need no
// lock. Plain data, so that a thread reaches its own in an instruction or two.
Registry shared{};
constinit thread_local Registry own{};

std::vector<std::uint32_t> poolCounts;    // shared pools' live blocks; index = handle - 1
std::vector<unsigned char> poolPerThread;  // likewise
std::atomic<PoolHook> hook{nullptr};
void* hookContext = nullptr;
std::atomic<PoolFreeHook> freeHook{nullptr};
void* freeHookContext = nullptr;

// Gives back a thread's spares and its registry as the thread ends.
struct OwnRegistryRelease {
    ~OwnRegistryRelease() {
        for (std::size_t i = 0; i < own.spareCount; ++i) std::free(own.spares[i].address);
        std::free(own.live);
        own = Registry{};
    }
};

bool validPool(std::uint16_t pool) { return pool >= 1 && pool <= poolCounts.size(); }
bool keptPerThread(std::uint16_t pool) { return poolPerThread[pool - 1] != 0; }
Registry& registryOf(std::uint16_t pool) { return keptPerThread(pool) ? own : shared; }

std::size_t findLive(const Registry& r, const void* block) {
    for (std::size_t i = r.liveCount; i-- > 0;)
        if (r.live[i].address == block) return i;
    return r.liveCount;
}

bool hookAllows(std::uint16_t pool, std::uint16_t size, int resize) {
    const PoolHook h = hook.load(std::memory_order_acquire);
    return h == nullptr || h(hookContext, pool, size, resize) != 0;
}

// A block of exactly size bytes (so that a sanitizer still sees the block's
// end): a spare of that size, or a new one. Out of line, as the other slow
// halves below, so that the common paths stay short.
[[gnu::noinline]] void* takeSpareOrNew(Registry& r, std::uint16_t size) {
    for (std::size_t i = r.spareCount; i-- > 0;)
        if (r.spares[i].size == size) {
            void* block = r.spares[i].address;
            r.spares[i] = r.spares[--r.spareCount];
            return block;
        }
    return std::malloc(size != 0 ? size : 1);
}

// Room for one more live block; false when there is none to be had.
[[gnu::noinline]] bool growRegistry(Registry& r) {
    if (&r == &own) {
        // The first time a thread keeps blocks: what it keeps goes back as it ends.
        static thread_local OwnRegistryRelease release;
        (void)&release;
    }
    const std::size_t capacity = r.liveCapacity + 8 + r.liveCapacity / 2;
    void* grown = std::realloc(r.live, capacity * sizeof(LiveBlock));
    if (grown == nullptr) return false;
    r.live = static_cast<LiveBlock*>(grown);
    r.liveCapacity = capacity;
    return true;
}

[[gnu::noinline]] void dropLive(Registry& r, std::size_t i) {
    std::memmove(r.live + i, r.live + i + 1, (r.liveCount - i - 1) * sizeof(LiveBlock));
}

void giveBack(Registry& r, void* block, std::uint16_t size) {
    if (size <= kLargestSpare && r.spareCount < kSpareBlocks)
        r.spares[r.spareCount++] = {block, size};
    else
        std::free(block);
}

void countBlock(Registry& r, std::uint16_t pool, int change) {
    if (&r == &shared) poolCounts[pool - 1] += static_cast<std::uint32_t>(change);
}

}  // namespace

std::uint16_t PoolCreate(std::uint16_t /*option*/) {
    if (poolCounts.size() >= 0xFFFF) return 0;
    poolCounts.push_back(0);
    poolPerThread.push_back(0);
    return static_cast<std::uint16_t>(poolCounts.size());
}

void PoolKeepPerThread(std::uint16_t pool) {
    if (validPool(pool)) poolPerThread[pool - 1] = 1;
}

namespace {

[[gnu::noinline]] void* allocateAnyBlock(std::uint16_t pool, std::uint16_t size) {
    if (!validPool(pool) || !hookAllows(pool, size, 0)) return nullptr;
    Registry& r = registryOf(pool);
    // Room first, so that the block is never made without a place to record it.
    if (r.liveCount == r.liveCapacity && !growRegistry(r)) return nullptr;
    void* block = takeSpareOrNew(r, size);
    if (block == nullptr) return nullptr;
    r.live[r.liveCount++] = {block, pool, size};
    countBlock(r, pool, 1);
    return block;
}

std::int16_t freeIn(Registry& r, void* block) {
    std::size_t i = findLive(r, block);
    if (i == r.liveCount) return 0;
    const PoolFreeHook h = freeHook.load(std::memory_order_acquire);
    if (h != nullptr) h(freeHookContext, block);
    countBlock(r, r.live[i].pool, -1);
    const std::uint16_t size = r.live[i].size;
    if (i + 1 != r.liveCount) dropLive(r, i);
    --r.liveCount;
    giveBack(r, block, size);
    return 1;
}

// Likewise the newest live block, with no hook to show it and room among the spares.
inline bool freeNewest(Registry& r, void* block) {
    if (r.liveCount > 0 && r.live[r.liveCount - 1].address == block &&
        freeHook.load(std::memory_order_relaxed) == nullptr && r.live[r.liveCount - 1].size <= kLargestSpare &&
        r.spareCount < kSpareBlocks) {
        const LiveBlock& live = r.live[--r.liveCount];
        countBlock(r, live.pool, -1);
        r.spares[r.spareCount++] = {block, live.size};
        return true;
    }
    return false;
}

}  // namespace

void* PoolAlloc(std::uint16_t pool, std::uint16_t size, std::uint16_t /*option*/) {
    // A call's blocks come back newest first and are asked for again in the order they were
    // taken, so the last spare is most often the one: with no hook to ask and room to record
    // it, that block is the answer allocateAnyBlock would give, in a few instructions.
    if (validPool(pool) && hook.load(std::memory_order_relaxed) == nullptr) {
        Registry& r = registryOf(pool);
        if (r.spareCount > 0 && r.spares[r.spareCount - 1].size == size && r.liveCount < r.liveCapacity) {
            void* block = r.spares[--r.spareCount].address;
            r.live[r.liveCount++] = {block, pool, size};
            countBlock(r, pool, 1);
            return block;
        }
    }
    return allocateAnyBlock(pool, size);
}

void* PoolRealloc(void* block, std::uint16_t size, std::uint16_t /*option*/) {
    Registry* r = &own;
    std::size_t i = findLive(own, block);
    if (i == own.liveCount) {
        r = &shared;
        i = findLive(shared, block);
        if (i == shared.liveCount) return nullptr;
    }
    LiveBlock& live = r->live[i];
    if (!hookAllows(live.pool, size, 1)) return nullptr;
    // A task's result is most often asked for at the size it has (the same call again).
    if (live.size == size) return block;
    void* moved = std::realloc(block, size != 0 ? size : 1);
    if (moved == nullptr) return nullptr;
    live.address = moved;
    live.size = size;
    return moved;
}

std::int16_t PoolFree(void* block) {
    if (block == nullptr) return 0;
    if (freeNewest(own, block) || freeNewest(shared, block)) return 1;
    return freeIn(own, block) != 0 ? 1 : freeIn(shared, block);
}

std::int16_t PoolFreeThreadBlock(void* block) {
    if (block == nullptr) return 0;
    return freeNewest(own, block) ? 1 : freeIn(own, block);
}

std::uint32_t PoolBlockCount(std::uint16_t pool) {
    if (!validPool(pool)) return 0;
    if (!keptPerThread(pool)) return poolCounts[pool - 1];
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < own.liveCount; ++i)
        if (own.live[i].pool == pool) ++count;
    return count;
}

std::atomic<bool> poolHooked{false};

void PoolSetHook(PoolHook newHook, void* context) {
    hookContext = newHook != nullptr ? context : nullptr;
    hook.store(newHook, std::memory_order_release);
    poolHooked.store(newHook != nullptr || freeHook.load() != nullptr, std::memory_order_relaxed);
}

void PoolSetFreeHook(PoolFreeHook newHook, void* context) {
    freeHookContext = newHook != nullptr ? context : nullptr;
    freeHook.store(newHook, std::memory_order_release);
    poolHooked.store(newHook != nullptr || hook.load() != nullptr, std::memory_order_relaxed);
}

}  // namespace tarnex
