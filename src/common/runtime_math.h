// The run time's mathematical routines where they differ from the standard ones.
#ifndef TARNEX_COMMON_RUNTIME_MATH_H
#define TARNEX_COMMON_RUNTIME_MATH_H

#include <cmath>

namespace tarnex {

// The run time's root: correctly rounded for a positive number; 0.0 for a
// negative number or a NaN, and +0.0 for either zero.
inline double SquareRootOrZero(double value) { return value > 0.0 ? std::sqrt(value) : 0.0; }

}  // namespace tarnex

#endif
