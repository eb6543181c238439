// DIAGONALIZE and tarnex_diagonalize_accurate on matrices of any shape and content.
#include <algorithm>
#include <cmath>

#include "fuzz_harness.h"

using namespace tarnex::fuzz;

// Both exports run on the same decoded matrix. Rotation in place does no harm between them,
// because each call works on a fresh copy and matrix itself stays as decoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord matrix = in.array();
    const int refusal = in.refusal();
    const std::uint32_t n = matrix.rows();

    // The unary plus turns each captureless lambda into a plain function pointer; without it the
    // two would have different types and could not share one list.
    for (auto call : {+[](const std::vector<ValueArray*>& a) { return DIAGONALIZE(a[0]); },
                      +[](const std::vector<ValueArray*>& a) { return tarnex_diagonalize_accurate(a[0]); }}) {
    Target target;
    target.inputs = {&matrix};
    target.call = call;
    target.shape = {n + 1, n};
    target.rotatesFirstInput = true;
    if (matrix.rows() != matrix.columns()) {
        target.messages = {kNotSquare};
        target.succeeds = false;
    } else if (n > 90) {
        // n = 90 needs 91 * 90 = 8190 values and fits; n = 91 needs 92 * 91 = 8372, above 8191.
        target.succeeds = false;  // its result would not fit a record
    }
    target.check = [&](const Outcome& out) {
        // The eigenvalue row is the rotated diagonal, sorted; the lower triangle is never touched.
        std::vector<std::uint64_t> eigenvalues, diagonal;
        bool anyNaN = false;
        for (std::uint32_t k = 0; k < n; ++k) {
            eigenvalues.push_back(out.bits(n * n + k));
            // inputValue reads the matrix as the call left it, so this is the diagonal after
            // rotation, not the decoded one.
            diagonal.push_back(BitsOf(out.inputValue(0, k * n + k)));
            anyNaN = anyNaN || std::isnan(out.value(n * n + k));
        }
        // Sorting bit patterns as integers gives a total order even with NaNs, which sorting
        // doubles would not, and makes the comparison exact.
        std::sort(eigenvalues.begin(), eigenvalues.end());
        std::sort(diagonal.begin(), diagonal.end());
        Require(eigenvalues == diagonal, "the eigenvalues are not the rotated matrix's diagonal");
        // A comparison with NaN is false, so one NaN eigenvalue would fail this check for no
        // reason.
        for (std::uint32_t k = 1; k < n && !anyNaN; ++k)
            Require(out.value(n * n + k - 1) >= out.value(n * n + k), "the eigenvalues do not descend");
        for (std::uint32_t r = 1; r < n; ++r)
            for (std::uint32_t c = 0; c < r; ++c)
                Require(BitsOf(out.inputValue(0, r * n + c)) == BitsOf(matrix.at(r * n + c)),
                        "the lower triangle of the input changed");
        if (n == 1) Require(out.value(0) == 1.0 && out.bits(1) == BitsOf(matrix.at(0)), "a 1 x 1 result is not [1] over [a]");
    };
    RunTarget(target, refusal);
    }
    return 0;
}
