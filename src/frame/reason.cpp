// The reason for a numerical export's null result, kept per task for tarnex_last_reason.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"

namespace tarnex {
namespace {

// The reason of a call whose task held no slot as it ended (most often one
// refused before it was ever registered), kept with the thread that made it.
thread_local bool threadHasReason = false;
thread_local Reason threadReason;

std::int32_t MessageReason(std::uint16_t id) {
    switch (id) {
        case kMessageInvalidTask:
        case kMessageNoActiveTask: return TARNEX_REASON_NO_TASK;
        case kMessageOutOfMemory: return TARNEX_REASON_OUT_OF_MEMORY;
        case kMessageNotSquare: return TARNEX_REASON_NOT_SQUARE;
        default: return TARNEX_REASON_MEMORY_ERROR;
    }
}

void SetReason(Reason& reason, std::int32_t code, const char* text) {
    reason.code = code;
    std::snprintf(reason.text, sizeof reason.text, "%s", text != nullptr ? text : "");
}

}  // namespace

void NumericalCall::endUnderLock() {
    LibraryLockHold hold;
    if (endsTask_) {
        endTask();
    } else if (result_ != nullptr && slot != nullptr && slot->result == result_) {
        slot->hasReason = true;
        slot->reason.code = TARNEX_REASON_NONE;
        slot->reason.text[0] = '\0';
    } else {
        record();
    }
    // The task's other threads may fill its result again.
    if (claimedSlot != nullptr && claimedSlot->caller == this) {
        claimedSlot->caller = nullptr;
        NotifyLibrary();
    }
}

void NumericalCall::record() {
    Reason reason;
    if (result_ != nullptr)
        SetReason(reason, TARNEX_REASON_NONE, "");
    else if (shownMessage >= 0)
        SetReason(reason, MessageReason(static_cast<std::uint16_t>(shownMessage)),
                  FindString(static_cast<std::uint16_t>(shownMessage)));
    else if (refusal.code != TARNEX_REASON_NONE)
        reason = refusal;
    else
        SetReason(reason, TARNEX_REASON_MEMORY_ERROR, "no result, for no reason the library recorded");
    // A zero handle matches a free slot, which is no task's.
    const std::uint16_t task = GetCurrentTask();
    TaskSlot* held = task != 0 ? FindTaskSlot(task) : nullptr;
    if (held != nullptr) {
        held->hasReason = true;
        held->reason = reason;
    } else {
        threadHasReason = true;
        threadReason = reason;
    }
}

void ForgetThreadReason() { threadHasReason = false; }

ValueArray* Refuse(std::int32_t code, const char* format, ...) {
    NumericalCall* call = threadFrame.current;
    if (call == nullptr || call->refusal.code != TARNEX_REASON_NONE) return nullptr;
    call->refusal.code = code;
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(call->refusal.text, sizeof call->refusal.text, format, arguments);
    va_end(arguments);
    return nullptr;
}

}  // namespace tarnex

using namespace tarnex;

extern "C" int32_t tarnex_last_reason(char* text, size_t size) {
    // An array call's reason is the thread's own: no lock for it.
    if (threadFrame.arrayReasonIsLatest) return ArrayReason(text, size);
    ExportGuard guard;
    const std::uint16_t task = GetCurrentTask();
    const TaskSlot* slot = task != 0 ? FindTaskSlot(task) : nullptr;
    static const Reason none{};
    const Reason& reason = slot != nullptr && slot->hasReason ? slot->reason : threadHasReason ? threadReason : none;
    if (text != nullptr && size > 0) {
        const std::size_t length = std::min(std::strlen(reason.text), size - 1);
        std::memcpy(text, reason.text, length);
        text[length] = '\0';
    }
    return reason.code;
}
