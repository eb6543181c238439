// The pool library on its own: addresses, resizes, frees by pointer, counts.
#include <gtest/gtest.h>

#include "optimem/optimem.h"

namespace tarnex::testing {
namespace {

// Exercises the pool functions with no task or host around them. Each test creates its own pools,
// and blocks are then resized and freed by pointer alone, without naming a pool, so the block
// counts show which pool a free reached. PoolSetHook takes no pool either, so a test that sets a
// hook has to clear it again.
TEST(OptiMem, CountsLiveBlocksPerPoolAndFreesFromThePointerAlone) {
    std::uint16_t a = PoolCreate(1), b = PoolCreate(1);
    ASSERT_NE(a, b);
    void* x = PoolAlloc(a, 10, 0);
    void* y = PoolAlloc(b, 20, 0);
    // A request for 0 bytes still gives a live block that is counted and has to be freed.
    void* z = PoolAlloc(b, 0, 0);
    ASSERT_TRUE(x && y && z);
    EXPECT_EQ(PoolBlockCount(a), 1u);
    EXPECT_EQ(PoolBlockCount(b), 2u);
    EXPECT_NE(PoolFree(y), 0);
    EXPECT_EQ(PoolBlockCount(b), 1u);
    EXPECT_NE(PoolFree(x), 0);
    EXPECT_NE(PoolFree(z), 0);
    EXPECT_EQ(PoolBlockCount(a) + PoolBlockCount(b), 0u);
}

TEST(OptiMem, RefusesPointersThatAreNotLiveBlocksWithoutTouchingThem) {
    std::uint16_t pool = PoolCreate(1);
    unsigned char stack[16] = {1, 2, 3};
    EXPECT_EQ(PoolFree(stack + 8), 0);
    EXPECT_EQ(PoolFree(nullptr), 0);
    EXPECT_EQ(PoolRealloc(stack + 8, 32, 1), nullptr);
    EXPECT_EQ(stack[0], 1);
    void* block = PoolAlloc(pool, 8, 0);
    ASSERT_NE(PoolFree(block), 0);
    EXPECT_EQ(PoolFree(block), 0);  // a second free of the same block
    EXPECT_EQ(PoolAlloc(0, 8, 0), nullptr);  // no such pool
    EXPECT_EQ(PoolAlloc(9999, 8, 0), nullptr);
}

TEST(OptiMem, AResizeKeepsTheContentsAndARefusedOneKeepsTheOldBlock) {
    std::uint16_t pool = PoolCreate(1);
    auto* block = static_cast<unsigned char*>(PoolAlloc(pool, 4, 1));
    ASSERT_NE(block, nullptr);
    block[3] = 42;
    // 60000 is close to the 65535 limit of a 16-bit size. The block may move, so only the returned
    // pointer is used from here on.
    auto* moved = static_cast<unsigned char*>(PoolRealloc(block, 60000, 1));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[3], 42);
    // A hook that returns 0 refuses resizes and new blocks alike.
    PoolSetHook([](void*, std::uint16_t, std::uint16_t, int) { return 0; }, nullptr);
    EXPECT_EQ(PoolRealloc(moved, 8, 1), nullptr);
    EXPECT_EQ(PoolAlloc(pool, 8, 1), nullptr);
    PoolSetHook(nullptr, nullptr);
    EXPECT_EQ(moved[3], 42);
    EXPECT_EQ(PoolBlockCount(pool), 1u);
    EXPECT_NE(PoolFree(moved), 0);
}

}  // namespace
}  // namespace tarnex::testing
