// The load sequence, the frame's lock, the gate of the calls and the host-facing set-up calls.
#include <new>

#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"
#include "host/lock.h"

#include "host/platform.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif
#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tarnex {
namespace {

TarnexAllocHook userHook = nullptr;
void* userHookContext = nullptr;

// Maps OptiMem's pool handles to the numbers the C interface uses.
int poolHookTrampoline(void* /*context*/, std::uint16_t pool, std::uint16_t size, int resize) {
    int number = pool == module.returnPool ? 0 : pool == module.scratchPool ? 1 : -1;
    const bool outer = threadFrame.inAllocHook;
    threadFrame.inAllocHook = true;
    const int answer = userHook(userHookContext, number, size, resize);
    threadFrame.inAllocHook = outer;
    return answer;
}

// Every thread's mark ever made, under the lock: a thread that ends leaves its
// mark for the next thread to take. The mark the threads share when no mark
// could be made counts their calls. (Windows has no fork, so no list either.)
[[maybe_unused]] CallMark* callMarks = nullptr;
[[maybe_unused]] CallMark sharedCallMark;

// Whether calls may mark themselves with plain stores: where nothing reads the
// marks (no fork on Windows), or where a fork can make every thread of the
// process pass a full barrier (a private expedited membarrier, registered here
// before any thread can call). Elsewhere, and where the kernel refuses, each
// mark is a locked add and subtract.
bool registerForForkFences() {
#if defined(_WIN32)
    return true;
#elif defined(__linux__) && defined(SYS_membarrier)
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
           (commands & MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) != 0 &&
           syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
    return false;
#endif
}
bool forkFences = registerForForkFences();
// Whether the marks made from now on are plain stores (under the lock).
bool lightMarks = forkFences;

#if !defined(_WIN32)
// Every thread's marks written before now are seen here, and every thread reads
// afterwards what was written before: the other half of the plain-store marks.
void fenceEveryThread() {
#if defined(__linux__) && defined(SYS_membarrier)
    if (forkFences) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}

// Whether any call is in flight (a fork made inside one has stood aside); under the lock.
bool anyCallInFlight() {
    fenceEveryThread();
    for (CallMark* mark = callMarks; mark != nullptr; mark = mark->next)
        if (mark->calls.load(std::memory_order_seq_cst) != 0) return true;
    return sharedCallMark.calls.load(std::memory_order_seq_cst) != 0;
}
#endif

#if !defined(_WIN32)
// Gives the thread's mark back as the thread ends, with no lock: a thread's end
// may come while another thread holds the lock (showing a box) and waits.
struct CallMarkRelease {
    ~CallMarkRelease() {
        if (threadFrame.callMark != &sharedCallMark) threadFrame.callMark->taken.store(false, std::memory_order_release);
        threadFrame.callMark = nullptr;
    }
};
#endif

// The thread whose box is on screen, and how many boxes it shows (one inside
// another's callback), under the lock: every other thread's LockLibrary waits
// while it is set, all but a fork's.
const ThreadFrame* boxThread = nullptr;
int boxNesting = 0;

bool heldByOtherBox() { return boxThread != nullptr && boxThread != &threadFrame; }

// With the lock held: waits, standing aside, while another thread's box is shown.
void waitOutOtherBox() {
    if (!heldByOtherBox()) return;
    const int outer = StandAside();
    do WaitLibraryLock();
    while (heldByOtherBox());
    StandBackIn(outer);
}

// Forks that have ended, under the lock: a call waiting at the gate goes in
// once the fork it found pending has ended, even if another is pending by then,
// so that forks one after the other hold no caller back for ever.
std::uint32_t forksDone = 0;

#if !defined(_WIN32)
// A fork waits for the calls in flight, so that the child gets the table and
// the pools whole, never in the middle of a call; new calls wait meanwhile.
// There only the forking thread lives on, and so only its task, with its
// result, stays registered. A fork made inside a call (from a message box's
// callback) does not wait for that call: the thread stands aside while it
// waits, and gives up the lock so that the other calls in flight can end. Nor
// does a fork wait for a box another thread shows: it takes the lock past the
// box's hold, and the calls that box holds stand aside.
std::uint16_t forkingTask = 0;
thread_local int forkOuterAside = 0;

void prepareFork() {
    AcquireLibraryLock();
    CallGate::forksPending.fetch_add(1, std::memory_order_seq_cst);
    forkOuterAside = StandAside();  // another fork may be waiting for this call
    while (anyCallInFlight()) WaitLibraryLock();
    forkingTask = 0;
    for (const TaskSlot& slot : module.taskTable)
        if (slot.task != 0) {
            forkingTask = GetCurrentTask();
            break;
        }
    PlatformPrepareFork();
}

void parentAfterFork() {
    PlatformParentAfterFork();
    StandBackIn(forkOuterAside);
    ++forksDone;
    CallGate::forksPending.fetch_sub(1, std::memory_order_seq_cst);
    NotifyLibrary();
    ReleaseLibraryLock();
}

void childAfterFork() {
    PlatformChildAfterFork();
    KeepOnlyTaskSlot(forkingTask);
    // The other threads are gone, and their calls with them: a call that stood
    // aside (in its box, or held by one) no longer holds the task's turn.
    const NumericalCall* own = threadFrame.current != nullptr ? threadFrame.current->outermost() : nullptr;
    for (TaskSlot& slot : module.taskTable)
        if (slot.caller != own) slot.caller = nullptr;
    for (CallMark* mark = callMarks; mark != nullptr; mark = mark->next)
        if (mark != threadFrame.callMark) {
            mark->calls.store(0, std::memory_order_relaxed);
            mark->taken.store(false, std::memory_order_relaxed);
        }
    StandBackIn(forkOuterAside);
    // A new process registers afresh for the barrier the marks rely on.
    forkFences = forkFences && registerForForkFences();
    lightMarks = lightMarks && forkFences;
    if (threadFrame.callMark != nullptr) threadFrame.callMark->light = threadFrame.callMark->light && forkFences;
    CallGate::forksPending.store(0, std::memory_order_relaxed);
    forksDone = 0;
    // A box shown by another thread went with it, and its hold; the forking thread's own stays.
    CallGate::boxesShown.store(threadFrame.boxesShown, std::memory_order_relaxed);
    if (boxThread != &threadFrame) {
        boxThread = nullptr;
        boxNesting = 0;
    }
    RenewLibraryLockInChild();
}

// A thread that ends is a task that has ended, when each thread is its own
// task: its slot and its result go back, so that threads which end without
// EXITTARNEX do not fill the table. Under a host's task identity a task may
// outlive any thread, and its slot stays.
void releaseEndedThreadTask(std::uint16_t task) {
    LockLibrary();
    if (!HostGivesTasks()) ReleaseTaskSlot(task);
    UnlockLibrary();
}

// Registered as the library is mapped, before any thread of the host can call it.
[[maybe_unused]] const int forkHandlers = pthread_atfork(prepareFork, parentAfterFork, childAfterFork);
[[maybe_unused]] const bool threadEndHandled = (SetPlatformThreadEndHandler(releaseEndedThreadTask), true);
#endif

}  // namespace

