// The frame's vocabulary for the exports: the ValueArray record, the calling
// task's result array, work blocks, messages and the export guard. Numerical
// routines never include this; only the exports do.
#ifndef TARNEX_FRAME_FRAME_H
#define TARNEX_FRAME_FRAME_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>

#include "common/doubles.h"
#include "frame/arrays.h"
#include "optimem/optimem.h"
#include "resources/strings.h"
#include "tarnex.h"

namespace tarnex {

// The largest number of values a ValueArray can hold.
constexpr std::uint32_t kMaxValues = TARNEX_MAX_VALUES;

// A ValueArray's header and values, read from the record.
struct ArrayView {
    std::uint16_t rows;
    std::uint16_t columns;
    Doubles values;

    // Values the record holds: rows x columns, never more.
    std::uint32_t count() const { return std::uint32_t{rows} * columns; }
    // The larger of the two counts: the length of a series given as one row or one column.
    std::uint16_t longerSide() const { return rows > columns ? rows : columns; }
};

// Reads the header of a host's record (which must hold at least the 4-byte header).
inline ArrayView ViewArray(const ValueArray* array) {
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<ValueArray*>(array));
    return ArrayView{tarnex_record_rows(array), tarnex_record_columns(array), Doubles(bytes + TARNEX_RECORD_HEADER_BYTES)};
}

// The calling task's result array of rows x columns, header set and every value
// 0.0, registering the task if need be. Null when the task gets no slot
// (messages 0 and 4), when the pool refuses (no message), or when the shape
// holds more than kMaxValues values (no message; the task keeps the block it had).
// An export that writes every one of the first `written` values itself passes
// their count, and only the values after them are zeroed: for a full record of
// a filter the zeroing was a sixth of the call.
ValueArray* AllocResultArray(std::uint32_t rows, std::uint32_t columns, std::uint32_t written = 0);

// A ScratchPool block of size bytes; null after message 1 ("Out of memory").
void* ScratchAlloc(std::uint16_t size);
// A ScratchPool block of size bytes, or null without a message: for work a
// caller can do without (a fast path with a fallback that needs no memory).
void* ScratchAllocSilently(std::uint16_t size);
// Gives a ScratchPool block back; message 2 ("Memory error") when the pool refuses.
void ScratchFree(void* block);
// Gives a row table back (PoolFree), with no message.
void FreeRowTable(void* block);

