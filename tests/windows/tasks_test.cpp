// Task handles on Windows: each thread is a task with its own result array;
// the 31st task is refused with message 0 in a real box; a thread's handle goes
// back when the thread ends, and the next thread takes over its slot; threads
// that call at the same time each keep their own result.
#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "check.h"
#include "library.h"
#include "sections.h"
#include "task_thread.h"

namespace tarnex::windows_test {
namespace {

using testing::HostArray;
using testing::ReadResult;

constexpr int kTaskSlots = 30;
const char kInvalidTask[] = "Invalid task. Cannot initiate TARNEX";
const char kNoActiveTask[] = "Unable to find active task. Call InitTarnex!";

void checkResultPerThread(const Library& lib, BoxWatcher& watcher) {
    const HostArray bins = HostArray::Column({2, 4});
    const HostArray low = HostArray::Column({1, 1, 1}), high = HostArray::Column({5, 5});
    TaskThread a, b;
    ValueArray* first = a.call([&] { return lib.FREQUENCY(low.get(), bins.get()); });
    ValueArray* second = b.call([&] { return lib.FREQUENCY(high.get(), bins.get()); });
    Check(first != nullptr && second != nullptr && first != second, "two threads get a result array each");
    if (first != nullptr) Check(ReadResult(first).values == std::vector<double>{3, 0, 0}, "the first thread's result stays");
    a.call([&] { return lib.FREQUENCY(high.get(), bins.get()); });
    Check(lib.tarnex_pool_block_count(0) == 2, "a thread's next call resizes its one block");
    Check(a.call([&] { return lib.EXITTARNEX(); }) == 1, "EXITTARNEX of one thread leaves the other registered");
    Check(b.call([&] { return lib.EXITTARNEX(); }) == 0, "EXITTARNEX of the last thread returns 0");
    Check(watcher.take().empty(), "no box for calls that succeed");
}

// Threads that call at the same time, as a spreadsheet recalculating on
// several threads: each reads its own result after every call.
struct Recalculation {
    const Library* lib;
    int index;
    int wrong = 0;
};

DWORD WINAPI recalculate(void* parameter) {
    auto* r = static_cast<Recalculation*>(parameter);
    const HostArray bins = HostArray::Column({0.5, 1.5});
    for (int call = 0; call < 300; ++call) {
        // index + 1 ones and call % 5 twos: counts 0, index + 1, call % 5.
        std::vector<double> data(static_cast<std::size_t>(r->index + 1), 1.0);
        data.insert(data.end(), static_cast<std::size_t>(call % 5), 2.0);
        const HostArray column = HostArray::Column(data);
        ValueArray* result = r->lib->FREQUENCY(column.get(), bins.get());
        std::vector<double> expected{0, double(r->index + 1), double(call % 5)};
        if (result == nullptr || ReadResult(result).values != expected) ++r->wrong;
    }
    if (r->lib->EXITTARNEX() < 0) ++r->wrong;
    return 0;
}

void checkThreadsAtOnce(const Library& lib, BoxWatcher& watcher) {
    constexpr int kThreads = 6;
    Recalculation work[kThreads];
    HANDLE threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        work[i].lib = &lib;
        work[i].index = i;
        threads[i] = CreateThread(nullptr, 0, recalculate, &work[i], 0, nullptr);
    }
    WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);
    int wrong = 0;
    for (int i = 0; i < kThreads; ++i) {
        CloseHandle(threads[i]);
        wrong += work[i].wrong;
    }
    Check(wrong == 0, std::to_string(kThreads) + " threads calling at once each get their own counts: " +
                          std::to_string(wrong) + " wrong");
    Check(lib.tarnex_pool_block_count(0) == 0 && lib.tarnex_pool_block_count(1) == 0 && watcher.take().empty(),
          "and leave no block and no box");
}

void checkFullTable(const Library& lib, BoxWatcher& watcher) {
    std::vector<std::unique_ptr<TaskThread>> tasks;
    bool registered = true;
    for (int i = 0; i < kTaskSlots; ++i) {
        tasks.push_back(std::make_unique<TaskThread>());
        registered = tasks.back()->call([&] { return lib.INITTARNEX(); }) == 1 && registered;
    }
    Check(registered && watcher.take().empty(), "30 threads register as 30 tasks");

    const HostArray data = HostArray::Column({1, 2, 3}), bins = HostArray::Column({2});
    {
        TaskThread refused;
        refused.call([] { return MakeTaskWindow(); });
        Check(refused.call([&] { return lib.INITTARNEX(); }) == 0, "INITTARNEX of the 31st task returns 0");
        CheckBoxes("the 31st task", watcher.take(), {kInvalidTask}, refused.id());
        Check(refused.call([&] { return lib.FREQUENCY(data.get(), bins.get()); }) == nullptr,
              "FREQUENCY of the 31st task returns null");
        CheckBoxes("FREQUENCY of the 31st task", watcher.take(), {kInvalidTask, kNoActiveTask}, refused.id());
    }

    // Handles go back most recent first: the next thread gets the handle of
    // the registered thread that just ended, and with it its slot.
    tasks.front().reset();
    {
        TaskThread successor;
        Check(successor.call([&] { return lib.INITTARNEX(); }) == 1 && watcher.take().empty(),
              "a thread that starts after a registered one ended takes over its slot");
        Check(successor.call([&] { return lib.EXITTARNEX(); }) == kTaskSlots - 1, "EXITTARNEX frees that slot");
    }
    {
        TaskThread late;
        Check(late.call([&] { return lib.INITTARNEX(); }) == 1 && watcher.take().empty(),
              "the 31st task registers once a slot is free");
        Check(late.call([&] { return lib.EXITTARNEX(); }) == kTaskSlots - 1, "and frees it again");
    }
    bool counted = true;
    for (int i = 1; i < kTaskSlots; ++i)
        counted = tasks[i]->call([&] { return lib.EXITTARNEX(); }) == kTaskSlots - 1 - i && counted;
    Check(counted && watcher.take().empty(), "EXITTARNEX counts the tasks still registered down to 0");
}

}  // namespace

void RunTaskTests() {
    const Library& lib = Tarnex();
    BoxWatcher watcher;
    checkResultPerThread(lib, watcher);
    checkThreadsAtOnce(lib, watcher);
    checkFullTable(lib, watcher);
}

}  // namespace tarnex::windows_test
