// POLYCURVEFIT on x, y and degrees of any shape, content and size. The accurate
// fit's target is this one with TARNEX_FUZZ_FIT naming it.
#include <algorithm>

#include "fuzz_harness.h"

#ifndef TARNEX_FUZZ_FIT
#define TARNEX_FUZZ_FIT POLYCURVEFIT
#endif

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord x = in.array();
    HostRecord y = in.array();
    const std::int16_t degree = in.degree();
    const int refusal = in.refusal();

    const std::int32_t D = degree;
    const std::int32_t n = x.longerSide();
    // A negative degree still has an expected shape: D = -1 with n = 3 gives max(4, 3) = 4 rows,
    // and from D = -3 down n alone decides.
    const std::int32_t rows = D >= 0 ? static_cast<std::int32_t>(tarnex_fit_rows(n, D)) : std::max(2 * D + 6, n);

    Target target;
    target.inputs = {&x, &y};
    target.call = [degree](const std::vector<ValueArray*>& a) { return TARNEX_FUZZ_FIT(a[0], a[1], degree); };
    target.shape = {static_cast<std::uint32_t>(rows), 3};
    if (D >= 1) {
        const bool fits = std::int64_t{n} * (D + 1) <= TARNEX_MAX_VALUES &&
                          std::int64_t{rows} * TARNEX_FIT_COLUMNS <= TARNEX_MAX_VALUES;
        // The outcome stays open, null or a result, when the sizes fit but x or y holds fewer than
        // n values, as an x of 0 rows and 5 columns does (n = 5, count 0). Degrees below 1 leave
        // it open too.
        if (!fits) target.succeeds = false;
        else if (x.count() >= static_cast<std::uint32_t>(n) && y.count() >= static_cast<std::uint32_t>(n)) target.succeeds = true;
    }
    // Capturing by reference is sound because RunTarget finishes before these locals go out of
    // scope.
    target.check = [&](const Outcome& out) {
        if (D < 1) return;
        const auto indicatorRow = static_cast<std::int32_t>(tarnex_fit_singular_row(D));
        const double indicator = out.value(static_cast<std::size_t>(indicatorRow) * 3 + 2);
        Require(indicator == 0.0 || indicator == 1.0, "the indicator is neither 0 nor 1");
        // Having as many points as coefficients still counts as too few: degree 2 with n = 3 must
        // set the indicator, and n = 4 is the first size that need not.
        const bool tooFew = n <= D + 1;
        if (tooFew) Require(indicator == 1.0, "too few points without the indicator");
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < 3; ++c) {
                // With too few points, only the indicator cell may be nonzero. Otherwise the first
                // two columns are free in rows below n and the third down to the indicator's row.
                // The comparison is by bits, so -0.0 fails as well.
                const bool unused = tooFew ? !(r == indicatorRow && c == 2) : (c < 2 ? r >= n : r > indicatorRow);
                if (unused)
                    Require(out.bits(static_cast<std::size_t>(r) * 3 + c) == BitsOf(0.0),
                            "cell " + std::to_string(r) + "," + std::to_string(c) + " should hold 0.0");
            }
    };
    RunTarget(target, refusal);
    return 0;
}
