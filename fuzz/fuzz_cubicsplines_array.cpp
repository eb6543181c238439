// CUBICSPLINES on plain arrays: any number of points, past the record's 2047.
#include <algorithm>
#include <cmath>
#include <string>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"
#include "spline/coefficients.h"

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    std::vector<double> x = Series(in);
    if ((in.byte() & 1) != 0) std::sort(x.begin(), x.end());  // NaN aside, increasing
    const std::size_t n = x.size();
    const std::vector<double> drawn = Series(in);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = drawn.empty() ? 0.5 : drawn[i % drawn.size()];

    const std::size_t cells = n < 2 ? 1 : 4 * (n - 1);
    std::vector<double> table(cells, kSentinel);
    const tarnex_status s = tarnex_cubicsplines_array(x.data(), y.data(), n, table.data(), nullptr, 0);
    RequireKnownStatus(s);
    if (n < 2) {
        Require(s == TARNEX_ERROR_LENGTH, "fewer than 2 points were taken");
        RequireUntouched(table, "the table");
        return 0;
    }
    Require(s == TARNEX_OK, "points were refused");

    // A workspace one byte in: the same bits; one byte short: refused, nothing written.
    std::vector<unsigned char> work(tarnex_cubicsplines_work_bytes(n) + 1);
    std::vector<double> again(cells, kSentinel);
    Require(tarnex_cubicsplines_array(x.data(), y.data(), n, again.data(), work.data() + 1, work.size() - 1) ==
                TARNEX_OK,
            "refused with its workspace");
    RequireSameBits(table.data(), again.data(), cells, "the table with a workspace");
    std::vector<double> untouched(cells, kSentinel);
    Require(tarnex_cubicsplines_array(x.data(), y.data(), n, untouched.data(), work.data() + 1, work.size() - 2) ==
                TARNEX_ERROR_WORKSPACE,
            "a short workspace was taken");
    RequireUntouched(untouched, "the table");

    if (n <= tarnex::kMaxSplinePoints) {
        HostRecord xs = ColumnOf(x.data(), n), ys = ColumnOf(y.data(), n);
        std::vector<double> r;
        Require(CallRecord([&] {
                    ValueArray* xr = xs.fresh();
                    return CUBICSPLINES(xr, ys.fresh());
                },
                           r),
                "the record export refused what the array form took");
        RequireSameBits(r.data(), table.data(), cells, "the record's table");
    } else {
        // Past the record: the elimination step after step, as the library defines it.
        std::vector<tarnex::TridiagonalRow> rows(n);
        std::vector<double> h(n), c(n), plain(cells);
        tarnex::FillSplineTable(tarnex::ConstDoubles(x.data()), tarnex::ConstDoubles(y.data()),
                                static_cast<std::ptrdiff_t>(n) - 1, tarnex::Doubles(plain.data()), rows.data(),
                                h.data(), c.data());
        // A NaN only as a NaN: which operand's sign and payload it carries is the compiler's choice.
        for (std::size_t i = 0; i < cells; ++i)
            Require(BitsOf(plain[i]) == BitsOf(table[i]) || (std::isnan(plain[i]) && std::isnan(table[i])),
                    "the plain elimination's table: value " + std::to_string(i) + " differs");
    }
    return 0;
}
