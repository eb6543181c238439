// The centred convolution both smoothing filters run: a window of odd length
// slides along the series, and the ends copy the nearest fully covered point.
#ifndef TARNEX_SMOOTH_CENTRED_H
#define TARNEX_SMOOTH_CENTRED_H

#include <cstdint>

#include "common/doubles.h"

namespace tarnex {

// Writes result[0..count) from data[0..count), both possibly unaligned, with the
// L weights (L odd and at least 1, H = L / 2) and the divisor. Each point i from
// H to count - H - 1 is the sum, from 0.0, of data[i - H + j] * weights[j] for j
// ascending, divided once by divisor; then the first H elements take the value of
// result[H] and the last H that of result[count - H - 1]. A series shorter than L
// has no such point: result is all zeros and neither data nor weights is read.
void ConvolveCentred(ConstDoubles data, std::int16_t count, ConstDoubles weights, std::int16_t L, double divisor,
                     Doubles result);

// The weighted sums of the windows starting at starts[0..points): out[k] is the
// sum, from 0.0, of starts[k + j] * weights[j] for j = 0..L-1 ascending, divided
// by divisor. Reads starts[0 .. points + L - 1). One window after the other.
void ConvolveWindows(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor, Doubles out);

// ConvolveWindows bit for bit, several windows at once: each lane keeps one
// window's sum in the same order, so only the schedule differs.
void ConvolveWindowsInLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                            Doubles out);

// Whether the processor has 32-byte vectors (AVX) for ConvolveWindowsInWideLanes.
bool HaveWideLanes();

// ConvolveWindows bit for bit, four windows to a vector; needs HaveWideLanes().
void ConvolveWindowsInWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                Doubles out);

// Whether the processor has 64-byte vectors (AVX-512F) for
// ConvolveWindowsInVeryWideLanes. Only the 64-bit x86 build uses them.
bool HaveVeryWideLanes();

// ConvolveWindows bit for bit, eight windows to a vector; needs HaveVeryWideLanes().
void ConvolveWindowsInVeryWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                    Doubles out);

// The schedule ConvolveCentred runs: normally the widest the processor has.
// Tests pin each in turn, so that no machine decides which one is checked
// (kVeryWideLanes only where HaveVeryWideLanes(), kWideLanes where HaveWideLanes()).
enum class ConvolveSchedule { kWidest, kVeryWideLanes, kWideLanes, kLanes, kOneByOne };
void PinConvolveSchedule(ConvolveSchedule schedule);

}  // namespace tarnex

#endif
