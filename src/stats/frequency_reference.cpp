// FREQUENCY as the library defines it: the first and last counts from one
// pass over the data, each middle interval from a pass of its own. The other
// ways of counting (count_lanes, bound_table, count_sorted) are held to it.
#include "stats/frequency.h"

namespace tarnex {

std::size_t CountInInterval(ConstDoubles values, std::size_t n, double lo, double hi) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = values.get(i);
        if (x > lo && !(x > hi)) ++count;
    }
    return count;
}

void CountFrequencies(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m,
                      Doubles counts) {
    const double first = bounds.get(0);
    const double last = bounds.get(m - 1u);
    double below = 0.0, above = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = data.get(i);
        // Written as "not greater" so that a NaN lands in the first count.
        if (!(x > first))
            below += 1.0;
        else if (x > last)
            above += 1.0;
    }
    counts.put(0, below);
    counts.put(m, above);
    // Each middle interval is its own pass: with bounds out of order a value
    // may belong to several intervals or to none.
    for (std::size_t i = 1; i < m; ++i)
        counts.put(i, static_cast<double>(CountInInterval(data, n, bounds.get(i - 1u), bounds.get(i))));
}

}  // namespace tarnex
