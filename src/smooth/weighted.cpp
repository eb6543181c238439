/*
 * Passes the caller's weights and divisor on to ConvolveCentred unchanged, once L is known to be
 * positive and odd.
 */
#include "smooth/weighted.h"

#include "smooth/centred.h"

namespace tarnex {

void WeightedFilter(ConstDoubles data, std::ptrdiff_t count, std::ptrdiff_t L, ConstDoubles weights, double divisor,
                    Doubles result) {
    if (L < 1) return;
    if (L % 2 == 0) return;  // no centre
    ConvolveCentred(data, count, weights, L, divisor, result);
}

}  // namespace tarnex
