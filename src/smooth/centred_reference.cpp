// The windows of both smoothing filters as the library defines them: one
// window after the other, each sum in window order from 0.0 and divided once.
// Every schedule in lanes (centred*.cpp) is held to it bit for bit.
#include "smooth/centred.h"

namespace tarnex {

void ConvolveWindows(ConstDoubles starts, int points, ConstDoubles weights, int L, double divisor, Doubles out) {
    for (int k = 0; k < points; ++k) {
        // One sum per point, in window order and divided once, so every point has
        // the same bits however the points are scheduled.
        double sum = 0.0;
        for (int j = 0; j < L; ++j) sum = sum + starts.get(k + j) * weights.get(j);
        out.put(k, sum / divisor);
    }
}

}  // namespace tarnex
