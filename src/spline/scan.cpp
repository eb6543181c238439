#include "spline/scan.h"

#include "spline/scan_lanes.h"

namespace tarnex {

ScanFunction ScanFor(KernelChoice choice) {
    switch (choice.width) {
        case Width::k64Bytes: return ScanInEightLanes;
        case Width::k32Bytes: return ScanInFourLanes;
        case Width::k16Bytes: return ScanInTwoLanes;
        default: return ScanIntervalOneByOne;
    }
}

int ScanInterval(ConstDoubles knots, int m, double t) { return ScanFor(ChooseKernel(KernelFamily::kScan))(knots, m, t); }

}  // namespace tarnex
