// The checks every fuzz target runs around its export.
//
// One run: register the task, call the export on fresh copies of the inputs,
// call it again, optionally call it once more with one allocation refused and
// then once more normally, and release the task. After every call no scratch
// block may be outstanding and ReturnPool may hold no more than the one task's
// block; the two normal calls must agree bit for bit (result, messages, and
// what the call left in its inputs); a call with a refused allocation gives
// null or the same bits. A failed check prints what failed and aborts, which
// libFuzzer records as a crash with its input.
#ifndef TARNEX_FUZZ_FUZZ_HARNESS_H
#define TARNEX_FUZZ_FUZZ_HARNESS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tarnex.h"

namespace tarnex::fuzz {

// The messages, as the library shows them.
extern const char* const kOutOfMemory;
extern const char* const kNotSquare;

// What one call gave back.
struct Outcome {
    bool null = true;
    std::vector<unsigned char> result;  // the whole result record, header first
    std::vector<std::string> messages;
    std::vector<std::vector<unsigned char>> inputsAfter;  // each input's bytes after the call
    int allocations = 0;                                   // seen by the allocation hook

    std::uint16_t rows() const;
    std::uint16_t columns() const;
    double value(std::size_t i) const;  // value i of the result, in storage order
    std::uint64_t bits(std::size_t i) const;
    // Value i of input k as the call left it.
    double inputValue(std::size_t k, std::size_t i) const;
};

struct Shape {
    std::uint32_t rows, columns;
};

struct Target {
    std::vector<HostRecord*> inputs;
    // Calls the export on one fresh copy of each input, in the order of inputs.
    std::function<ValueArray*(const std::vector<ValueArray*>&)> call;
    // The shape a non-null result has.
    Shape shape{0, 0};
    // The messages a normal call shows, in order.
    std::vector<std::string> messages;
    // Set when the inputs leave no choice: true, a result must come back; false, null.
    std::optional<bool> succeeds;
    // DIAGONALIZE rotates its first input; every other input must come back as it went in.
    bool rotatesFirstInput = false;
    // The export's own invariants on a non-null result of a normal call.
    std::function<void(const Outcome&)> check;
};

// Runs the calls and checks above; refusal is FuzzInput::refusal().
void RunTarget(const Target& target, int refusal);

// What every centred filter's result shows, whatever the values: the values
// after the count-point series are 0.0; with an odd window of L points and a
// series at least as long, the first and last L / 2 points repeat their computed
// neighbours; a shorter series (but longer than L / 2) gives all zeros.
void CheckCentredFilter(const Outcome& out, std::uint32_t count, std::uint32_t values, std::uint32_t L);

// Prints "fuzz check failed: what" and aborts when ok is false.
void Require(bool ok, const std::string& what);

// The bits of a double, to compare exactly (0.0 and -0.0 differ, NaNs by payload).
std::uint64_t BitsOf(double v);

}  // namespace tarnex::fuzz

#endif
