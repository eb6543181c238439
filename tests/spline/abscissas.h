// The abscissas the spline evaluations are compared at.
#ifndef TARNEX_TESTS_SPLINE_ABSCISSAS_H
#define TARNEX_TESTS_SPLINE_ABSCISSAS_H

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tarnex::testing {

// Every knot and its two neighbours, then NaN, the infinities, both zeros, the
// extremes, and drawn ones between and outside the knots.
inline std::vector<double> SplineAbscissas(const std::vector<double>& x, std::mt19937_64& random, int drawn) {
    const double inf = std::numeric_limits<double>::infinity();
    std::uniform_real_distribution<double> value(-120.0, 4200.0);
    std::vector<double> t = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 0.0, -0.0, 1e300, -1e300};
    for (double k : x) {
        t.push_back(k);
        t.push_back(std::nextafter(k, inf));
        t.push_back(std::nextafter(k, -inf));
    }
    for (int i = 0; i < drawn; ++i) t.push_back(value(random));
    return t;
}

}  // namespace tarnex::testing

#endif
