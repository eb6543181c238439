// A thread that stands for one calling task: it runs what it is given, one
// piece at a time, and keeps its task handle until it ends.
#ifndef TARNEX_TESTS_WINDOWS_TASK_THREAD_H
#define TARNEX_TESTS_WINDOWS_TASK_THREAD_H

#include <windows.h>

#include <functional>

namespace tarnex::windows_test {

class TaskThread {
public:
    TaskThread();
    // Ends the thread (without EXITTARNEX) and waits until it has gone.
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Runs work on this thread and returns its answer.
    template <typename Work>
    auto call(Work work) {
        decltype(work()) answer{};
        run([&] { answer = work(); });
        return answer;
    }
    DWORD id() const { return id_; }

private:
    void run(const std::function<void()>& work);
    static DWORD WINAPI loop(void* self);

    HANDLE thread_ = nullptr;
    HANDLE start_ = nullptr;
    HANDLE done_ = nullptr;
    DWORD id_ = 0;
    const std::function<void()>* work_ = nullptr;
};

}  // namespace tarnex::windows_test

#endif