// One ScratchPool block held for an export's run and given back as it goes out
// of scope, so blocks declared one after the other go back in reverse. The
// order of the take calls is the export's allocation sequence, which hosts
// (and the out-of-memory tests) see.
class ScratchBlock {
public:
    ScratchBlock() = default;
    ~ScratchBlock() {
        if (block_ != nullptr) release();
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;

    // ScratchAlloc: false after "Out of memory". Inline, as the release: an
    // export's blocks are most of a short call's own cost.
    bool take(std::uint16_t size) {
        block_ = ScratchAlloc(size);
        return block_ != nullptr;
    }
    // take for count doubles; the caller keeps count * 8 within 16 bits.
    bool takeDoubles(std::uint32_t count) { return take(static_cast<std::uint16_t>(count * 8)); }
    // ScratchAllocSilently: false without a message.
    bool takeSilently(std::uint16_t size);
    // Holds a block made elsewhere (a row table), given back with PoolFree and no message.
    bool adopt(void* block);

    explicit operator bool() const { return block_ != nullptr; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(block_);
    }
    template <typename T>
    std::span<T> span(std::size_t count) const {
        return {as<T>(), block_ != nullptr ? count : 0};
    }

private:
    void release() {
        if (adopted_)
            FreeRowTable(block_);
        else
            ScratchFree(block_);
    }

    void* block_ = nullptr;
    bool adopted_ = false;
};

// A ScratchPool table of count row views into a row-major matrix of stride
// doubles per row: entry i addresses base + i * stride. The caller frees it
// (with PoolFree). Null after message 1 shown twice.
Doubles* MakeRowTable(Doubles base, std::uint16_t count, std::uint16_t stride);

// Beeps and shows string id in a box captioned "TARNEX.DLL". Returns 1 when the
// user answered Retry, else 0 (also when there is no such string and no box).
std::int16_t ReportError(std::uint16_t id);

// The calls in flight, which a fork waits for. Each thread counts once, from
// its outermost call's start to its end (calls made from a message box or the
// allocation hook come inside one), on a mark of its own: a cache line that no
// other thread writes, so that threads calling at once do not pass one line
// back and forth. While a fork is pending, new outermost calls wait at the
// start (load.cpp). While a message box is shown new calls wait at the start
// too, and calls in flight take the lock for what they would otherwise do
// without it, so that they wait as well. A call showing a box, and a call
// waiting for another thread's box, stands aside: it waits where the table and
// the pools are whole, so a fork need not wait for it.
struct alignas(64) CallMark {
    std::atomic<int> calls{0};  // 0 or 1; more only on the mark threads share when no mark could be made
    CallMark* next = nullptr;
    std::atomic<bool> taken{true};  // given back, with no lock, as its thread ends
    // The thread's own mark, and a fork makes every thread's writes seen before
    // it reads the marks: set and cleared with plain stores, no locked
    // instruction (which was some 7 ns of a short call's 17).
    bool light = false;
};
struct CallGate {
    static std::atomic<int> forksPending;
    static std::atomic<int> boxesShown;
    static std::atomic<bool> loaded;
};
// The thread's first call: a mark for it, a free one or a new one.
CallMark* MarkThread();
// The start's slow half: the load on first use, and the wait while a fork is
// pending or a box is shown.
void EnterCallSlowly();
// Wakes a pending fork once the last call in flight has ended.
void NotifyForkOfCallEnd();

// thread: the calling thread's threadFrame, looked up once by the caller.
inline void EnterCall(ThreadFrame& thread) {
    if (thread.callDepth++ > thread.asideDepth) return;
    CallMark* mark = thread.callMark != nullptr ? thread.callMark : MarkThread();
    if (mark->light) {
        mark->calls.store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        mark->calls.fetch_add(1, std::memory_order_seq_cst);
    }
    if (CallGate::forksPending.load(std::memory_order_seq_cst) != 0 ||
        CallGate::boxesShown.load(std::memory_order_relaxed) != 0 || !CallGate::loaded.load(std::memory_order_acquire))
        EnterCallSlowly();
}

inline void LeaveCall(ThreadFrame& thread) {
    if (--thread.callDepth > thread.asideDepth) return;
    CallMark* mark = thread.callMark;
    if (mark->light) {
        mark->calls.store(0, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        mark->calls.fetch_sub(1, std::memory_order_seq_cst);
    }
    if (CallGate::forksPending.load(std::memory_order_seq_cst) != 0) NotifyForkOfCallEnd();
}

// Held by the frame's own exports (INITTARNEX, EXITTARNEX, ...) for their whole
// run: a call through the gate, under the frame's lock. Recursive, so that a
// host whose message box calls back into the library on the same thread does
// not deadlock.
class ExportGuard {
public:
    ExportGuard();
    ~ExportGuard();
    ExportGuard(const ExportGuard&) = delete;
    ExportGuard& operator=(const ExportGuard&) = delete;
};

// The reason for a null result as tarnex_last_reason gives it.
constexpr int kReasonTextSize = 128;
struct Reason {
    std::int32_t code;
    char text[kReasonTextSize];
};

class NumericalCall;
struct TaskSlot {
    std::uint16_t task;    // 0: the slot is free
    ValueArray* result;    // the task's result array in ReturnPool, or null
    bool hasReason;        // the task's last numerical call ran while it held the slot
    Reason reason;
    std::uint16_t resultSize;    // the result block's bytes
    const NumericalCall* caller;  // under a host's tasks: the outermost call filling the result, or null
};

// The guard of a numerical export, which also keeps the call's reason for
// tarnex_last_reason: none when the export returns a record through finish,
// else the first message shown during the call, else the first Refuse. The
// reason goes to the task's slot, or to the thread when the task holds none,
// as the call ends. A call made from inside a message box has its own.
class NumericalCall {
public:
    // threadFrame.current: where ReportError, Refuse and AllocResultArray write; null outside numerical calls.
    NumericalCall() : thread_(threadFrame), outer_(thread_.current) {
        EnterCall(thread_);
        thread_.arrayReasonIsLatest = false;
        refusal.code = TARNEX_REASON_NONE;
        thread_.current = this;
    }
    ~NumericalCall() {
        thread_.current = outer_;
        // A record from the thread's own task's slot, which still holds it unless
        // a call made from a message box ended the task: only this thread touches
        // that slot's reason, so nothing to lock, look up or copy.
        if (!endsTask_ && slotIsOwn && result_ != nullptr && slot != nullptr && slot->result == result_ &&
            CallGate::boxesShown.load(std::memory_order_relaxed) == 0) {
            slot->hasReason = true;
            slot->reason.code = TARNEX_REASON_NONE;
            slot->reason.text[0] = '\0';
        } else {
            endUnderLock();
        }
        LeaveCall(thread_);
    }
    NumericalCall(const NumericalCall&) = delete;
    NumericalCall& operator=(const NumericalCall&) = delete;

    // The export's result, returned as it is; a record clears the reason.
    ValueArray* finish(ValueArray* result) {
        if (endsTask_) return nullptr;
        result_ = result;
        return result;
    }

    // EXITTARNEX called back from inside a numerical call (a message box, the
    // allocation hook): the outermost call still fills the task's result and
    // holds work blocks, so the task ends as that call ends, which gives no
    // result. Returns the number of tasks that then stay registered.
    static std::int16_t EndTaskAfterCall(std::uint16_t task);

    // The thread's outermost numerical call in progress (this one when it is).
    NumericalCall* outermost() {
        NumericalCall* call = this;
        while (call->outer_ != nullptr) call = call->outer_;
        return call;
    }

    std::int32_t shownMessage = -1;
    Reason refusal;           // its text is set only with a code
    TaskSlot* slot = nullptr;  // the slot AllocResultArray gave the result from
    bool slotIsOwn = false;     // slot is the calling thread's own task's (each thread its own task)
    TaskSlot* claimedSlot = nullptr;  // outermost call, a host's tasks: the slot it holds for its task

private:
    // The end of a call that has the table to touch, under the frame's lock: the
    // reason, the task's end, the task's slot given up for its other threads.
    void endUnderLock();
    // Leaves the reason with the task's slot, or with the thread when it holds none.
    void record();
    // EXITTARNEX's release and pool check, for the task that asked during the call.
    void endTask();

    ThreadFrame& thread_;  // the calling thread's, looked up once (each look-up costs in the shared library)
    NumericalCall* outer_ = nullptr;
    ValueArray* result_ = nullptr;
    bool endsTask_ = false;
    std::uint16_t endingTask_ = 0;
};

// Gives the current numerical call the reason (a printf format) unless it has
// one, and returns null for the export to return.
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
ValueArray* Refuse(std::int32_t code, const char* format, ...);

}  // namespace tarnex

#endif
