#include "smooth/centred.h"

#include "common/lanes.h"
#include "smooth/window_blocks.h"

namespace tarnex {
namespace {

// Copies the nearest computed point outward, H steps, the front before the back
// at each step. Needs count >= 2H + 1, so that both ends read computed points.
void FillEdges(Doubles result, std::ptrdiff_t count, std::ptrdiff_t H) {
    for (std::ptrdiff_t k = 0; k < H; ++k) {
        result.put(H - 1 - k, result.get(H - k));
        result.put(count - H + k, result.get(count - H + k - 1));
    }
}

}  // namespace

void ConvolveWindowsInLanes(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor,
                            Doubles out) {
    const int k = ConvolveWindowBlocks<Lanes, kLanes>(starts, points, weights, L, divisor, out);
    ConvolveWindows(starts + k, points - k, weights, L, divisor, out + k);
}

WindowsKernel WindowsKernelFor(KernelChoice choice) {
    // By form, then by width from one at a time.
    static constexpr WindowsKernel kKernels[2][kWidthCount] = {
        {ConvolveWindows, ConvolveWindowsInLanes, ConvolveWindowsInWideLanes, ConvolveWindowsInVeryWideLanes},
        {ConvolveWindows, ConvolveWindowsInLanes, ConvolveWindowsInWideLanesPortably,
         ConvolveWindowsInVeryWideLanesPortably},
    };
    return kKernels[static_cast<int>(choice.form)][static_cast<int>(choice.width)];
}

void ConvolveCentred(ConstDoubles data, std::ptrdiff_t count, ConstDoubles weights, std::ptrdiff_t L, double divisor,
                     Doubles result) {
    // Too short for one window: the edge fill would only copy zeros, and with
    // count <= H it would reach outside the arrays. Otherwise every element is
    // written below, so zeros first would change nothing.
    if (count < L) {
        for (std::ptrdiff_t i = 0; i < count; ++i) result.put(i, 0.0);
        return;
    }
    const std::ptrdiff_t H = L / 2;
    const WindowsKernel kernel = WindowsKernelFor(ChooseKernel(KernelFamily::kWindows));
    const std::ptrdiff_t points = count - 2 * H;
    for (std::ptrdiff_t start = 0; start < points; start += kCentredRun) {
        const std::ptrdiff_t run = points - start < kCentredRun ? points - start : kCentredRun;
        kernel(data + start, static_cast<int>(run), weights, static_cast<int>(L), divisor, result + H + start);
    }
    FillEdges(result, count, H);
}

}  // namespace tarnex
