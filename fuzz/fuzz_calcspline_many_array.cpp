// CALCSPLINE at many t on plain arrays: any number of knots and of t, past
// the record's, each value the one-t call's.
#include <algorithm>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    std::vector<double> knots = Series(in);
    if ((in.byte() & 1) != 0) std::sort(knots.begin(), knots.end());
    const std::size_t n = knots.size();
    const std::vector<double> drawn = Series(in);
    std::vector<double> table(n < 2 ? 0 : 4 * (n - 1));
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = drawn.empty() ? 0.25 : drawn[i % drawn.size()];
    std::vector<double> t = Series(in);
    // t near the knots too, where the interval chosen matters.
    for (std::size_t i = 0; i + 1 < t.size() && n > 0; i += 2) t[i] = knots[BitsOf(t[i + 1]) % n];
    const std::size_t count = t.size(), piece = in.word();

    std::vector<double> values(count, kSentinel);
    const tarnex_status s = tarnex_calcspline_many_array(knots.data(), n, table.data(), t.data(), count, values.data());
    RequireKnownStatus(s);
    if (n < 2) {
        Require(s == TARNEX_ERROR_LENGTH, "fewer than 2 knots were taken");
        RequireUntouched(values, "the values");
        return 0;
    }
    Require(s == TARNEX_OK, "knots were refused");

    // A few t, from an offset the input picks: the one-t call's bits.
    for (std::size_t k = 0; k < std::min<std::size_t>(count, 64); ++k) {
        const std::size_t i = (piece + k * 977) % count;
        double one = kSentinel;
        Require(tarnex_calcspline_array(knots.data(), n, table.data(), t[i], &one) == TARNEX_OK, "a t was refused");
        RequireSameBits(&one, &values[i], 1, "the one-t call's value");
    }

    // A table the record holds: the record export on a record-long piece of t.
    if (4 * (n - 1) <= TARNEX_MAX_VALUES && count > 0) {
        const std::size_t length = std::min<std::size_t>(count, TARNEX_MAX_VALUES);
        const std::size_t start = count > length ? piece % (count - length + 1) : 0;
        HostRecord ks = ColumnOf(knots.data(), n);
        HostRecord rows(static_cast<std::uint16_t>(n - 1), 4, table);
        HostRecord ts = ColumnOf(t.data() + start, length);
        std::vector<double> r;
        Require(CallRecord([&] {
                    ValueArray* kr = ks.fresh();
                    ValueArray* tr = rows.fresh();
                    return tarnex_calcspline_many(kr, tr, ts.fresh());
                },
                           r),
                "the record export refused what the array form took");
        RequireSameBits(r.data(), values.data() + start, length, "the record's values");
    }
    return 0;
}
