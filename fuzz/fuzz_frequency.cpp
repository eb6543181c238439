// FREQUENCY on data and bins of any shape and content.
#include <algorithm>
#include <cmath>

#include "fuzz_harness.h"

using namespace tarnex::fuzz;

// The sum of the counts is compared only for ascending bounds. With bounds 5, 3 the value 4 lies
// both below the first and above the last, so it could be counted twice.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord data = in.array();
    HostRecord bins = in.array();
    const int refusal = in.refusal();

    const std::uint32_t m = bins.rows();
    // Even 65536 * 65535 stays below 2^32, so the product cannot wrap.
    const std::uint32_t cells = (m + 1) * bins.columns();
    // The values counted: the data's first rows values, but never more than it holds.
    const std::uint32_t counted = std::min<std::uint32_t>(data.rows(), data.count());
    // Starting from false when bins holds fewer than m values also keeps the loop from reading
    // past its end.
    bool ascending = bins.count() >= m;
    for (std::uint32_t i = 0; ascending && i < m; ++i)
        ascending = !std::isnan(bins.at(i)) && (i == 0 || bins.at(i - 1) <= bins.at(i));

    Target target;
    target.inputs = {&data, &bins};
    target.call = [](const std::vector<ValueArray*>& a) { return FREQUENCY(a[0], a[1]); };
    target.shape = {m + 1, bins.columns()};
    if (cells > TARNEX_MAX_VALUES) target.succeeds = false;
    else if (m >= 1 && bins.count() >= m) target.succeeds = true;
    target.check = [&](const Outcome& out) {
        double total = 0.0;
        for (std::uint32_t i = 0; i < cells; ++i) {
            const double c = out.value(i);
            // The counts fill the first m + 1 cells in storage order, not a column: 2 x 3 bins
            // give a 3 x 3 result with counts in cells 0 to 2 and zeros in 3 to 8.
            if (i > m) {
                Require(out.bits(i) == BitsOf(0.0), "a value after the counts is not 0.0");
                continue;
            }
            Require(c >= 0.0 && c <= counted && std::floor(c) == c, "count " + std::to_string(i) + " is not a whole number of the values");
            total += c;
        }
        if (ascending) Require(total == counted, "the counts of ascending bounds do not add up to the values counted");
    };
    RunTarget(target, refusal);
    return 0;
}
