#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"

namespace tarnex {

std::int16_t ReportError(std::uint16_t id) {
    constexpr std::uint16_t kTaskModalStop = 0x2010;    // MB_TASKMODAL | MB_ICONHAND | MB_OK
    constexpr std::uint16_t kSystemModalStop = 0x1010;  // MB_SYSTEMMODAL | MB_ICONHAND | MB_OK
    constexpr std::int16_t kIdRetry = 4;

    NumericalCall* call = threadFrame.current;
    if (call != nullptr && call->shownMessage < 0) call->shownMessage = id;
    // The box holds other threads' frame operations while it is shown, as one box
    // at a time always held every other caller (OpenBox); a callback of the box on
    // this thread takes the lock again.
    LibraryLockHold hold;
    MessageBeep(0);
    if (LoadString(module.instance, id, module.messageBuffer, kMessageBufferSize) <= 0) return 0;
    CallGate::boxesShown.fetch_add(1, std::memory_order_relaxed);
    ++threadFrame.boxesShown;
    const BoxShown box = OpenBox();
    std::int16_t answer = MessageBox(module.messageBuffer, TARNEX_MESSAGE_CAPTION, kTaskModalStop);
    // No task-modal box could be made: one system-modal attempt.
    if (answer == 0) answer = MessageBox(module.messageBuffer, TARNEX_MESSAGE_CAPTION, kSystemModalStop);
    CloseBox(box);
    --threadFrame.boxesShown;
    CallGate::boxesShown.fetch_sub(1, std::memory_order_relaxed);
    return answer == kIdRetry ? 1 : 0;
}

}  // namespace tarnex
