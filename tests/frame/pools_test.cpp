// Result arrays, work blocks, row tables and the pool check.
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/state.h"
#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

// Drives the allocation layer under the exported functions directly, inside an ExportGuard, and
// checks what it asks of the pools, what it shows the user and what stays allocated. A task owns
// one result block, which later calls resize, while work blocks come from a second pool. The exit
// tests close the guard's scope before calling EXITTARNEX, whose check looks for leftover work
// blocks and surplus result blocks.
class PoolsTest : public ::testing::Test {
protected:
    TestHost host;
    struct Call {
        int pool;
        std::uint16_t size;
        int resize;
    };
    std::vector<Call> calls;
    // Returning false refuses nothing, so requests go through while being logged. The hook writes
    // to calls through this, and blocks allocated before it was set are not in the list.
    void recordAllocations() {
        host.refuseWhere([this](int pool, std::uint16_t size, int resize) {
            calls.push_back({pool, size, resize});
            return false;
        });
    }
    void SetUp() override { host.task = 1; }
};

TEST_F(PoolsTest, TheFirstResultIsAllocatedAndEveryLaterOneResizedEvenAtTheSameSize) {
    recordAllocations();
    {
        ExportGuard guard;
        ASSERT_NE(AllocResultArray(2, 3), nullptr);
        ASSERT_NE(AllocResultArray(2, 3), nullptr);
        ASSERT_NE(AllocResultArray(1, 1), nullptr);
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].pool, 0);
    EXPECT_EQ(calls[0].resize, 0);
    // Six values of 8 bytes and the 4-byte header make 52 bytes.
    EXPECT_EQ(calls[0].size, 2 * 3 * 8 + 4);
    EXPECT_EQ(calls[1].resize, 1);
    EXPECT_EQ(calls[1].size, 2 * 3 * 8 + 4);
    EXPECT_EQ(calls[2].resize, 1);
    EXPECT_EQ(calls[2].size, 12);
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
}

TEST_F(PoolsTest, ResultArraysHoldTheirShapeAndZeros) {
    ExportGuard guard;
    // 8191 values need 8191 * 8 + 4 = 65532 bytes, which still fits a 16-bit size; one more value
    // would need 65540. A shape with 0 rows gets a record too.
    struct Case {
        std::uint32_t rows, columns;
    } cases[] = {{0, 5}, {1, 1}, {3, 4}, {8191, 1}, {1, 8191}};
    for (const Case& c : cases) {
        ValueArray* array = AllocResultArray(c.rows, c.columns);
        ASSERT_NE(array, nullptr) << c.rows << "x" << c.columns;
        Result r = ReadResult(array);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.columns, c.columns);
        // Comparing bits also rules out -0.0, which == would accept.
        for (double v : r.values) EXPECT_EQ(Bits(v), Bits(0.0));
    }
}

TEST_F(PoolsTest, MoreThan8191ValuesAreRefusedSilentlyAndTheTaskKeepsItsBlock) {
    ExportGuard guard;
    ValueArray* first = AllocResultArray(2, 2);
    ASSERT_NE(first, nullptr);
    recordAllocations();
    EXPECT_EQ(AllocResultArray(8192, 1), nullptr);
    // 4096 * 2 = 8192 is one value too many, although each side alone is within the limit.
    EXPECT_EQ(AllocResultArray(4096, 2), nullptr);
    EXPECT_EQ(AllocResultArray(0x10000, 1), nullptr);  // would wrap to 0 rows in 16 bits
    EXPECT_EQ(AllocResultArray(0xFFFF, 0xFFFF), nullptr);
    // The size is checked before the pool is asked for anything.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(PoolBlockCount(module.returnPool), 1u);
    EXPECT_EQ(ReadResult(first).rows, 2);
}

