// Smoothing with the caller's weights and divisor.
#ifndef TARNEX_SMOOTH_WEIGHTED_H
#define TARNEX_SMOOTH_WEIGHTED_H

#include <cstddef>

#include "common/doubles.h"

namespace tarnex {

// Filters data[0..count) into result[0..count) with the L weights, the first
// applying to the earliest point of each window, every sum divided by divisor
// (not checked, so 0 gives infinities or NaNs). With fewer than one weight or an even count of them result is left as
// it is. A series shorter than L gives all zeros.
void WeightedFilter(ConstDoubles data, std::ptrdiff_t count, std::ptrdiff_t L, ConstDoubles weights, double divisor,
                    Doubles result);

}  // namespace tarnex

#endif
