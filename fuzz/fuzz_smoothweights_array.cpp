// SMOOTHWEIGHTS on plain arrays: series and weights of any length, past the record's.
#include <algorithm>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    const std::vector<double> data = Series(in);
    std::vector<double> weights = Series(in);
    // Mostly a short filter, the cost being n L.
    if (weights.size() > 64 && (in.byte() & 3) != 0) weights.resize(weights.size() % 64);
    const double divisor = in.value();
    const std::size_t n = data.size(), L = weights.size(), piece = in.word();
    std::vector<double> result(n, kSentinel);
    const tarnex_status s = tarnex_smoothweights_array(data.data(), n, weights.data(), L, divisor, result.data());
    RequireKnownStatus(s);
    // An odd L has a centre point, and n >= L with L odd also means neither series is empty from
    // here on.
    const bool filters = L % 2 == 1 && n >= L;
    Require(s == (filters ? TARNEX_OK : TARNEX_DEGENERATE), "the status does not follow the lengths");
    if (!filters) {
        // Compared by bits, so a negative zero fails as well.
        for (double x : result) Require(BitsOf(x) == BitsOf(0.0), "a degenerate result is not all zeros");
        return 0;
    }
    // The weights must fit a record too. With L also at most n, length below is at least L = 2h +
    // 1, so length - 2h cannot wrap.
    if (L > TARNEX_MAX_VALUES) return 0;
    const std::size_t h = L / 2;
    const std::size_t length = std::min<std::size_t>(n, TARNEX_MAX_VALUES);
    // Keeps start + length within n: for n = 8200 the modulus is 10, so start runs from 0 to 9.
    const std::size_t start = n > length ? piece % (n - length + 1) : 0;
    HostRecord record = ColumnOf(data.data() + start, length);
    HostRecord w = ColumnOf(weights.data(), L);
    std::vector<double> r;
    Require(CallRecord([&] {
                ValueArray* d = record.fresh();
                return SMOOTHWEIGHTS(d, w.fresh(), &divisor);
            },
                       r),
            "the record export refused a piece");
    // A piece's outer h points repeat its nearest computed point, where the whole series may have
    // real neighbours, so only the inner ones are compared: L = 5 skips 2 at each end.
    if (n == length)
        RequireSameBits(r.data(), result.data(), n, "the record's result");
    else
        RequireSameBits(r.data() + h, result.data() + start + h, length - 2 * h, "a piece's points");
    return 0;
}
