#include "spline/evaluate.h"

#include "spline/polynomial.h"

namespace tarnex {

std::int16_t EvaluateSpline(ConstDoubles knots, ConstDoubles table, std::int16_t m, double at, std::span<double> work,
                            Doubles result) {
    if (work.size() < kSplineEvaluationWork) return 0;

    // Half-open intervals, a knot belonging to the one on its right; whatever none
    // of them holds falls through to the last cubic.
    int i = 0;
    while (i < m - 1 && !(knots.get(i) <= at && at < knots.get(i + 1))) ++i;
    const double u = at - knots.get(i);
    for (int j = 0; j < 4; ++j) work[j] = table.get(4 * i + j);
    result.put(0, EvaluatePolynomial(u, work.data(), 3));
    return 1;
}

}  // namespace tarnex
