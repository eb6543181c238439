/*
 * Hands work to a single long-lived thread through two auto-reset events: run publishes a pointer
 * and signals start_, loop executes the work and signals done_, and the destructor publishes null
 * to end the loop.
 */
#include "task_thread.h"

namespace tarnex::windows_test {

TaskThread::TaskThread()
    : start_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), done_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, &TaskThread::loop, this, 0, &id_);
}

TaskThread::~TaskThread() {
    work_ = nullptr;  // no work: the loop ends
    SetEvent(start_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(start_);
    CloseHandle(done_);
}

void TaskThread::run(const std::function<void()>& work) {
    // A bare pointer is enough, since run blocks until the work has finished.
    work_ = &work;
    SetEvent(start_);
    WaitForSingleObject(done_, INFINITE);
}

DWORD WINAPI TaskThread::loop(void* self) {
    auto* t = static_cast<TaskThread*>(self);
    for (;;) {
        WaitForSingleObject(t->start_, INFINITE);
        if (t->work_ == nullptr) return 0;
        (*t->work_)();
        SetEvent(t->done_);
    }
}

}  // namespace tarnex::windows_test
