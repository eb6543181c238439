// SMOOTHWEIGHTS on series and weights of any shape and content, with any divisor.
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    HostRecord data = in.array();
    HostRecord weights = in.array();
    const double divisor = in.value();
    const int refusal = in.refusal();
    // A record with a side of zero holds no series, however long its other side.
    const std::uint32_t count = data.count() < data.longerSide() ? 0 : data.longerSide();
    const std::uint32_t L = weights.count() < weights.longerSide() ? 0 : weights.longerSide();

    Target target;
    target.inputs = {&data, &weights};
    target.call = [divisor](const std::vector<ValueArray*>& a) {
        const double copy = divisor;
        return SMOOTHWEIGHTS(a[0], a[1], &copy);
    };
    target.shape = {data.rows(), data.columns()};
    target.succeeds = data.count() <= TARNEX_MAX_VALUES;
    target.check = [&](const Outcome& out) {
        if (L % 2 == 1) {
            CheckCentredFilter(out, count, data.count(), L);
            return;
        }
        for (std::uint32_t i = 0; i < data.count(); ++i)
            Require(out.bits(i) == BitsOf(0.0), "an even count of weights did not leave zeros");
    };
    RunTarget(target, refusal);
    return 0;
}
