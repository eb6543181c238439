// CALCSPLINE on plain arrays: any number of knots, past the record's table,
// the knots in order or not, any t.
#include <algorithm>
#include <cmath>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

namespace {

// The record export's value at t of the knots[from..from+k) and their table rows.
double RecordValue(const std::vector<double>& knots, const std::vector<double>& table, std::size_t from,
                   std::size_t k, double t) {
    HostRecord ks = ColumnOf(knots.data() + from, k);
    HostRecord rows(static_cast<std::uint16_t>(k - 1), 4,
                    std::vector<double>(table.begin() + 4 * from, table.begin() + 4 * (from + k - 1)));
    std::vector<double> r;
    Require(CallRecord([&] {
                ValueArray* kr = ks.fresh();
                return CALCSPLINE(kr, rows.fresh(), &t);
            },
                       r),
            "the record export refused knots the array form took");
    return r[0];
}

// Every knot a number and none below the one before (a sort leaves NaN anywhere).
bool Increasing(const std::vector<double>& knots) {
    for (std::size_t i = 0; i < knots.size(); ++i)
        if (std::isnan(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    std::vector<double> knots = Series(in);
    const bool sorted = (in.byte() & 1) != 0;
    if (sorted) std::sort(knots.begin(), knots.end());
    const std::size_t n = knots.size();
    const std::vector<double> drawn = Series(in);
    std::vector<double> table(n < 2 ? 0 : 4 * (n - 1));
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = drawn.empty() ? 0.25 : drawn[i % drawn.size()];
    const double t = in.value();
    const std::size_t pick = in.word();

    std::vector<double> value(1, kSentinel);
    const tarnex_status s = tarnex_calcspline_array(knots.data(), n, table.data(), t, value.data());
    RequireKnownStatus(s);
    if (n < 2) {
        Require(s == TARNEX_ERROR_LENGTH, "fewer than 2 knots were taken");
        RequireUntouched(value, "the value");
        return 0;
    }
    Require(s == TARNEX_OK, "knots were refused");

    // A table the record holds: the record export's bits at t.
    const std::size_t recordKnots = TARNEX_MAX_VALUES / 4 + 1;
    if (n <= recordKnots) {
        const double r = RecordValue(knots, table, 0, n, t);
        RequireSameBits(&r, value.data(), 1, "the record's value");
        return 0;
    }
    // Longer, with the knots increasing: a t inside a record-long piece has
    // the piece's bits, since no earlier interval can hold it.
    if (!sorted || !Increasing(knots)) return 0;
    const std::size_t from = pick % (n - recordKnots + 1);
    const std::size_t at = from + pick % (recordKnots - 1);
    const double inside = knots[at] + 0.25 * (knots[at + 1] - knots[at]);
    if (!(inside >= knots[from] && inside < knots[from + recordKnots - 1])) return 0;
    double got = kSentinel;
    Require(tarnex_calcspline_array(knots.data(), n, table.data(), inside, &got) == TARNEX_OK, "a t was refused");
    const double r = RecordValue(knots, table, from, recordKnots, inside);
    RequireSameBits(&r, &got, 1, "a piece's value");
    return 0;
}
