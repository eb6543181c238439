#include "spline/evaluate.h"

#include "spline/polynomial.h"
#include "spline/scan.h"

namespace tarnex {

namespace {

bool KnotsAscend(ConstDoubles knots, std::ptrdiff_t m) {
    for (std::ptrdiff_t i = 0; i < m; ++i)
        if (!(knots.get(i) <= knots.get(i + 1))) return false;
    return true;
}

// For ascending knots: the last knot at or below t. When it is one of 0..m-2 the
// next knot lies above t, so its interval holds t, and no other does; from m-1
// on, or below the first knot (a NaN t too), none does and the last cubic is taken.
std::ptrdiff_t BisectInterval(ConstDoubles knots, std::ptrdiff_t m, double at) {
    if (!(knots.get(0) <= at)) return m - 1;
    std::ptrdiff_t lo = 0, hi = m + 1;  // knots[lo] <= t; knots[hi] > t or hi past the end
    while (hi - lo > 1) {
        const std::ptrdiff_t mid = lo + (hi - lo) / 2;
        if (knots.get(mid) <= at)
            lo = mid;
        else
            hi = mid;
    }
    return lo < m - 1 ? lo : m - 1;
}

double EvaluateInterval(ConstDoubles knots, ConstDoubles table, std::ptrdiff_t i, double at, std::span<double> work) {
    const double u = at - knots.get(i);
    for (int j = 0; j < 4; ++j) work[j] = table.get(static_cast<std::size_t>(4 * i + j));
    return EvaluatePolynomial(u, work.data(), 3);
}

}  // namespace

std::int16_t EvaluateSpline(ConstDoubles knots, ConstDoubles table, std::ptrdiff_t m, double at, std::span<double> work,
                            Doubles result) {
    if (work.size() < kSplineEvaluationWork) return 0;
    result.put(0, EvaluateInterval(knots, table, ScanInterval(knots, m, at), at, work));
    return 1;
}

std::int16_t EvaluateSplineMany(ConstDoubles knots, ConstDoubles table, std::ptrdiff_t m, ConstDoubles ts,
                                std::size_t count, std::span<double> work, Doubles result) {
    if (work.size() < kSplineEvaluationWork) return 0;
    const bool bisect = PinnedPath(FastPath::kSplineBisection) != PathPin::kFallback && KnotsAscend(knots, m);
    const ScanFunction scan = ScanFor(ChooseKernel(KernelFamily::kScan));
    for (std::size_t k = 0; k < count; ++k) {
        const double at = ts.get(k);
        const std::ptrdiff_t i = bisect ? BisectInterval(knots, m, at) : scan(knots, m, at);
        result.put(k, EvaluateInterval(knots, table, i, at, work));
    }
    return 1;
}

}  // namespace tarnex
