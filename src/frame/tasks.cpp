// The task table and the lifecycle exports: LIBMAIN, WEP, INITTARNEX, EXITTARNEX.
#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"

namespace tarnex {

ModuleState module{};
std::atomic<std::uint32_t> slotChanges{0};

namespace {

// LIBMAIN's steps. The table and the pools are set up only by the load
// sequence: a host that calls LIBMAIN again on a live library would otherwise
// orphan every task's result array and both pools.
std::int16_t runLibMain(std::uint16_t instance, std::uint16_t heapSize) {
    if (heapSize > 0) UnlockSegment(-1);
    if (!module.loaded) {
        for (TaskSlot& slot : module.taskTable) slot = EmptySlot(0);
        CreatePools();
        module.loaded = true;
    }
    module.instance = instance;
    return 1;
}

}  // namespace

void RunLoadSequence() {
    // The local heap and the floating-point set-up of the start-up code have
    // nothing to do here: C++ provides both. The heap is declared as 10000 bytes.
    constexpr std::uint16_t kLocalHeapSize = 10000;
    runLibMain(1, kLocalHeapSize);
}

TaskSlot* FindTaskSlot(std::uint16_t task) {
    for (TaskSlot& slot : module.taskTable)
        if (slot.task == task) return &slot;
    return nullptr;
}

TaskSlot* FindOrAddTaskSlot(std::uint16_t task) {
    // A zero handle would "register" into a free slot and leave it looking free.
    TaskSlot* slot = task != 0 ? FindTaskSlot(task) : nullptr;
    if (slot != nullptr) return slot;
    slot = task != 0 ? FindTaskSlot(0) : nullptr;
    if (slot == nullptr) {
        ReportError(kMessageInvalidTask);
        return nullptr;
    }
    *slot = EmptySlot(task);
    return slot;
}

TaskSlot* ClaimTaskSlot() {
    NumericalCall* call = threadFrame.current;
    const bool shared = HostGivesTasks() && call != nullptr;
    for (;;) {
        TaskSlot* slot = FindOrAddTaskSlot(GetCurrentTask());
        if (slot == nullptr || !shared) return slot;
        NumericalCall* outermost = call->outermost();
        if (slot->caller == nullptr || slot->caller == outermost) {
            slot->caller = outermost;
            outermost->claimedSlot = slot;
            return slot;
        }
        // The task's calls stay one after the other: wait for the other thread's to
        // end. Meanwhile this call holds nothing of the table or of ReturnPool.
        WaitStandingAside();
    }
}

namespace {

void emptySlot(TaskSlot& slot) {
    if (slot.result != nullptr) PoolFree(slot.result);
    const bool claimed = slot.caller != nullptr;
    slot = EmptySlot(0);
    slotChanges.fetch_add(1, std::memory_order_release);
    if (claimed) NotifyLibrary();
}

}  // namespace

std::int16_t ReleaseTaskSlot(std::uint16_t task) {
    TaskSlot* slot = task != 0 ? FindTaskSlot(task) : nullptr;
    if (slot == nullptr) return 0;
    emptySlot(*slot);
    return 1;
}

void KeepOnlyTaskSlot(std::uint16_t task) {
    for (TaskSlot& slot : module.taskTable) {
        if (task != 0 && slot.task == task) continue;
        emptySlot(slot);
    }
}

void ResetTaskTable() { KeepOnlyTaskSlot(0); }

std::int16_t NumericalCall::EndTaskAfterCall(std::uint16_t task) {
    NumericalCall* outermost = threadFrame.current->outermost();
    if (!outermost->endsTask_) {
        outermost->endsTask_ = true;
        outermost->endingTask_ = task;
    }
    std::int16_t staying = 0;
    for (const TaskSlot& slot : module.taskTable)
        if (slot.task != 0 && slot.task != task) ++staying;
    return staying;
}

void NumericalCall::endTask() {
    ReleaseTaskSlot(endingTask_);
    ForgetThreadReason();
    CheckPools();
}

}  // namespace tarnex

using namespace tarnex;

extern "C" {

int16_t TARNEX_CALL LIBMAIN(uint16_t instance, uint16_t /*data_segment*/, uint16_t heap_size,
                            const char* /*command_line*/) {
    ExportGuard guard;
    return runLibMain(instance, heap_size);
}

int16_t TARNEX_CALL WEP(int16_t /*exit_code*/) { return 0; }

int16_t TARNEX_CALL INITTARNEX(void) {
    ExportGuard guard;
    return FindOrAddTaskSlot(GetCurrentTask()) != nullptr ? 1 : 0;
}

int16_t TARNEX_CALL EXITTARNEX(void) {
    ExportGuard guard;
    if (threadFrame.current != nullptr) return NumericalCall::EndTaskAfterCall(GetCurrentTask());
    ReleaseTaskSlot(GetCurrentTask());
    ForgetThreadReason();
    return CheckPools();
}

}  // extern "C"
