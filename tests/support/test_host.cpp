/*
 * Connects the library's host callbacks and allocation hook to a TestHost object. The constructor
 * registers static functions with this as their context, and each casts the context back to record
 * the call or look up the scripted answer. The registration is global to the library, so one
 * TestHost should live at a time.
 */
#include "support/test_host.h"

#include <atomic>

#include "frame/state.h"
#include "host/host.h"

namespace tarnex::testing {

TestHost::TestHost() {
    EnsureLoaded();
    ResetTaskTable();
    ForgetThreadReason();  // a test run in the same process as another starts without its reason
    TarnexHost host{};
    host.context = this;
    host.current_task = &TestHost::currentTask;
    host.unlock_segment = &TestHost::unlockSegment;
    host.message_beep = &TestHost::messageBeep;
    host.message_box = &TestHost::messageBox;
    tarnex_set_host(&host);
    tarnex_set_alloc_hook(&TestHost::allocHook, this);
}

// Unhooks before the members go, so the final reset of the task table is neither recorded nor
// refused.
TestHost::~TestHost() {
    tarnex_set_alloc_hook(nullptr, nullptr);
    tarnex_set_host(nullptr);
    ResetTaskTable();
}

std::vector<std::string> TestHost::texts() const {
    std::vector<std::string> out;
    for (const Box& box : boxes) out.push_back(box.text);
    return out;
}

// Forgets what was recorded; the task, the scripted answers, the refusals and the allocation count
// stay.
void TestHost::clear() {
    boxes.clear();
    events.clear();
    unlocks.clear();
    beeps = 0;
}

void TestHost::refuseWhere(std::function<bool(int, std::uint16_t, int)> refuse) {
    refuse_ = std::move(refuse);
    failAt_ = 0;
}

void TestHost::allowAll() {
    refuse_ = nullptr;
    failAt_ = 0;
}

std::uint16_t TestHost::currentTask(void* context) {
    auto* self = static_cast<TestHost*>(context);
    if (self->task != 0) return self->task;
    // Otherwise each thread is its own task, as with the default host.
    static std::atomic<std::uint16_t> next{1000};
    // Runs once per thread: the first to ask gets 1000, the next 1001.
    thread_local std::uint16_t own = next++;
    return own;
}

void TestHost::unlockSegment(void* context, std::int16_t segment) {
    auto* self = static_cast<TestHost*>(context);
    self->unlocks.push_back(segment);
    self->events.push_back("unlock");
}

void TestHost::messageBeep(void* context, std::uint16_t /*type*/) {
    auto* self = static_cast<TestHost*>(context);
    ++self->beeps;
    self->events.push_back("beep");
}

std::int16_t TestHost::messageBox(void* context, const char* text, const char* caption, std::uint16_t style) {
    auto* self = static_cast<TestHost*>(context);
    self->boxes.push_back({text, caption, style});
    self->events.push_back("box");
    // Runs after the box is recorded and before its answer is taken, so it can still queue that
    // answer.
    if (self->whileBoxShows) self->whileBoxShows();
    if (self->boxAnswers.empty()) return 1;
    std::int16_t answer = self->boxAnswers.front();
    self->boxAnswers.pop_front();
    return answer;
}

int TestHost::allocHook(void* context, int pool, std::uint16_t size, int resize) {
    auto* self = static_cast<TestHost*>(context);
    // Counted before the decision, so refused requests are included.
    ++self->seen_;
    if (self->failAt_ != 0 && self->seen_ == self->failAt_) return 0;
    if (self->refuse_ && self->refuse_(pool, size, resize)) return 0;
    return 1;
}

}  // namespace tarnex::testing