TEST_F(PoolsTest, ARefusedResizeReturnsNullAndKeepsTheOldBlock) {
    ExportGuard guard;
    ValueArray* first = AllocResultArray(1, 2);
    ASSERT_NE(first, nullptr);
    // Only the next request fails; the same call succeeds further down.
    host.failAllocation(1);
    EXPECT_EQ(AllocResultArray(10, 10), nullptr);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(PoolBlockCount(module.returnPool), 1u);
    // The slot has to keep pointing at the old block, or the release below could not free it.
    EXPECT_EQ(module.taskTable[0].result, first);
    EXPECT_EQ(ReadResult(first).columns, 2);  // still allocated and intact
    ASSERT_NE(AllocResultArray(10, 10), nullptr);
    EXPECT_EQ(ReleaseTaskSlot(1), 1);
    EXPECT_EQ(PoolBlockCount(module.returnPool), 0u);
}

TEST_F(PoolsTest, ScratchBlocksReportOutOfMemoryAndRefusedFrees) {
    ExportGuard guard;
    host.failAllocation(1);
    EXPECT_EQ(ScratchAlloc(16), nullptr);
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Out of memory"});
    host.clear();
    void* block = ScratchAlloc(16);
    ASSERT_NE(block, nullptr);
    ScratchFree(block);
    EXPECT_TRUE(host.boxes.empty());
    ScratchFree(block);  // no longer a live block: the pool refuses
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Memory error"});
}

TEST_F(PoolsTest, RowTableEntriesAdvanceByTheStride) {
    ExportGuard guard;
    double matrix[12] = {};
    Doubles base(matrix);
    Doubles* table = MakeRowTable(base, 3, 4);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].bytes(), base.bytes());
    // A stride of 4 doubles is 4 * 8 = 32 bytes.
    EXPECT_EQ(table[1].bytes(), base.bytes() + 32);
    EXPECT_EQ(table[2].bytes(), base.bytes() + 64);
    EXPECT_NE(PoolFree(table), 0);
}

TEST_F(PoolsTest, AFailedRowTableShowsOutOfMemoryTwice) {
    ExportGuard guard;
    double matrix[4] = {};
    host.failAllocation(1);
    EXPECT_EQ(MakeRowTable(Doubles(matrix), 2, 2), nullptr);
    EXPECT_EQ(host.texts(), (std::vector<std::string>{"Out of memory", "Out of memory"}));
    EXPECT_EQ(PoolBlockCount(module.scratchPool), 0u);
}

TEST_F(PoolsTest, ExitWithALeakedScratchBlockShowsMessageFiveAndStillCounts) {
    host.task = 1;
    ASSERT_EQ(INITTARNEX(), 1);
    host.task = 2;
    ASSERT_EQ(INITTARNEX(), 1);
    void* leaked;
    {
        ExportGuard guard;
        leaked = ScratchAlloc(8);
    }
    // Task 1 is still registered, so the count is 1 despite the message.
    EXPECT_EQ(EXITTARNEX(), 1);
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Internal memory error in ScratchPool"});
    PoolFree(leaked);
}

TEST_F(PoolsTest, ExitWithMoreResultBlocksThanTasksShowsMessageSixAndReturnsZero) {
    void* leakedScratch;
    void* stray;
    {
        ExportGuard guard;
        ASSERT_NE(AllocResultArray(1, 1), nullptr);
        stray = PoolAlloc(module.returnPool, 12, 1);  // a result block no slot owns
        leakedScratch = ScratchAlloc(8);
    }
    host.task = 2;
    ASSERT_EQ(INITTARNEX(), 1);
    // Task 1 is the only one left after this exit, yet two result blocks are live, its own and the
    // stray. The failed check replaces the count of 1 with 0.
    EXPECT_EQ(EXITTARNEX(), 0);
    // Both checks fail: message 5 comes first.
    EXPECT_EQ(host.texts(), (std::vector<std::string>{"Internal memory error in ScratchPool",
                                                      "Internal memory error in ReturnPool"}));
    PoolFree(stray);
    PoolFree(leakedScratch);
}

}  // namespace
}  // namespace tarnex::testing
