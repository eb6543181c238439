// Polynomials by Horner's scheme.
#ifndef TARNEX_SPLINE_POLYNOMIAL_H
#define TARNEX_SPLINE_POLYNOMIAL_H

#include <cstdint>

namespace tarnex {

// The value at u of the polynomial p[0] + p[1] u + ... + p[degree] u^degree
// (degree >= 0, p holds degree + 1 doubles), from the highest power down.
// Inline: a spline evaluation's whole arithmetic, where a call would cost as much.
inline double EvaluatePolynomial(double u, const double* p, std::int16_t degree) {
    double acc = p[degree];
    for (int j = degree - 1; j >= 0; --j) acc = acc * u + p[j];
    return acc;
}

}  // namespace tarnex

#endif
