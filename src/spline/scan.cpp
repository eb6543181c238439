/*
 * Chooses at run time which interval scan answers a lookup, by the vector widths the processor
 * offers. FunctionOf turns a choice into a function pointer for both entry points. A pin held in a
 * shared atomic overrides the default for ScanInterval, while ScanIntervalBy takes its choice from
 * the caller and ignores the pin.
 */
#include "spline/scan.h"

#include <atomic>
#include <initializer_list>

#include "spline/scan_lanes.h"

namespace tarnex {

namespace {

std::atomic<SplineScan> pinnedScan{SplineScan::kWidest};

int ScanOneByOne(ConstDoubles knots, int m, double t) { return ScanOneByOneFrom(knots, 0, m, t); }

using ScanFunction = int (*)(ConstDoubles, int, double);

// An unavailable width is scanned one interval at a time rather than faulting.
ScanFunction FunctionOf(SplineScan scan) {
    if (!HaveScanLanes(scan)) return ScanOneByOne;
    switch (scan) {
        case SplineScan::kEightLanes: return ScanInEightLanes;
        case SplineScan::kFourLanes: return ScanInFourLanes;
        case SplineScan::kTwoLanes: return ScanInTwoLanes;
        // kWidest would land here too, so callers resolve it through Widest() first.
        default: return ScanOneByOne;
    }
}

SplineScan Widest() {
    for (SplineScan scan : {SplineScan::kEightLanes, SplineScan::kFourLanes, SplineScan::kTwoLanes})
        if (HaveScanLanes(scan)) return scan;
    return SplineScan::kOneByOne;
}

}  // namespace

int ScanInterval(ConstDoubles knots, int m, double t) {
    // Resolved once, on the first call; a pinned scan is looked up again on every call.
    static const ScanFunction widest = FunctionOf(Widest());
    // Relaxed order is enough, since the pin is a lone value that publishes no other data.
    const SplineScan pinned = pinnedScan.load(std::memory_order_relaxed);
    return (pinned == SplineScan::kWidest ? widest : FunctionOf(pinned))(knots, m, t);
}

int ScanIntervalBy(SplineScan scan, ConstDoubles knots, int m, double t) {
    return FunctionOf(scan == SplineScan::kWidest ? Widest() : scan)(knots, m, t);
}

bool HaveScanLanes(SplineScan scan) {
    switch (scan) {
        case SplineScan::kEightLanes: return HaveEightScanLanes();
        case SplineScan::kFourLanes: return HaveFourScanLanes();
        case SplineScan::kTwoLanes: return HaveTwoScanLanes();
        default: return true;
    }
}

void PinSplineScan(SplineScan scan) { pinnedScan.store(scan, std::memory_order_relaxed); }

}  // namespace tarnex
