/*
 * Folds coefficients from the highest down: p = {1, 2, 3} at u = 2 runs 3, 8, 17.
 */
#include "spline/polynomial.h"

namespace tarnex {

double EvaluatePolynomial(double u, const double* p, std::int16_t degree) {
    double acc = p[degree];
    for (int j = degree - 1; j >= 0; --j) acc = acc * u + p[j];
    return acc;
}

}  // namespace tarnex
