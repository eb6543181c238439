// The task table: registration, the 30-slot limit, release and the exit count.
#include <thread>

#include <gtest/gtest.h>

#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

const std::string kInvalidTask = "Invalid task. Cannot initiate TARNEX";
const std::string kNoActiveTask = "Unable to find active task. Call InitTarnex!";

class TaskTableTest : public ::testing::Test {
protected:
    TestHost host;

    void registerTasks(std::uint16_t first, int count) {
        for (int i = 0; i < count; ++i) {
            host.task = static_cast<std::uint16_t>(first + i);
            ASSERT_EQ(INITTARNEX(), 1);
        }
    }
    ValueArray* frequencyAs(std::uint16_t task) {
        host.task = task;
        return FREQUENCY(data.get(), bins.get());
    }
    HostArray data = HostArray::Column({1, 2, 3});
    HostArray bins = HostArray::Column({2});
};

TEST_F(TaskTableTest, ThirtyTasksFitAndTheThirtyFirstIsRefusedWithMessageZero) {
    registerTasks(1, 30);
    EXPECT_TRUE(host.boxes.empty());
    host.task = 31;
    EXPECT_EQ(INITTARNEX(), 0);
    EXPECT_EQ(host.texts(), std::vector<std::string>{kInvalidTask});
}

TEST_F(TaskTableTest, TheThirtyFirstTakesTheLowestFreedSlotAfterOneLeaves) {
    registerTasks(1, 30);
    // Tasks 5 and 9 hold results, so their blocks show where slots are reused.
    ASSERT_NE(frequencyAs(5), nullptr);
    host.task = 5;
    EXPECT_EQ(EXITTARNEX(), 29);
    host.task = 9;
    EXPECT_EQ(EXITTARNEX(), 28);
    host.task = 31;
    EXPECT_EQ(INITTARNEX(), 1);
    host.task = 32;
    EXPECT_EQ(INITTARNEX(), 1);
    host.task = 33;
    EXPECT_EQ(INITTARNEX(), 0);
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
}

TEST_F(TaskTableTest, ANumericalCallFromAnUnregisteredTaskInAFullTableShowsMessagesZeroThenFour) {
    registerTasks(1, 30);
    EXPECT_EQ(frequencyAs(40), nullptr);
    EXPECT_EQ(host.texts(), (std::vector<std::string>{kInvalidTask, kNoActiveTask}));
    // A registered task is still served.
    EXPECT_NE(frequencyAs(30), nullptr);
}

TEST_F(TaskTableTest, RepeatedInitUsesOneSlotAndKeepsTheResult) {
    host.task = 7;
    ValueArray* result = frequencyAs(7);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(INITTARNEX(), 1);
    EXPECT_EQ(INITTARNEX(), 1);
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
    EXPECT_EQ(ReadResult(result).values, (std::vector<double>{2, 1}));
    registerTasks(100, 29);  // 29 more fill the table: task 7 used one slot
    host.task = 200;
    EXPECT_EQ(INITTARNEX(), 0);
}

