// Forking a process whose threads are inside the library: every child gets a
// library it can call at once, holding only the forking thread's task.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "calls.h"
#include "frame/state.h"
#include "support/arrays.h"
#include "tarnex.h"

// The address sanitizer's allocator of this toolchain takes no lock around a
// fork: a child can hang on one that another thread of the parent held, inside
// malloc, whatever the library does. The ordinary and the coverage builds run these.
#if defined(__SANITIZE_ADDRESS__)
#define TARNEX_SKIP_UNDER_ASAN() GTEST_SKIP() << "the sanitizer's allocator is not fork-safe"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNEX_SKIP_UNDER_ASAN() GTEST_SKIP() << "the sanitizer's allocator is not fork-safe"
#endif
#endif
#ifndef TARNEX_SKIP_UNDER_ASAN
#define TARNEX_SKIP_UNDER_ASAN() (void)0
#endif

namespace tarnex::testing {
namespace {

// What a child found, as its exit status.
enum ChildStatus {
    kChildFine = 0,
    kOwnResultChanged = 10,
    kOtherTasksLeft = 11,
    kWrongResult = 12,
    kThreadFailed = 13,
    kNestedCallFailed = 14,
};

// Present when the build measures coverage: a child's counts are written
// before it leaves, as _exit runs no exit handlers.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

[[noreturn]] void ChildExit(int status) {
    if (__llvm_profile_write_file != nullptr) __llvm_profile_write_file();
    _exit(status);
}

// Waits for the child; a child still running after the limit is killed and counts as hung.
int WaitForChild(pid_t child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The shape and bits of a result still where it was returned.
bool StillHolds(const ValueArray* result, const Result& expected) { return SameBits(ReadResult(result), expected); }

TEST(Fork, ChildrenForkedWhileThreadsCallEveryExportCanCallAtOnce) {
    TARNEX_SKIP_UNDER_ASAN();
    EnsureLoaded();
    ResetTaskTable();
    constexpr int kWorkers = 29;  // with the main thread, every slot of the table
    constexpr int kForks = 150;

    std::vector<std::vector<ExportCall>> calls;
    std::vector<std::vector<Outcome>> expected;
    for (int seed = 0; seed <= kWorkers; ++seed) {
        calls.push_back(CallsOf(seed));
        expected.emplace_back();
        for (const ExportCall& call : calls.back()) expected.back().push_back(RunCall(call));
    }

    // The main thread's own result, which must stay valid in every child.
    const ExportCall& own = calls[0][0];
    std::vector<HostArray> ownRecords;
    for (const Input& in : own.inputs) ownRecords.emplace_back(in.rows, in.columns, in.values);
    const ValueArray* ownResult = own.invoke({ownRecords[0].get(), ownRecords[1].get()});
    ASSERT_NE(ownResult, nullptr);
    const Result ownExpected = ReadResult(ownResult);

    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0}, registered{0};
    std::vector<std::thread> workers;
    for (int seed = 1; seed <= kWorkers; ++seed)
        workers.emplace_back([&, seed] {
            if (INITTARNEX() == 1) ++registered;
            while (!stop)
                for (std::size_t j = 0; j < calls[seed].size(); ++j)
                    if (!SameBits(RunCall(calls[seed][j]), expected[seed][j])) ++mismatches;
        });
    while (registered < kWorkers) std::this_thread::yield();

    std::vector<int> statuses;
    for (int k = 0; k < kForks; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only this thread lives here: its own block alone is left in ReturnPool.
            if (!StillHolds(ownResult, ownExpected)) ChildExit(kOwnResultChanged);
            if (tarnex_pool_block_count(0) != 1 || tarnex_pool_block_count(1) != 0) ChildExit(kOtherTasksLeft);
            const std::vector<ExportCall>& mine = calls[1 + k % kWorkers];
            const std::vector<Outcome>& right = expected[1 + k % kWorkers];
            for (std::size_t j = 0; j < mine.size(); ++j)
                if (!SameBits(RunCall(mine[j]), right[j])) ChildExit(kWrongResult);
            // A thread made in the child takes a task of its own and gives it back.
            int threadStatus = kThreadFailed;
            std::thread([&] {
                if (SameBits(RunCall(mine[2]), right[2]) && EXITTARNEX() == 1) threadStatus = kChildFine;
            }).join();
            if (threadStatus != kChildFine) ChildExit(threadStatus);
            ChildExit(EXITTARNEX() == 0 ? kChildFine : kOtherTasksLeft);
        }
        statuses.push_back(WaitForChild(child, std::chrono::seconds(10)));
    }
    stop = true;
    for (std::thread& w : workers) w.join();

