// OptiMem: the pool allocator the frame draws all its memory from.
//
// Contract:
// - A block keeps its address from PoolAlloc until PoolRealloc moves it or
//   PoolFree frees it.
// - PoolRealloc that fails returns null and leaves the old block allocated
//   where it was.
// - PoolRealloc and PoolFree find the pool from the pointer alone, through a
//   registry of live blocks; a pointer that is not a live block is refused
//   without being read or written.
// - PoolBlockCount gives the live blocks of one pool.
// Sizes are 16-bit byte counts. A pool is shared, and its callers serialize,
// unless PoolKeepPerThread made it one whose blocks each thread keeps for
// itself: those a thread takes, resizes and frees with no lock, and only the
// thread that took a block frees it.
#ifndef TARNEX_OPTIMEM_H
#define TARNEX_OPTIMEM_H

#include <atomic>
#include <cstdint>

namespace tarnex {

// Returns the new pool's handle (1, 2, ... in creation order); 0 when no pool can be made.
std::uint16_t PoolCreate(std::uint16_t option);
// Makes pool one whose blocks each thread keeps for itself (before any block is
// taken from it); PoolBlockCount then gives the calling thread's live blocks.
void PoolKeepPerThread(std::uint16_t pool);
// Returns a block of at least size bytes from the pool, or null.
void* PoolAlloc(std::uint16_t pool, std::uint16_t size, std::uint16_t option);
// Returns the block resized to size bytes (possibly moved, contents kept up to the
// smaller size), or null with the old block untouched.
void* PoolRealloc(void* block, std::uint16_t size, std::uint16_t option);
// Returns non-zero when the block was live and is now freed, 0 otherwise.
std::int16_t PoolFree(void* block);
// PoolFree for the calling thread's blocks of the per-thread pools only: 0,
// touching nothing shared, for any other pointer.
std::int16_t PoolFreeThreadBlock(void* block);
// Live blocks of the pool; 0 for an unknown handle.
std::uint32_t PoolBlockCount(std::uint16_t pool);

// A hook that sees every PoolAlloc (resize 0) and PoolRealloc (resize 1) and
// refuses it by returning 0. Null removes it.
using PoolHook = int (*)(void* context, std::uint16_t pool, std::uint16_t size, int resize);
void PoolSetHook(PoolHook hook, void* context);

// Sees every live block PoolFree is about to free, while it can still be read:
// lets a test tell which blocks are given back and in what order. Null removes it.
using PoolFreeHook = void (*)(void* context, const void* block);
void PoolSetFreeHook(PoolFreeHook hook, void* context);

// Whether either hook is set: a caller that wants the hooks to see one call at
// a time serializes its per-thread blocks' calls too while one is. Inline, as
// it is asked on every call's way through.
extern std::atomic<bool> poolHooked;
inline bool PoolHooked() { return poolHooked.load(std::memory_order_relaxed); }

}  // namespace tarnex

#endif
