// The interval search of a spline evaluation: linear from the first interval.
#ifndef TARNEX_SPLINE_SCAN_H
#define TARNEX_SPLINE_SCAN_H

#include <cstddef>

#include "common/dispatch.h"
#include "common/doubles.h"

namespace tarnex {

// The first interval i of 0..m-2 with knots[i] <= t < knots[i+1] (half-open: a
// knot belongs to the interval on its right), or m - 1 when none holds t (t
// outside, on the last knot, not a number, knots out of order). m >= 1; reads
// knots[0..m-1] at most. The knots are not checked: the first interval that
// holds t is the one, however the knots lie.
std::ptrdiff_t ScanIntervalOneByOne(ConstDoubles knots, std::ptrdiff_t m, double t);

// ScanIntervalOneByOne's interval for every input, from the scan of the given
// width and form: one interval after the other (kOne, the plain form itself),
// or two, four or eight intervals per comparison.
using ScanFunction = std::ptrdiff_t (*)(ConstDoubles knots, std::ptrdiff_t m, double t);
ScanFunction ScanFor(KernelChoice choice);

// The scan ChooseKernel(KernelFamily::kScan) gives, for one t.
std::ptrdiff_t ScanInterval(ConstDoubles knots, std::ptrdiff_t m, double t);

}  // namespace tarnex

#endif
