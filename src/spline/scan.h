// The interval search of a spline evaluation: linear from the first interval.
#ifndef TARNEX_SPLINE_SCAN_H
#define TARNEX_SPLINE_SCAN_H

#include "common/doubles.h"

namespace tarnex {

// The first interval i of 0..m-2 with knots[i] <= t < knots[i+1] (half-open: a
// knot belongs to the interval on its right), or m - 1 when none holds t (t
// outside, on the last knot, not a number, knots out of order). m >= 1; reads
// knots[0..m-1] at most. The knots are not checked: the first interval that
// holds t is the one, however the knots lie.
int ScanInterval(ConstDoubles knots, int m, double t);

// The scans ScanInterval chooses from, each the same interval for every input:
// one interval after the other (the plain form the others are held to), and
// several intervals per comparison, two (16-byte vectors), four (32-byte, AVX)
// or eight (64-byte, AVX-512F) at a time, each only where HaveScanLanes says.
enum class SplineScan { kWidest, kEightLanes, kFourLanes, kTwoLanes, kOneByOne };
int ScanIntervalBy(SplineScan scan, ConstDoubles knots, int m, double t);
bool HaveScanLanes(SplineScan scan);

// The scan ScanInterval runs: normally the widest the processor has. Tests pin
// each in turn, so that no machine decides which one is checked.
void PinSplineScan(SplineScan scan);

}  // namespace tarnex

#endif