    for (int k = 0; k < kForks; ++k) EXPECT_EQ(statuses[k], kChildFine) << "child " << k << " (-1: hung)";
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_TRUE(StillHolds(ownResult, ownExpected));
    ResetTaskTable();
}

// A host's message box that stays on screen until the test closes it; in a
// forked child, where nothing would close it, it closes at once.
struct HeldBox {
    std::mutex mutex;
    std::condition_variable changed;
    bool shown = false, mayClose = false;
    pid_t parent = getpid();

    static std::int16_t show(void* context, const char*, const char*, std::uint16_t) {
        auto* self = static_cast<HeldBox*>(context);
        if (getpid() != self->parent) return 1;
        std::unique_lock<std::mutex> lock(self->mutex);
        self->shown = true;
        self->changed.notify_all();
        self->changed.wait(lock, [self] { return self->mayClose; });
        return 1;
    }
    void waitUntilShown() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return shown; });
    }
    bool stillShown() {
        std::lock_guard<std::mutex> lock(mutex);
        return shown && !mayClose;
    }
    void close() {
        std::lock_guard<std::mutex> lock(mutex);
        mayClose = true;
        changed.notify_all();
    }
};

// Forks beside callers that call in a loop, with every core busy: a fork waits
// only for the calls in flight, and new calls wait for it, so none waits for
// ever behind the callers (a bound on waiting, not a speed test). Both ways a
// call can mark itself in flight: plain stores, which the fork fences (where
// the kernel can), and locked operations (where it cannot). With a box: one
// more caller shows a message box that stays on screen through every fork,
// holding the other callers; the fork waits neither for it nor for the calls
// it holds, and the box's call ends as usual once it closes.
void ForkBesideLoopingCallers(bool withBox) {
    EnsureLoaded();
    constexpr int kCallers = 8;
    constexpr int kForks = 200;
    const HostArray data = HostArray::Column({5, 1}), bins = HostArray::Column({3});
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "plain-store marks" : "locked marks");
        ResetTaskTable();
        MarkCallsLightly(light);
        HeldBox box;
        TarnexHost host{};
        host.context = &box;
        host.message_box = HeldBox::show;
        if (withBox) tarnex_set_host(&host);
        std::atomic<bool> stop{false};
        std::atomic<int> running{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < kCallers; ++c)
            threads.emplace_back([&, c] {
                // Every export, and a long call: a 60 x 60 matrix to diagonalize.
                std::vector<ExportCall> calls = CallsOf(40 + c);
                std::vector<double> matrix(60 * 60);
                for (int r = 0; r < 60; ++r)
                    for (int k = r; k < 60; ++k) matrix[r * 60 + k] = matrix[k * 60 + r] = 1.0 / (1 + r + k + c);
                calls.push_back(DiagonalizeCall("60 x 60", Input{60, 60, matrix}));
                ++running;
                while (!stop)
                    for (const ExportCall& call : calls) RunCall(call);
                EXITTARNEX();
            });
        // The rest of the cores spin, so that no caller ever has to give its core up.
        const unsigned cores = std::thread::hardware_concurrency();
        for (unsigned s = kCallers + (withBox ? 1 : 0); s < cores; ++s)
            threads.emplace_back([&] {
                while (!stop) std::atomic_signal_fence(std::memory_order_seq_cst);
            });
        while (running < kCallers) std::this_thread::yield();

        const ValueArray* boxed = nullptr;
        std::int32_t boxedReason = -1;
        std::thread shower;
        if (withBox) {
            shower = std::thread([&] {
                const HostArray notSquare(2, 3, {1, 2, 3, 4, 5, 6});
                boxed = DIAGONALIZE(notSquare.get());  // "Symmetric matrix must be square", in the held box
                boxedReason = tarnex_last_reason(nullptr, 0);
                EXITTARNEX();
            });
            box.waitUntilShown();
        }

        std::vector<double> seconds;
        std::vector<int> statuses;
        for (int k = 0; k < kForks; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const ValueArray* counts = FREQUENCY(data.get(), bins.get());
                if (counts == nullptr || ReadResult(counts).values != std::vector<double>{1, 1}) ChildExit(kWrongResult);
                ChildExit(EXITTARNEX() == 0 ? kChildFine : kOtherTasksLeft);
            }
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            statuses.push_back(WaitForChild(child, std::chrono::seconds(10)));
        }
        if (withBox) {
            EXPECT_TRUE(box.stillShown()) << "the box closed before the last fork";
            box.close();
            shower.join();
            EXPECT_EQ(boxed, nullptr);
            EXPECT_EQ(boxedReason, TARNEX_REASON_NOT_SQUARE);
        }
        stop = true;
        for (std::thread& t : threads) t.join();
        tarnex_set_host(nullptr);
        for (int k = 0; k < kForks; ++k) {
            EXPECT_LT(seconds[k], 1.0) << "fork " << k;
            EXPECT_EQ(statuses[k], kChildFine) << "child " << k << " (-1: hung)";
        }
        std::printf("forks beside %d looping callers%s, %s: the longest took %.1f ms\n", kCallers,
                    withBox ? " and a box on screen" : "", light ? "plain-store marks" : "locked marks",
                    1e3 * *std::max_element(seconds.begin(), seconds.end()));
    }
    MarkCallsLightly(true);
    ResetTaskTable();
}

