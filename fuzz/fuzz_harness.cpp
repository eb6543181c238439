/*
 * Drives an export through a fixed sequence of calls and aborts the process at the first broken
 * rule. RunTarget registers the task, and callOnce turns each call into an Outcome that owns
 * copies of the result, messages and inputs, so later calls cannot change what is compared.
 * checkNormal judges an Outcome against the Target, while checkRefused judges it against the first
 * normal Outcome. The message and allocation hooks report through variables of the unnamed
 * namespace, which callOnce resets before each call.
 */
#include "fuzz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnex::fuzz {

const char* const kOutOfMemory = "Out of memory";
const char* const kNotSquare = "Symmetric matrix must be square";

namespace {

// The host: message boxes are recorded, not printed; allocation number
// refuseAt (1-based, counted per call) is refused.
std::vector<std::string> shown;
int allocationsSeen = 0;
// 0 refuses nothing: the hook counts before it compares, so the first allocation is already number
// 1.
int refuseAt = 0;

std::int16_t recordBox(void*, const char* text, const char*, std::uint16_t) {
    shown.emplace_back(text);
    return 1;  // IDOK
}

int countAllocation(void*, int, std::uint16_t, int) {
    ++allocationsSeen;
    return allocationsSeen == refuseAt ? 0 : 1;
}

// The static initializer runs once per process, however many inputs follow. The host struct can be
// local because tarnex_set_host copies it, and its null members take the defaults.
void installHostOnce() {
    static const bool installed = [] {
        TarnexHost host{};
        host.message_box = &recordBox;
        tarnex_set_host(&host);
        tarnex_set_alloc_hook(&countAllocation, nullptr);
        return true;
    }();
    (void)installed;
}

std::string describe(const std::vector<std::string>& messages) {
    std::string out = "[";
    // Before the first message out holds just the bracket, so a size above 1 calls for a comma.
    for (const std::string& m : messages) out += (out.size() > 1 ? ", \"" : "\"") + m + "\"";
    return out + "]";
}

// Messages and counters are cleared before the call, and the result is copied out before a later
// call can reuse the task's record.
Outcome callOnce(const Target& target, int refuse) {
    shown.clear();
    allocationsSeen = 0;
    refuseAt = refuse;
    std::vector<ValueArray*> copies;
    for (HostRecord* input : target.inputs) copies.push_back(input->fresh());
    const ValueArray* result = target.call(copies);
    // Disarmed at once, so that the refusal applies to the export's own allocations alone.
    refuseAt = 0;

    Outcome out;
    out.null = result == nullptr;
    out.allocations = allocationsSeen;
    out.messages = shown;
    // A null result always has a reason, and the first message shown is it; a record has none.
    char reason[256];
    // This has to come before the next numerical call, which would replace the reason.
    const std::int32_t code = tarnex_last_reason(reason, sizeof reason);
    Require(out.null == (code != TARNEX_REASON_NONE), "the reason's code disagrees with the result");
    Require(out.null != (reason[0] == '\0'), "a null result without a sentence, or a record with one");
    if (out.null && !shown.empty()) Require(shown[0] == reason, "the reason is not the first message shown");
    if (result != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(result);
        // Reading the whole record catches a header that claims more than its block.
        out.result.assign(bytes, bytes + tarnex_record_size(tarnex_record_rows(bytes), tarnex_record_columns(bytes)));
    }
    // lastCopy reads the block the export worked on, which the next fresh() frees.
    for (HostRecord* input : target.inputs) out.inputsAfter.push_back(input->lastCopy());

    Require(tarnex_pool_block_count(1) == 0, "a scratch block is outstanding after the call");
    Require(tarnex_pool_block_count(0) <= 1, "ReturnPool holds more blocks than the one registered task");
    return out;
}

// allocations is left out: two calls may ask for different numbers of blocks as long as everything
// the caller can see agrees.
bool same(const Outcome& a, const Outcome& b) {
    return a.null == b.null && a.result == b.result && a.messages == b.messages && a.inputsAfter == b.inputsAfter;
}

void checkNormal(const Target& target, const Outcome& out, const char* which) {
    const std::string call = which;
    Require(out.messages == target.messages,
            call + " showed " + describe(out.messages) + ", expected " + describe(target.messages));
    if (target.succeeds.has_value())
        Require(out.null != *target.succeeds, call + (out.null ? " gave null" : " gave a result") + " where the inputs leave no choice");
    // A first input that may be rotated is skipped here, since its values are expected to change;
    // below, its 4 header bytes are still compared.
    for (std::size_t k = target.rotatesFirstInput ? 1 : 0; k < target.inputs.size(); ++k)
        Require(out.inputsAfter[k] == target.inputs[k]->bytes(), call + " wrote into input " + std::to_string(k));
    if (target.rotatesFirstInput && !target.inputs.empty())
        Require(std::memcmp(out.inputsAfter[0].data(), target.inputs[0]->bytes().data(), 4) == 0,
                call + " changed the header of its input");
    // Without a record there is no shape to measure. A null gets this far when succeeds is false
    // or unset.
    if (out.null) return;
    Require(out.rows() == target.shape.rows && out.columns() == target.shape.columns,
            call + " gave a " + std::to_string(out.rows()) + " x " + std::to_string(out.columns()) + " result, expected " +
                std::to_string(target.shape.rows) + " x " + std::to_string(target.shape.columns));
    if (target.check) target.check(out);
}

// refusal must be at least 1. If the call made 2 allocations and refusal is 5, nothing was refused
// and the outcome must equal the normal one. With refusal 2 the export either managed without the
// block and gave the same record, or gave null.
void checkRefused(const Target& target, const Outcome& refused, const Outcome& normal, int refusal) {
    const std::string call = "the call with allocation " + std::to_string(refusal) + " refused";
    if (refused.allocations < refusal) {
        Require(same(refused, normal), call + " (never reached) differs from a normal call");
        return;
    }
    if (!refused.null) {
        // Only a block the export can do without may be refused without a null.
        Require(!normal.null && refused.result == normal.result, call + " gave a different result");
        Require(refused.messages == normal.messages, call + " showed " + describe(refused.messages));
        return;
    }
    // An empty list passes as well, so a refusal may be silent.
    bool outOfMemoryOnly = refused.messages.size() <= 2;
    for (const std::string& m : refused.messages) outOfMemoryOnly = outOfMemoryOnly && m == kOutOfMemory;
    Require(outOfMemoryOnly, call + " showed " + describe(refused.messages));
    // Even the matrix that is normally rotated must be unchanged after a null, so a refused block
    // may not leave a half-finished rotation behind.
    if (target.rotatesFirstInput)
        Require(refused.inputsAfter[0] == target.inputs[0]->bytes(), call + " failed after rotating its input");
}

}  // namespace

