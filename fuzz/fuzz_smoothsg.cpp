// SMOOTHSG on series of any shape and content, with any selector and order.
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord data = in.array();
    const std::uint16_t window = in.selector(7);
    const std::uint16_t order = in.selector(4);
    const int refusal = in.refusal();
    // A record with a side of zero holds no series, however long its other side.
    const std::uint32_t count = data.count() < data.longerSide() ? 0 : data.longerSide();

    Target target;
    target.inputs = {&data};
    target.call = [window, order](const std::vector<ValueArray*>& a) { return SMOOTHSG(a[0], window, order); };
    target.shape = {data.rows(), data.columns()};
    const bool inRange = window >= 1 && window <= 5 && order <= 2;
    target.succeeds = inRange && data.count() <= TARNEX_MAX_VALUES;
    target.check = [&](const Outcome& out) { CheckCentredFilter(out, count, data.count(), 2u * window + 3); };
    RunTarget(target, refusal);
    return 0;
}
