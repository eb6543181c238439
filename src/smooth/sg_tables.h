// The Savitzky-Golay convolution integers: smoothing (quadratic/cubic), first
// derivative (quadratic) and second derivative (quadratic/cubic) for windows
// of 5, 7, 9, 11 and 13 points.
#ifndef TARNEX_SMOOTH_SG_TABLES_H
#define TARNEX_SMOOTH_SG_TABLES_H

#include <cstdint>

namespace tarnex {

constexpr int kSgOrders = 3;       // 0 value, 1 first derivative, 2 second derivative
constexpr int kSgSelectors = 5;    // window selector w = 1..5, L = 2w + 3 points
constexpr int kSgMaxWindow = 13;   // the longest window; shorter rows end in zeros

// SgWeights[order][w - 1][j]: the weight of window position j (j = 0 the earliest
// point); positions from L on hold 0 and are never read.
extern const std::int16_t SgWeights[kSgOrders][kSgSelectors][kSgMaxWindow];
// SgNormalisers[order][w - 1]: the divisor of each weighted sum.
extern const std::int16_t SgNormalisers[kSgOrders][kSgSelectors];

}  // namespace tarnex

#endif