TEST(Fork, TwoHundredForksBesideEightLoopingCallersEachReturnWithinASecond) {
    TARNEX_SKIP_UNDER_ASAN();
    ForkBesideLoopingCallers(false);
}

TEST(Fork, TwoHundredForksBesideEightLoopingCallersAndAMessageBoxOnScreenEachReturnWithinASecond) {
    TARNEX_SKIP_UNDER_ASAN();
    ForkBesideLoopingCallers(true);
}

// A host whose message box forks: in the child the export that showed the box
// is still in progress, and both the call inside the box and the
// export's own end go through there.
pid_t boxChild = -1;
std::int16_t ForkingBox(void*, const char*, const char*, std::uint16_t) {
    if (boxChild != -1) return 1;  // one fork, at the first box
    boxChild = fork();
    if (boxChild == 0) {
        // Inside DIAGONALIZE's box, in the child: a nested call on the same thread.
        const HostArray data = HostArray::Column({1, 2, 3}), bins = HostArray::Column({2});
        const ValueArray* counts = FREQUENCY(data.get(), bins.get());
        if (counts == nullptr || ReadResult(counts).values != std::vector<double>{2, 1}) ChildExit(kNestedCallFailed);
    }
    return 1;
}

TEST(Fork, ChildForkedInsideAMessageBoxFinishesTheCallAndCallsAgain) {
    TARNEX_SKIP_UNDER_ASAN();
    EnsureLoaded();
    ResetTaskTable();
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        const std::vector<ExportCall> calls = CallsOf(5);
        while (!stop) RunCall(calls[2]);
        EXITTARNEX();
    });
    TarnexHost host{};
    host.message_box = ForkingBox;
    tarnex_set_host(&host);
    const HostArray notSquare(2, 3, {1, 2, 3, 4, 5, 6});
    // The fork inside the box is not held up by this call, which is still in flight.
    const ValueArray* result = DIAGONALIZE(notSquare.get());  // "Symmetric matrix must be square"
    if (boxChild == 0) {
        const HostArray data = HostArray::Column({5, 1}), bins = HostArray::Column({3});
        const ValueArray* counts = FREQUENCY(data.get(), bins.get());
        ChildExit(result == nullptr && counts != nullptr && ReadResult(counts).values == std::vector<double>{1, 1}
                  ? kChildFine
                  : kNestedCallFailed);
    }
    tarnex_set_host(nullptr);
    stop = true;
    busy.join();
    EXPECT_EQ(result, nullptr);
    ASSERT_GT(boxChild, 0);
    EXPECT_EQ(WaitForChild(boxChild, std::chrono::seconds(10)), kChildFine);
    ResetTaskTable();
}

}  // namespace
}  // namespace tarnex::testing
