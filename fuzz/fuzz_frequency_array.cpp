// FREQUENCY on plain arrays: data and bounds of any length, past the record's.
#include <algorithm>
#include <cmath>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

// Every later check measures against the first call's counts, made without a workspace. The draws
// from the input keep a fixed order (data, bounds, sort flag), so moving one changes what a stored
// input decodes to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    const std::vector<double> data = Series(in);
    std::vector<double> bounds = Series(in);
    if ((in.byte() & 1) != 0) std::sort(bounds.begin(), bounds.end());  // NaN aside, ascending
    const std::size_t n = data.size(), m = bounds.size();
    // There is one count more than there are bounds. The sentinel fill lets the refusal branch
    // below tell an untouched array from a written one.
    std::vector<double> counts(m + 1, kSentinel);
    const tarnex_status s = tarnex_frequency_array(data.data(), n, bounds.data(), m, counts.data(), nullptr, 0);
    RequireKnownStatus(s);
    if (m == 0) {
        Require(s == TARNEX_ERROR_LENGTH, "no bound was taken");
        RequireUntouched(counts, "the counts");
        return 0;
    }
    Require(s == TARNEX_OK, "data and bounds were refused");
    // With the workspace one byte in: the same counts.
    std::vector<unsigned char> work(tarnex_frequency_work_bytes(n, m) + 1);
    std::vector<double> again(m + 1, kSentinel);
    // Starting one byte in leaves the workspace misaligned for doubles, while size() - 1 still
    // passes exactly the bytes that were asked for.
    Require(tarnex_frequency_array(data.data(), n, bounds.data(), m, again.data(), work.data() + 1,
                                   work.size() - 1) == TARNEX_OK,
            "refused with its workspace");
    RequireSameBits(counts.data(), again.data(), m + 1, "the counts with a workspace");

    double total = 0.0;
    for (double c : counts) {
        // A NaN count fails here too, since every comparison with it is false.
        Require(c >= 0.0 && c <= static_cast<double>(n) && std::floor(c) == c, "a count is not a whole number of the values");
        total += c;
    }
    bool ascending = true;
    // Equal neighbours still count as ascending: 1, 1, 2 passes, while 2, 1 or a NaN anywhere
    // skips the check of the total.
    for (std::size_t i = 0; ascending && i < m; ++i) ascending = !std::isnan(bounds[i]) && (i == 0 || bounds[i - 1] <= bounds[i]);
    if (ascending) Require(total == static_cast<double>(n), "the counts of ascending bounds do not add up to the values");

    // Bounds a record holds: the record export's counts, added over the data's record-long pieces.
    if (m < TARNEX_MAX_VALUES) {
        HostRecord b = ColumnOf(bounds.data(), m);
        std::vector<double> sum(m + 1, 0.0);
        // The start == 0 test lets empty data through once, so the record export is also compared
        // on no values. With n = TARNEX_MAX_VALUES + 5 the pieces hold TARNEX_MAX_VALUES and then
        // 5 values.
        for (std::size_t start = 0; start < n || start == 0; start += TARNEX_MAX_VALUES) {
            HostRecord d = ColumnOf(data.data() + start, std::min<std::size_t>(TARNEX_MAX_VALUES, n - start));
            std::vector<double> r;
            Require(CallRecord([&] {
                        ValueArray* dr = d.fresh();
                        return FREQUENCY(dr, b.fresh());
                    },
                               r),
                    "the record export refused a piece");
            // Counts are whole numbers no larger than n, so these sums are exact and can be
            // compared bit for bit.
            for (std::size_t i = 0; i <= m; ++i) sum[i] = sum[i] + r[i];
            if (n == 0) break;
        }
        RequireSameBits(sum.data(), counts.data(), m + 1, "the pieces' record counts");
    }
    return 0;
}
