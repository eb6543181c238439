// Threads as tasks: the main thread and 29 more, each registered, each calling
// every export many times on its own inputs while the others do the same, and
// every result compared bit for bit with the one computed alone. Then a 31st
// thread finds the table full, and is served once one task has left.
#include <atomic>
#include <barrier>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "calls.h"
#include "frame/state.h"
#include "support/arrays.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

constexpr int kTasks = 30;   // the main thread and 29 workers: every slot
constexpr int kRounds = 400;  // each round calls every export once

// A host that records every box with the thread that raised it; the task
// identity stays the default one (each thread its own task).
class RecordingHost {
public:
    struct Box {
        std::thread::id thread;
        std::string text;
    };
    RecordingHost() {
        TarnexHost host{};
        host.context = this;
        host.message_box = &RecordingHost::messageBox;
        tarnex_set_host(&host);
    }
    ~RecordingHost() { tarnex_set_host(nullptr); }
    std::vector<std::string> textsOf(std::thread::id thread) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const Box& b : boxes_)
            if (b.thread == thread) out.push_back(b.text);
        return out;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_.size();
    }

private:
    static std::int16_t messageBox(void* context, const char* text, const char*, std::uint16_t) {
        auto* self = static_cast<RecordingHost*>(context);
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->boxes_.push_back({std::this_thread::get_id(), text});
        return 1;
    }
    std::mutex mutex_;
    std::vector<Box> boxes_;
};

// A one-shot signal between two threads.
class Signal {
public:
    void raise() {
        std::lock_guard<std::mutex> lock(mutex_);
        raised_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool raised_ = false;
};

// Runs every call of a task kRounds times; counts the results that differ from expected.
int CallRepeatedly(const std::vector<ExportCall>& calls, const std::vector<Outcome>& expected) {
    int mismatches = 0;
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t j = 0; j < calls.size(); ++j)
            if (!SameBits(RunCall(calls[j]), expected[j])) ++mismatches;
    return mismatches;
}

// The task handles in the table's 30 slots, read under the library lock.
std::vector<std::uint16_t> SlotTasks() {
    LockLibrary();
    std::vector<std::uint16_t> tasks;
    for (const TaskSlot& slot : module.taskTable) tasks.push_back(slot.task);
    UnlockLibrary();
    return tasks;
}