TEST_F(TaskTableTest, ExitReturnsTheTasksStillRegisteredAndASecondExitChangesNothing) {
    registerTasks(1, 3);
    ASSERT_NE(frequencyAs(2), nullptr);
    host.task = 2;
    EXPECT_EQ(EXITTARNEX(), 2);
    EXPECT_EQ(EXITTARNEX(), 2);
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    host.task = 1;
    EXPECT_EQ(EXITTARNEX(), 1);
    host.task = 3;
    EXPECT_EQ(EXITTARNEX(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(TaskTableTest, AFirstNumericalCallRegistersTheTask) {
    ASSERT_NE(frequencyAs(12), nullptr);
    host.task = 13;
    EXPECT_EQ(INITTARNEX(), 1);
    EXPECT_EQ(EXITTARNEX(), 1);  // task 12 is still registered
}

TEST_F(TaskTableTest, AZeroTaskHandleIsRefusedLikeAFullTable) {
    host.task = 0xFFFF;
    ASSERT_EQ(INITTARNEX(), 1);
    TarnexHost zero{};
    zero.current_task = [](void*) -> std::uint16_t { return 0; };
    zero.message_box = [](void*, const char*, const char*, std::uint16_t) -> std::int16_t { return 1; };
    tarnex_set_host(&zero);
    EXPECT_EQ(INITTARNEX(), 0);
    EXPECT_EQ(FREQUENCY(data.get(), bins.get()), nullptr);
    // No handle, no slot: the reason stays with the thread and can still be read.
    char text[64];
    EXPECT_EQ(tarnex_last_reason(text, sizeof text), TARNEX_REASON_NO_TASK);
    EXPECT_EQ(text, kInvalidTask);
    EXPECT_EQ(EXITTARNEX(), 1);  // nothing to release: the 0xFFFF task stays
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    EXPECT_EQ(tarnex_pool_block_count(2), 0u);  // no such pool
}

TEST_F(TaskTableTest, LibMainUnlocksTheSegmentOnlyForANonZeroHeap) {
    EXPECT_EQ(LIBMAIN(1, 0, 0, ""), 1);
    EXPECT_TRUE(host.unlocks.empty());
    EXPECT_EQ(LIBMAIN(1, 0, 10000, ""), 1);
    EXPECT_EQ(host.unlocks, std::vector<std::int16_t>{-1});
    EXPECT_EQ(WEP(0), 0);
}

TEST_F(TaskTableTest, LibMainOnALiveLibraryKeepsTheTasksAndTheirResults) {
    ValueArray* result = frequencyAs(3);
    ASSERT_NE(result, nullptr);
    LIBMAIN(1, 0, 10000, "");
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
    EXPECT_EQ(ReadResult(result).values, (std::vector<double>{2, 1}));
    host.task = 3;
    EXPECT_EQ(EXITTARNEX(), 0);
}

// A host's callback (here the allocation hook, as CUBICSPLINES takes its work
// blocks) may end the task or call again while a call is filling the task's
// result: the task ends as the call does, which then gives no result, and a call
// from the hook gets none, so the block being filled is never freed or moved.
TEST_F(TaskTableTest, ACallbackInsideACallNeitherFreesNorMovesTheResultBeingFilled) {
    HostArray x = HostArray::Column({0, 1, 2, 3}), y = HostArray::Column({1, 3, 2, 5});
    registerTasks(7, 2);  // tasks 7 and 8
    host.task = 8;
    int exits = 0;
    host.refuseWhere([&](int pool, std::uint16_t, int) {
        if (pool == 1 && exits++ == 0) {
            EXPECT_EQ(EXITTARNEX(), 1);  // task 7 stays
        }
        return false;
    });
    EXPECT_EQ(CUBICSPLINES(x.get(), y.get()), nullptr);
    host.allowAll();
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
    EXPECT_EQ(EXITTARNEX(), 1);  // task 8 already ended: nothing left to release

    host.task = 7;
    ValueArray* nested = nullptr;
    int calls = 0;
    host.refuseWhere([&](int pool, std::uint16_t, int) {
        if (pool == 1 && calls++ == 0) {
            nested = FREQUENCY(data.get(), bins.get());
            char text[128];
            EXPECT_EQ(tarnex_last_reason(text, sizeof text), TARNEX_REASON_OUT_OF_MEMORY);
            EXPECT_STREQ(text, "no result array is given to a call made from the allocation hook");
        }
        return false;
    });
    ValueArray* table = CUBICSPLINES(x.get(), y.get());
    host.allowAll();
    EXPECT_EQ(nested, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ReadResult(table).rows, 3);
    EXPECT_TRUE(host.boxes.empty());

    // The task ended from a box of a call made inside another: it ends with the outermost call.
    HostArray notSquare(2, 3, {1, 2, 3, 4, 5, 6});
    host.whileBoxShows = [&] { EXPECT_EQ(EXITTARNEX(), 0); };
    calls = 0;
    host.refuseWhere([&](int pool, std::uint16_t, int) {
        if (pool == 1 && calls++ == 0) {
            EXPECT_EQ(DIAGONALIZE(notSquare.get()), nullptr);
        }
        return false;
    });
    EXPECT_EQ(CUBICSPLINES(x.get(), y.get()), nullptr);
    host.allowAll();
    host.whileBoxShows = nullptr;
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Symmetric matrix must be square"});
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    EXPECT_EQ(EXITTARNEX(), 0);
}

TEST(DefaultHost, EachThreadIsItsOwnTask) {
    tarnex_set_host(nullptr);
    EXPECT_EQ(INITTARNEX(), 1);
    int others = -1;
    std::thread([&] {
        others = INITTARNEX();
        others += EXITTARNEX();  // the main thread is still registered
    }).join();
    EXPECT_EQ(others, 2);
    EXPECT_EQ(EXITTARNEX(), 0);
}

}  // namespace
}  // namespace tarnex::testing
