// The counts from a sorted copy of the data: each count a difference of
// positions among the sorted numbers.
#include <algorithm>
#include <cmath>

#include "stats/frequency.h"

namespace tarnex {
namespace {

// Positions in sorted[0..n) (ascending, no NaN): how many values are not above a bound.
class SortedValues {
public:
    SortedValues(const double* sorted, std::size_t n) : sorted_(sorted), n_(n) {}
    std::size_t size() const { return n_; }

    // Bounds usually ascend, so the search starts where the last one ended and
    // walks a few steps before it falls back to bisection.
    std::size_t countNotAbove(double a) {
        const double* begin = sorted_;
        if (hint_ > 0 && !(sorted_[hint_ - 1] <= a)) hint_ = 0;
        std::size_t p = hint_;
        for (int step = 0; step < 8 && p < n_ && sorted_[p] <= a; ++step) ++p;
        if (p < n_ && sorted_[p] <= a) p = static_cast<std::size_t>(std::upper_bound(begin + p, begin + n_, a) - begin);
        hint_ = p;
        return p;
    }

private:
    const double* sorted_;
    std::size_t n_;
    std::size_t hint_ = 0;
};

}  // namespace

void CountFrequenciesSorted(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m,
                            Doubles counts, double* work) {
    std::size_t numbers = 0, nans = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x = data.get(i);
        if (std::isnan(x))
            ++nans;
        else
            work[numbers++] = x;
    }
    SortNumbers(work, numbers);
    SortedValues sorted(work, numbers);

    // The passes' tests, restated on the sorted numbers. A NaN value passes
    // only "not x > b(0)"; a NaN bound fails every "x > bound".
    const double first = bounds.get(0);
    const double last = bounds.get(m - 1u);
    std::size_t above = 0;
    if (!std::isnan(first) && !std::isnan(last)) above = numbers - sorted.countNotAbove(std::max(first, last));
    counts.put(m, static_cast<double>(above));
    std::size_t upToLo = std::isnan(first) ? numbers : sorted.countNotAbove(first);
    counts.put(0, static_cast<double>(upToLo + nans));
    for (std::size_t i = 1; i < m; ++i) {
        double lo = bounds.get(i - 1u), hi = bounds.get(i);
        std::size_t upToHi = std::isnan(hi) ? numbers : sorted.countNotAbove(hi);
        std::size_t count = 0;
        if (!std::isnan(lo) && upToHi > upToLo) count = upToHi - upToLo;
        counts.put(i, static_cast<double>(count));
        upToLo = upToHi;
    }
}

}  // namespace tarnex