TEST(ManyTasks, ThirtyTasksAtOnceGetTheirOwnResultsAndTheThirtyFirstWaitsForASlot) {
    EnsureLoaded();
    ResetTaskTable();
    RecordingHost host;

    // Every task's results, computed alone by the main thread.
    std::vector<std::vector<ExportCall>> calls;
    std::vector<std::vector<Outcome>> expected;
    for (int seed = 0; seed <= kTasks; ++seed) {
        calls.push_back(CallsOf(seed));
        expected.emplace_back();
        for (const ExportCall& call : calls.back()) expected.back().push_back(RunCall(call));
    }
    for (int seed = 0; seed < kTasks; ++seed)
        for (std::size_t j = 0; j < calls[seed].size(); ++j)
            ASSERT_TRUE(SameBits(RunCall(calls[seed][j]), expected[seed][j])) << "alone, " << calls[seed][j].label;
    ASSERT_EQ(host.count(), 0u);
    ASSERT_EQ(INITTARNEX(), 1);

    std::atomic<int> registered{0}, mismatches{0}, leftOver{-1};
    std::barrier allRegistered(kTasks);
    std::latch doneCalling(kTasks - 1);  // the workers
    std::vector<Signal> mayLeave(kTasks);
    std::vector<Signal> left(kTasks);
    std::vector<std::thread> workers;
    for (int seed = 1; seed < kTasks; ++seed) {
        workers.emplace_back([&, seed] {
            if (INITTARNEX() == 1) ++registered;
            allRegistered.arrive_and_wait();
            mismatches += CallRepeatedly(calls[seed], expected[seed]);
            doneCalling.count_down();
            mayLeave[seed].wait();
            const int stillRegistered = EXITTARNEX();
            if (seed == 1) leftOver = stillRegistered;
            left[seed].raise();
        });
    }
    allRegistered.arrive_and_wait();
    mismatches += CallRepeatedly(calls[0], expected[0]);
    doneCalling.wait();
    EXPECT_EQ(registered.load(), kTasks - 1);
    EXPECT_EQ(mismatches.load(), 0);

    // The 31st task: refused while all 30 slots are taken, served once task 1 has left.
    Signal refused, slotFreed;
    std::thread::id lateThread;
    int firstInit = -1, secondInit = -1, lateMismatches = -1, lateExit = -1;
    bool nullWhileFull = false;
    std::vector<std::string> textsWhileFull;
    std::vector<std::uint16_t> withLate;
    std::thread late([&] {
        firstInit = INITTARNEX();
        nullWhileFull = RunCall(calls[kTasks][0]).null;
        textsWhileFull = host.textsOf(std::this_thread::get_id());
        refused.raise();
        slotFreed.wait();
        secondInit = INITTARNEX();
        withLate = SlotTasks();
        lateMismatches = 0;
        for (std::size_t j = 0; j < calls[kTasks].size(); ++j)
            if (!SameBits(RunCall(calls[kTasks][j]), expected[kTasks][j])) ++lateMismatches;
        lateExit = EXITTARNEX();
    });
    lateThread = late.get_id();
    refused.wait();
    const std::vector<std::uint16_t> full = SlotTasks();
    mayLeave[1].raise();
    left[1].wait();
    const std::vector<std::uint16_t> oneFree = SlotTasks();
    slotFreed.raise();
    late.join();

    EXPECT_EQ(firstInit, 0);
    EXPECT_TRUE(nullWhileFull);
    EXPECT_EQ(textsWhileFull, (std::vector<std::string>{"Invalid task. Cannot initiate TARNEX",
                                                        "Invalid task. Cannot initiate TARNEX",
                                                        "Unable to find active task. Call InitTarnex!"}));
    EXPECT_EQ(host.textsOf(lateThread).size(), 3u);  // nothing more once it had a slot
    EXPECT_EQ(leftOver.load(), kTasks - 1);
    EXPECT_EQ(secondInit, 1);
    EXPECT_EQ(lateMismatches, 0);
    EXPECT_EQ(lateExit, kTasks - 1);  // task 1 gone, the 31st gone, 29 stay
    int freed = -1, differing = 0;
    for (int i = 0; i < kTaskSlots; ++i) {
        EXPECT_NE(full[i], 0) << "slot " << i;
        if (oneFree[i] == 0) freed = i;
        if (oneFree[i] != full[i]) ++differing;
    }
    EXPECT_EQ(differing, 1);
    ASSERT_GE(freed, 0);
    // The 31st took the slot that was freed; no other slot changed.
    for (int i = 0; i < kTaskSlots; ++i) {
        if (i == freed) EXPECT_NE(withLate[i], 0);
        else EXPECT_EQ(withLate[i], full[i]) << "slot " << i;
    }

    for (int seed = 2; seed < kTasks; ++seed) mayLeave[seed].raise();
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(EXITTARNEX(), 0);
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
    // No box from any task but the 31st while the table was full: none from the pool check either.
    EXPECT_EQ(host.count(), 3u);
    std::printf("many tasks: %d tasks x %d rounds x %zu calls, every result bit-identical to the one computed alone\n",
                kTasks, kRounds, calls[0].size());
}

TEST(ManyTasks, AThreadThatEndsWithoutExitTarnexGivesItsSlotAndResultBack) {
    EnsureLoaded();
    ResetTaskTable();
    const std::vector<ExportCall> calls = CallsOf(3);
    // Three rounds of a full table, each thread ending while it holds a result.
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> served{0};
        std::barrier allCalled(kTasks);
        std::vector<std::thread> threads;
        for (int t = 0; t < kTasks; ++t)
            threads.emplace_back([&] {
                if (!RunCall(calls[round]).null) ++served;
                allCalled.arrive_and_wait();
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(served.load(), kTasks) << "round " << round;
        EXPECT_EQ(tarnex_pool_block_count(0), 0u) << "round " << round;
        for (std::uint16_t task : SlotTasks()) EXPECT_EQ(task, 0) << "round " << round;
    }
    // Under a host's own task identity a task outlives its thread.
    TarnexHost host{};
    host.current_task = [](void*) -> std::uint16_t { return 77; };
    tarnex_set_host(&host);
    std::thread([&] { RunCall(calls[0]); }).join();
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
    EXPECT_EQ(EXITTARNEX(), 0);
    tarnex_set_host(nullptr);
}

}  // namespace
}  // namespace tarnex::testing
