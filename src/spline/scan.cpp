#include "spline/scan.h"

#include "spline/scan_lanes.h"

namespace tarnex {

ScanFunction ScanFor(KernelChoice choice) {
    // By form, then by width from one at a time.
    static constexpr ScanFunction kScans[2][kWidthCount] = {
        {ScanIntervalOneByOne, ScanInTwoLanes, ScanInFourLanes, ScanInEightLanes},
        {ScanIntervalOneByOne, ScanInTwoLanesPortably, ScanInFourLanesPortably, ScanInEightLanesPortably},
    };
    return kScans[static_cast<int>(choice.form)][static_cast<int>(choice.width)];
}

std::ptrdiff_t ScanInterval(ConstDoubles knots, std::ptrdiff_t m, double t) { return ScanFor(ChooseKernel(KernelFamily::kScan))(knots, m, t); }

}  // namespace tarnex
