// The centred convolution both smoothing filters run: a window of odd length
// slides along the series, and the ends copy the nearest fully covered point.
#ifndef TARNEX_SMOOTH_CENTRED_H
#define TARNEX_SMOOTH_CENTRED_H

#include <cstddef>
#include <cstdint>

#include "common/dispatch.h"
#include "common/doubles.h"

namespace tarnex {

// Writes result[0..count) from data[0..count), both possibly unaligned, with the
// L weights (L odd and at least 1, H = L / 2) and the divisor. Each point i from
// H to count - H - 1 is the sum, from 0.0, of data[i - H + j] * weights[j] for j
// ascending, divided once by divisor; then the first H elements take the value of
// result[H] and the last H that of result[count - H - 1]. A series shorter than L
// has no such point: result is all zeros and neither data nor weights is read.
// The windows run in the kernel ChooseKernel(KernelFamily::kWindows) gives.
// The windows go to the kernel in runs of at most kCentredRun points; each point
// is its own sum, so the runs change no bit.
constexpr std::ptrdiff_t kCentredRun = std::ptrdiff_t{1} << 20;
void ConvolveCentred(ConstDoubles data, std::ptrdiff_t count, ConstDoubles weights, std::ptrdiff_t L, double divisor,
                     Doubles result);

// The weighted sums of the windows starting at starts[0..points): out[k] is the
// sum, from 0.0, of starts[k + j] * weights[j] for j = 0..L-1 ascending, divided
// by divisor. Reads starts[0 .. points + L - 1). One window after the other.
void ConvolveWindows(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor, Doubles out);

// ConvolveWindows bit for bit, several windows at once: each lane keeps one
// window's sum in the same order, so only the schedule differs.
void ConvolveWindowsInLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                            Doubles out);

// ConvolveWindows bit for bit, four windows to a vector (AVX); needs
// HaveNativeWidth(KernelFamily::kWindows, Width::k32Bytes).
void ConvolveWindowsInWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                Doubles out);

// ConvolveWindows bit for bit, eight windows to a vector (AVX-512F); needs
// HaveNativeWidth(KernelFamily::kWindows, Width::k64Bytes).
void ConvolveWindowsInVeryWideLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                    Doubles out);

// The same schedules as the two above, compiled for any processor.
void ConvolveWindowsInWideLanesPortably(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                                        Doubles out);
void ConvolveWindowsInVeryWideLanesPortably(ConstDoubles starts, int points, ConstDoubles weights, int L,
                                            double divisor, Doubles out);

// The windows' kernel of that width and form, one of the above.
using WindowsKernel = void (*)(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                               Doubles out);
WindowsKernel WindowsKernelFor(KernelChoice choice);

}  // namespace tarnex

#endif
