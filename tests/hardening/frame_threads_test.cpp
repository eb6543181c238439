// Threads inside the library at once, where the frame's rules meet: a message
// box holds the other threads' calls; EXITTARNEX beside other threads' calls
// in flight finds no leak; threads that share a host's task take turns at it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "calls.h"
#include "frame/state.h"
#include "support/arrays.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// A host's message box that stays open until the test lets it close, and from
// its callback makes a call on the same thread.
struct HeldBox {
    std::mutex mutex;
    std::condition_variable changed;
    bool shown = false, mayClose = false;
    bool nestedRight = false;
    std::atomic<int> boxes{0};

    static std::int16_t show(void* context, const char*, const char*, std::uint16_t) {
        auto* self = static_cast<HeldBox*>(context);
        ++self->boxes;
        // The callback calls back in: no deadlock, and a result of its own.
        const HostArray data = HostArray::Column({1, 2, 3}), bins = HostArray::Column({2});
        const ValueArray* counts = FREQUENCY(data.get(), bins.get());
        std::unique_lock<std::mutex> lock(self->mutex);
        self->nestedRight = counts != nullptr && ReadResult(counts).values == std::vector<double>{2, 1};
        self->shown = true;
        self->changed.notify_all();
        self->changed.wait(lock, [self] { return self->mayClose; });
        return 1;
    }
    void waitUntilShown() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return shown; });
    }
    void close() {
        std::lock_guard<std::mutex> lock(mutex);
        mayClose = true;
        changed.notify_all();
    }
};

TEST(ManyTasks, AMessageBoxOnScreenHoldsTheOtherThreadsCallsUntilItCloses) {
    EnsureLoaded();
    ResetTaskTable();
    HeldBox box;
    TarnexHost host{};
    host.context = &box;
    host.message_box = HeldBox::show;
    tarnex_set_host(&host);

    // A thread that has called before (its slot and block at hand) and calls again once the box is up.
    std::atomic<int> stage{0};
    std::atomic<bool> otherDone{false};
    bool otherRight = false;
    std::thread other([&] {
        const HostArray data = HostArray::Column({5, 1, 9}), bins = HostArray::Column({4});
        otherRight = FREQUENCY(data.get(), bins.get()) != nullptr;
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        const ValueArray* counts = FREQUENCY(data.get(), bins.get());
        otherRight = otherRight && counts != nullptr && ReadResult(counts).values == std::vector<double>{1, 2};
        otherDone = true;
    });
    while (stage != 1) std::this_thread::yield();

    const ValueArray* notSquare = nullptr;
    std::int32_t reason = -1;
    std::thread shower([&] {
        const HostArray m(2, 3, {1, 2, 3, 4, 5, 6});
        notSquare = DIAGONALIZE(m.get());  // "Symmetric matrix must be square", in the held box
        reason = tarnex_last_reason(nullptr, 0);
        EXITTARNEX();
    });
    box.waitUntilShown();
    stage = 2;
    // Not a speed bound: long enough for a call the box fails to hold to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(otherDone.load()) << "a call ended while another thread's box was on screen";
    box.close();
    shower.join();
    other.join();
    tarnex_set_host(nullptr);

    EXPECT_TRUE(otherDone.load());
    EXPECT_TRUE(otherRight);
    EXPECT_TRUE(box.nestedRight);
    EXPECT_EQ(box.boxes.load(), 1);
    EXPECT_EQ(notSquare, nullptr);
    // The call inside the box returned a record; the outer call keeps its own reason.
    EXPECT_EQ(reason, TARNEX_REASON_NOT_SQUARE);
    ResetTaskTable();
}

// Boxes by thread, for the pool check's messages.
std::atomic<int> boxesShown{0};
std::int16_t CountingBox(void*, const char*, const char*, std::uint16_t) {
    ++boxesShown;
    return 1;
}

TEST(ManyTasks, ExitTarnexBesideOtherThreadsCallsInFlightFindsNoLeak) {
    EnsureLoaded();
    ResetTaskTable();
    boxesShown = 0;
    TarnexHost host{};
    host.message_box = CountingBox;
    tarnex_set_host(&host);

    // Workers that hold work blocks (row tables, the working copy) most of the time.
    constexpr int kWorkers = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> registered{0}, mismatches{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            const std::vector<ExportCall> calls = CallsOf(20 + w);
            std::vector<Outcome> expected;
            for (const ExportCall& call : calls) expected.push_back(RunCall(call));
            ++registered;
            while (!stop)
                for (std::size_t j = 0; j < calls.size(); ++j)
                    if (!SameBits(RunCall(calls[j]), expected[j])) ++mismatches;
            EXITTARNEX();
        });
    while (registered < kWorkers) std::this_thread::yield();

    const std::vector<ExportCall> mine = CallsOf(30);
    std::vector<int> left;
    for (int round = 0; round < 300; ++round) {
        for (const ExportCall& call : mine) RunCall(call);
        left.push_back(EXITTARNEX());
    }
    stop = true;
    for (std::thread& w : workers) w.join();
    tarnex_set_host(nullptr);

    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], kWorkers) << "round " << i;
    EXPECT_EQ(boxesShown.load(), 0) << "a message 5 or 6 for another thread's blocks";
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
}

TEST(ManyTasks, ThreadsSharingAHostsTaskTakeTurnsAtItsResult) {
    EnsureLoaded();
    ResetTaskTable();
    TarnexHost host{};
    host.current_task = [](void*) -> std::uint16_t { return 77; };
    tarnex_set_host(&host);
    std::atomic<int> nulls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const HostArray data = HostArray::Column(std::vector<double>(200 + 50 * t, 1.0 + t));
            for (int i = 0; i < 300; ++i)
                if (SMOOTHSG(data.get(), 1 + t, 0) == nullptr) ++nulls;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(nulls.load(), 0);
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);  // the one task's one result
    EXPECT_EQ(EXITTARNEX(), 0);
    tarnex_set_host(nullptr);
}

}  // namespace
}  // namespace tarnex::testing