std::atomic<int> CallGate::forksPending{0};
std::atomic<int> CallGate::boxesShown{0};
std::atomic<bool> CallGate::loaded{false};

void EnsureLoaded() {
    RunLoadOnce(RunLoadSequence);
    CallGate::loaded.store(true, std::memory_order_release);
}
void LockLibrary() {
    AcquireLibraryLock();
    waitOutOtherBox();
}
void UnlockLibrary() { ReleaseLibraryLock(); }
void WaitForLibrary() {
    WaitLibraryLock();
    waitOutOtherBox();
}
void NotifyLibrary() { NotifyLibraryLock(); }

int StandAside() {
    ThreadFrame& thread = threadFrame;
    const int outer = thread.asideDepth;
    if (thread.callDepth > outer && thread.callMark != nullptr) {
        thread.callMark->calls.fetch_sub(1, std::memory_order_seq_cst);
        thread.asideDepth = thread.callDepth;
        NotifyLibrary();  // a fork may be waiting for this call
    }
    return outer;
}

void StandBackIn(int outerAside) {
    ThreadFrame& thread = threadFrame;
    if (thread.asideDepth == outerAside) return;
    // Under the lock: a fork reading the marks sees this call in flight again, and waits for it.
    thread.callMark->calls.fetch_add(1, std::memory_order_seq_cst);
    thread.asideDepth = outerAside;
}

