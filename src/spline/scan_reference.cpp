// CALCSPLINE's interval search as the library defines it: one interval after
// the other from the first, the first that holds t. The scans in lanes
// (scan_lanes.cpp) and the bisection of ascending knots are held to it.
#include "spline/scan.h"
#include "spline/scan_lanes.h"

namespace tarnex {

std::ptrdiff_t ScanOneByOneFrom(ConstDoubles knots, std::ptrdiff_t first, std::ptrdiff_t m, double t) {
    std::ptrdiff_t i = first;
    while (i < m - 1 && !(knots.get(i) <= t && t < knots.get(i + 1))) ++i;
    return i;
}

std::ptrdiff_t ScanIntervalOneByOne(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanOneByOneFrom(knots, 0, m, t); }

}  // namespace tarnex