std::uint16_t Outcome::rows() const { return tarnex_record_rows(result.data()); }

std::uint16_t Outcome::columns() const { return tarnex_record_columns(result.data()); }

// The values start 4 bytes into the buffer, so a double may be misaligned there and is copied out
// instead of read through a pointer. Nothing checks i: the result must be non-null and i below
// rows * columns.
double Outcome::value(std::size_t i) const {
    double v;
    std::memcpy(&v, result.data() + TARNEX_RECORD_HEADER_BYTES + 8 * i, 8);
    return v;
}

std::uint64_t Outcome::bits(std::size_t i) const { return BitsOf(value(i)); }

double Outcome::inputValue(std::size_t k, std::size_t i) const {
    double v;
    std::memcpy(&v, inputsAfter[k].data() + TARNEX_RECORD_HEADER_BYTES + 8 * i, 8);
    return v;
}

void Require(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

std::uint64_t BitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// With L = 5 and count = 8, H is 2: points 0 and 1 must equal point 2, and points 7 and 6 must
// equal point 5. With count 3 or 4 the whole series must be zero, and with count 2 or less the
// series itself is not checked. L must be odd for these positions to hold.
void CheckCentredFilter(const Outcome& out, std::uint32_t count, std::uint32_t values, std::uint32_t L) {
    for (std::uint32_t i = count; i < values; ++i) Require(out.bits(i) == BitsOf(0.0), "a value after the series is not 0.0");
    const std::uint32_t H = L / 2;
    if (count >= L) {
        for (std::uint32_t k = 0; k < H; ++k) {
            Require(out.bits(k) == out.bits(H), "the first points do not repeat the first computed one");
            Require(out.bits(count - 1 - k) == out.bits(count - H - 1), "the last points do not repeat the last computed one");
        }
    } else if (count > H) {
        for (std::uint32_t i = 0; i < count; ++i) Require(out.bits(i) == BitsOf(0.0), "a series shorter than the window is not all zeros");
    }
}

void RunTarget(const Target& target, int refusal) {
    installHostOnce();
    shown.clear();
    Require(INITTARNEX() == 1, "INITTARNEX refused the only task");
    // This outcome is the reference for every later comparison in the run.
    const Outcome first = callOnce(target, 0);
    checkNormal(target, first, "the first call");
    const Outcome second = callOnce(target, 0);
    checkNormal(target, second, "the second call");
    Require(same(first, second), "two calls on the same inputs differ");

    if (refusal != 0) {
        const Outcome refused = callOnce(target, refusal);
        checkRefused(target, refused, first, refusal);
        // A normal call after the refused one shows whether the failure left behind state that
        // alters later results.
        const Outcome after = callOnce(target, 0);
        Require(same(after, first), "the call after a refused allocation differs from the first");
    }

    // Dropping the last call's messages lets the test below see only what EXITTARNEX shows.
    shown.clear();
    Require(EXITTARNEX() == 0, "EXITTARNEX left a task registered");
    Require(shown.empty(), "EXITTARNEX showed " + describe(shown));
    Require(tarnex_pool_block_count(0) == 0, "ReturnPool holds a block after EXITTARNEX");
}

}  // namespace tarnex::fuzz
