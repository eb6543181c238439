// Savitzky-Golay smoothing and derivatives of an evenly spaced series.
#ifndef TARNEX_SMOOTH_SAVITZKY_GOLAY_H
#define TARNEX_SMOOTH_SAVITZKY_GOLAY_H

#include <cstddef>

#include "common/doubles.h"

namespace tarnex {

// Filters data[0..count) into result[0..count) (both possibly unaligned) with
// the built-in weights for window selector 1..5 (L = 2 * selector + 3 points)
// and order 0..2 (the value, the first or the second derivative per index
// step). Does nothing at all when the selector or the order is out of range.
// A series shorter than L gives all zeros.
void SavitzkyGolayFilter(ConstDoubles data, std::ptrdiff_t count, int selector, int order,
                         Doubles result);

}  // namespace tarnex

#endif
