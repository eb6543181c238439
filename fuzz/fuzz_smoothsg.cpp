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
    if (!inRange || data.count() > 8191) target.succeeds = false;
    else target.succeeds = true;
    target.check = [&](const Outcome& out) {
        const std::uint32_t L = 2u * window + 3, H = window + 1u;
        for (std::uint32_t i = count; i < data.count(); ++i)
            Require(out.bits(i) == BitsOf(0.0), "a value after the series is not 0.0");
        if (count >= L) {
            for (std::uint32_t k = 0; k < H; ++k) {
                Require(out.bits(k) == out.bits(H), "the first points do not repeat the first computed one");
                Require(out.bits(count - 1 - k) == out.bits(count - H - 1), "the last points do not repeat the last computed one");
            }
        } else if (count > H) {
            for (std::uint32_t i = 0; i < count; ++i) Require(out.bits(i) == BitsOf(0.0), "a series shorter than the window is not all zeros");
        }
    };
    RunTarget(target, refusal);
    return 0;
}
