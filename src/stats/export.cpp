// FREQUENCY: the counts of a data column against a column of bounds.
#include <algorithm>

#include "frame/frame.h"
#include "stats/frequency.h"

using namespace tarnex;

extern "C" ValueArray* TARNEX_CALL FREQUENCY(const ValueArray* data, const ValueArray* bins) {
    NumericalCall call;
    if (data == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "data is NULL");
    if (bins == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "bins is NULL");
    const ArrayView b = ViewArray(bins);
    const ArrayView d = ViewArray(data);
    // No bound to compare with: nothing to fill the first and last counts from.
    if (b.rows == 0) return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "bins hold no bound");
    if (b.count() < b.rows) return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "bins have no columns");

    ValueArray* result = AllocResultArray(std::uint32_t{b.rows} + 1, b.columns);
    if (result == nullptr) return nullptr;
    // The data's row count says how many values to count, but never more than it holds.
    const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(d.rows, d.count()));
    const Doubles counts = ViewArray(result).values;
    // The work blocks are an optimisation only: without one the passes give the same counts.
    ScratchBlock work;
    switch (ChooseCountMethod(n, b.values, b.rows)) {
        case CountMethod::kLanes:
            CountFrequenciesInLanes(d.values, n, b.values, b.rows, counts, ChooseKernel(KernelFamily::kCounts));
            break;
        case CountMethod::kBoundTable:
            // A record's counts fit 16 bits, and so the table fits a 16-bit block.
            if (work.takeSilently(static_cast<std::uint16_t>(BoundTableBytes<std::uint16_t>(b.rows))))
                CountFrequenciesByTable<std::uint16_t>(d.values, n, b.values, b.rows, counts, work.as<void>());
            else
                CountFrequencies(d.values, n, b.values, b.rows, counts);
            break;
        case CountMethod::kSortedCopy:
            if (n <= 0xFFFF / 8 && work.takeSilently(static_cast<std::uint16_t>(n * 8u)))
                CountFrequenciesSorted(d.values, n, b.values, b.rows, counts, work.as<double>());
            else
                CountFrequencies(d.values, n, b.values, b.rows, counts);
            break;
        default:
            CountFrequencies(d.values, n, b.values, b.rows, counts);
            break;
    }
    return call.finish(result);
}
