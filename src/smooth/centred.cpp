#include "smooth/centred.h"

namespace tarnex {
namespace {

// Copies the nearest computed point outward, H steps, the front before the back
// at each step. Needs count >= 2H + 1, so that both ends read computed points.
void FillEdges(Doubles result, int count, int H) {
    for (int k = 0; k < H; ++k) {
        result.put(H - 1 - k, result.get(H - k));
        result.put(count - H + k, result.get(count - H + k - 1));
    }
}

}  // namespace

void ConvolveCentred(ConstDoubles data, std::int16_t count, ConstDoubles weights, std::int16_t L, double divisor,
                     Doubles result) {
    for (int i = 0; i < count; ++i) result.put(i, 0.0);
    // Too short for one window: the edge fill would only copy zeros, and with
    // count <= H it would reach outside the arrays.
    if (count < L) return;
    const int H = L / 2;
    for (int i = H; i < count - H; ++i) {
        // One sum per point, in window order and divided once, so every point has
        // the same bits however the points are scheduled.
        double sum = 0.0;
        for (int j = 0; j < L; ++j) sum = sum + data.get(i - H + j) * weights.get(j);
        result.put(i, sum / divisor);
    }
    FillEdges(result, count, H);
}

}  // namespace tarnex
