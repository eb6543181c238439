// The interval scans that test several intervals per comparison (scan_lanes.cpp).
#ifndef TARNEX_SPLINE_SCAN_LANES_H
#define TARNEX_SPLINE_SCAN_LANES_H

#include <cstddef>

#include "common/doubles.h"

namespace tarnex {

// ScanInterval's answer, two, four or eight intervals a comparison. Each tests
// knots[i] <= t and t < knots[i+1] for a run of i at once, with comparisons
// that are false on a NaN as the scalar ones are, and takes the lowest i whose
// two tests hold; a run is read only within knots[0..m-1]. Each needs its
// width's instruction set: SSE2, AVX, AVX-512F.
std::ptrdiff_t ScanInTwoLanes(ConstDoubles knots, std::ptrdiff_t m, double t);
std::ptrdiff_t ScanInFourLanes(ConstDoubles knots, std::ptrdiff_t m, double t);
std::ptrdiff_t ScanInEightLanes(ConstDoubles knots, std::ptrdiff_t m, double t);

// The same scans written once over the width (scan_lanes_portable.cpp): the
// same answers on any processor.
std::ptrdiff_t ScanInTwoLanesPortably(ConstDoubles knots, std::ptrdiff_t m, double t);
std::ptrdiff_t ScanInFourLanesPortably(ConstDoubles knots, std::ptrdiff_t m, double t);
std::ptrdiff_t ScanInEightLanesPortably(ConstDoubles knots, std::ptrdiff_t m, double t);

// The scan one interval at a time from interval first on: the plain form
// itself from 0, and the tail of the others that fills no vector.
std::ptrdiff_t ScanOneByOneFrom(ConstDoubles knots, std::ptrdiff_t first, std::ptrdiff_t m, double t);

}  // namespace tarnex

#endif
