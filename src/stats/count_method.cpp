// The choice among FREQUENCY's ways of counting, from the sizes and the bounds' order.
#include "stats/frequency.h"

namespace tarnex {
namespace {

constexpr std::size_t kPassComparisons = 32;
constexpr std::size_t kLaneBounds = 30, kWideLaneBounds = 80;
constexpr std::size_t kLaneBoundsInNoOrder = 150, kWideLaneBoundsInNoOrder = 400;

}  // namespace

CountMethod ChooseCountMethod(std::size_t n, ConstDoubles bounds, std::size_t m) {
    const CountMethod pinned = PinnedCountMethod();
    if (pinned == CountMethod::kBoundTable && !BoundsAscend(bounds, m)) return CountMethod::kSortedCopy;
    if (pinned != CountMethod::kBySize) return pinned;
    // Each bound costs a pass over the data, eight values a cycle in wide
    // lanes. For ascending bounds placing each value once through the
    // table costs less from about 80 bounds (30 in 16-byte lanes); the
    // sorted copy, for bounds in no order, from about 400 (150). With few
    // values the passes are short, and for a handful of comparisons the
    // scalar passes cost less than reaching the lanes.
    // n m <= 32 without the product, which may not fit (m >= 1).
    if (n <= kPassComparisons / m) return CountMethod::kPasses;
    const bool wide = ChooseKernel(KernelFamily::kCounts).width >= Width::k32Bytes;
    if (n < 64 || m <= (wide ? kWideLaneBounds : kLaneBounds)) return CountMethod::kLanes;
    if (BoundsAscend(bounds, m)) return CountMethod::kBoundTable;
    return m <= (wide ? kWideLaneBoundsInNoOrder : kLaneBoundsInNoOrder) ? CountMethod::kLanes
                                                                        : CountMethod::kSortedCopy;
}

}  // namespace tarnex
