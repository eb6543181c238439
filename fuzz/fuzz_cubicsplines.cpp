// CUBICSPLINES on knots and ordinates of any shape and content.
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

// The decoding order of x, y and refusal is part of the seed format, so swapping these reads would
// change what existing inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord x = in.array();
    HostRecord y = in.array();
    const int refusal = in.refusal();
    const std::uint32_t n = x.rows();

    Target target;
    target.inputs = {&x, &y};
    target.call = [](const std::vector<ValueArray*>& a) { return CUBICSPLINES(a[0], a[1]); };
    // For n = 0 the subtraction wraps to 4294967295, which no 16-bit row count equals, so any
    // record returned there fails the shape check.
    target.shape = {n - 1, 4};
    // The result has 4 (n - 1) values: 2048 knots give 8188, which would still fit a record, so
    // that n is left undecided, while 2049 give 8192 and must fail.
    if (n >= 2 && n <= 2047 && x.count() >= n && y.count() >= n) target.succeeds = true;
    if (n > 2048) target.succeeds = false;  // more than TARNEX_MAX_VALUES values
    target.check = [&](const Outcome& out) {
        for (std::uint32_t i = 0; i + 1 < n; ++i)
            Require(out.bits(4 * i) == BitsOf(y.at(i)), "a of row " + std::to_string(i) + " is not y");
        Require(out.bits(2) == BitsOf(0.0), "c of the first row is not 0.0");
    };
    RunTarget(target, refusal);
    return 0;
}