BoxShown OpenBox() {
    boxThread = &threadFrame;
    ++boxNesting;
    const int outer = StandAside();
    return BoxShown{GiveUpLibraryLock(), outer};
}

void CloseBox(const BoxShown& box) {
    TakeLibraryLockBack(box.lockDepth);
    StandBackIn(box.outerAside);
    if (--boxNesting == 0) boxThread = nullptr;
    NotifyLibrary();  // the calls the box held
}

#if defined(_WIN32)
// No fork reads the marks: each thread's own, in its thread-local storage, which
// needs nothing done as the thread ends (that comes under the loader's lock).
constinit thread_local CallMark threadMark;

CallMark* MarkThread() {
    threadMark.light = true;
    threadFrame.callMark = &threadMark;
    return threadFrame.callMark;
}
#else
CallMark* MarkThread() {
    {
        LibraryLockHold hold;
        CallMark* mark = callMarks;
        while (mark != nullptr && mark->taken.load(std::memory_order_acquire)) mark = mark->next;
        if (mark == nullptr) {
            mark = new (std::nothrow) CallMark;
            if (mark != nullptr) {
                mark->next = callMarks;
                callMarks = mark;
            } else {
                mark = &sharedCallMark;
            }
        }
        mark->taken.store(true, std::memory_order_relaxed);
        mark->light = lightMarks && mark != &sharedCallMark;
        threadFrame.callMark = mark;
    }
    // Made once the lock is given back: its destructor gives the mark back as the thread ends.
    static thread_local CallMarkRelease release;
    (void)&release;
    return threadFrame.callMark;
}
#endif

void EnterCallSlowly() {
    if (!CallGate::loaded.load(std::memory_order_acquire)) EnsureLoaded();
    // A box shown: the lock, which the box holds, is the wait.
    LibraryLockHold hold;
    if (CallGate::forksPending.load(std::memory_order_seq_cst) == 0) return;
    // Stand aside for the fork, which may be waiting for this very call.
    const int outer = StandAside();
    const std::uint32_t seen = forksDone;
    while (CallGate::forksPending.load(std::memory_order_seq_cst) != 0 && forksDone == seen) WaitForLibrary();
    StandBackIn(outer);
}

void MarkCallsLightly(bool light) {
    LibraryLockHold hold;
    lightMarks = light && forkFences;
}

void WaitStandingAside() {
    const int outer = StandAside();
    WaitForLibrary();
    StandBackIn(outer);
}

void NotifyForkOfCallEnd() {
    LibraryLockHold hold;
    NotifyLibrary();
}

ExportGuard::ExportGuard() {
    EnterCall(threadFrame);
    LockLibrary();
}

ExportGuard::~ExportGuard() {
    UnlockLibrary();
    LeaveCall(threadFrame);
}

}  // namespace tarnex

using namespace tarnex;

extern "C" {

void tarnex_set_host(const TarnexHost* host) {
    // No load here: a host installed before the first call sees the load itself
    // (on Linux; Windows has run it when it loaded the DLL).
    LibraryLockHold hold;
    SetHost(host);
    // The task identity may have changed: every thread looks its slot up again.
    slotChanges.fetch_add(1, std::memory_order_release);
}

void tarnex_set_alloc_hook(TarnexAllocHook hook, void* context) {
    LibraryLockHold hold;
    userHook = hook;
    userHookContext = hook != nullptr ? context : nullptr;
    PoolSetHook(hook != nullptr ? poolHookTrampoline : nullptr, nullptr);
}

uint32_t tarnex_pool_block_count(int pool) {
    ExportGuard guard;
    if (pool == 0) return PoolBlockCount(module.returnPool);
    if (pool == 1) return PoolBlockCount(module.scratchPool);
    return 0;
}

#if defined(_WIN32)
// Windows loads the DLL once for the process and runs the load sequence here,
// before any thread can call an export. A thread's end gives its task handle
// back. At unload, as WEP, the library frees nothing of its own.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        AttachPlatformProcess(instance);
        EnsureLoaded();
    } else if (reason == DLL_THREAD_DETACH) {
        DetachPlatformThread();
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        DetachPlatformProcess();  // FreeLibrary, not the end of the process
    }
    return TRUE;
}
#endif

}  // extern "C"
