/*
 * Looks up the integer weights and divisor for a selector and order, widens them to doubles and
 * leaves the whole convolution to ConvolveCentred.
 */
#include "smooth/savitzky_golay.h"

#include "smooth/centred.h"
#include "smooth/sg_tables.h"

namespace tarnex {

void SavitzkyGolayFilter(ConstDoubles data, std::ptrdiff_t count, int selector, int order,
                         Doubles result) {
    if (selector < 1 || selector > kSgSelectors || order < 0 || order >= kSgOrders) return;
    // Selector 1 gives 5 points and selector 5 gives 13, exactly kSgMaxWindow, so weights holds
    // every window the check above lets through.
    const int L = 2 * selector + 3;
    const std::int16_t* row = SgWeights[order][selector - 1];
    double weights[kSgMaxWindow];
    for (int j = 0; j < L; ++j) weights[j] = static_cast<double>(row[j]);
    ConvolveCentred(data, count, ConstDoubles(weights), L, static_cast<double>(SgNormalisers[order][selector - 1]),
                    result);
}

}  // namespace tarnex
