// The interval scans of scan_lanes.cpp written once over the vector width, for
// any processor: the same intervals tested in the same runs, so that the
// schedules of every width run (more slowly) where their instruction sets are
// missing. Interval i holds t when knots[i] <= t and t < knots[i+1], both
// comparisons ordered (false on a NaN, as the scalar ones); a run is read only
// within knots[0..m-1], the last few intervals one at a time.
#include <cstring>

#include "spline/scan_lanes.h"

namespace tarnex {
namespace {

typedef double Vector2 __attribute__((vector_size(16)));
typedef double Vector4 __attribute__((vector_size(32)));
typedef double Vector8 __attribute__((vector_size(64)));

// held[l] is all ones where interval at + l holds t.
template <typename Vector, typename Mask>
[[gnu::always_inline]] inline void Holds(Mask& held, const unsigned char* x, const Vector& t) {
    Vector lo, hi;
    std::memcpy(&lo, x, sizeof lo);
    std::memcpy(&hi, x + 8, sizeof hi);
    held = (lo <= t) & (t < hi);
}

// The first lane of held that is set, or -1.
template <int Width, typename Mask>
[[gnu::always_inline]] inline int FirstHeld(const Mask& held) {
    for (int l = 0; l < Width; ++l)
        if (held[l] != 0) return l;
    return -1;
}

// Four vectors a round, tested together, then one vector at a time, then one interval.
template <typename Vector, int Width>
std::ptrdiff_t ScanInLanes(ConstDoubles knots, std::ptrdiff_t m, double t) {
    using Mask = decltype(Vector{} > Vector{});
    const unsigned char* x = knots.bytes();
    const std::ptrdiff_t tested = m - 1;
    Vector at;
    for (int l = 0; l < Width; ++l) at[l] = t;
    std::ptrdiff_t i = 0;
    for (; i + 4 * Width <= tested; i += 4 * Width) {
        Mask h[4];
        for (int r = 0; r < 4; ++r) Holds(h[r], x + 8 * (i + r * Width), at);
        const Mask any = (h[0] | h[1]) | (h[2] | h[3]);
        if (FirstHeld<Width>(any) < 0) continue;
        for (int r = 0; r < 4; ++r) {
            const int l = FirstHeld<Width>(h[r]);
            if (l >= 0) return i + r * Width + l;
        }
    }
    for (; i + Width <= tested; i += Width) {
        Mask h;
        Holds(h, x + 8 * i, at);
        const int l = FirstHeld<Width>(h);
        if (l >= 0) return i + l;
    }
    return ScanOneByOneFrom(knots, i, m, t);
}

}  // namespace

std::ptrdiff_t ScanInTwoLanesPortably(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanInLanes<Vector2, 2>(knots, m, t); }
std::ptrdiff_t ScanInFourLanesPortably(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanInLanes<Vector4, 4>(knots, m, t); }
std::ptrdiff_t ScanInEightLanesPortably(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanInLanes<Vector8, 8>(knots, m, t); }

}  // namespace tarnex
