// SMOOTHSG and SMOOTHWEIGHTS: centred smoothing of a series given as one row or one column.
#include <cstdint>

#include "frame/frame.h"
#include "smooth/savitzky_golay.h"
#include "smooth/weighted.h"

using namespace tarnex;

namespace {

// The length of the series a record holds: its longer side, or 0 when it holds
// fewer values than that (a side of zero), so nothing past it is ever read.
std::uint16_t SeriesLength(const ArrayView& array) {
    return array.count() < array.longerSide() ? 0 : array.longerSide();
}

}  // namespace

extern "C" ValueArray* TARNEX_CALL SMOOTHSG(const ValueArray* data, uint16_t window, uint16_t order) {
    NumericalCall call;
    if (data == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "data is NULL");
    const ArrayView d = ViewArray(data);
    // The filter writes every point of the series (zeros where it is too short);
    // a result it does not give is refused below, so nothing unwritten is returned.
    ValueArray* result = AllocResultArray(d.rows, d.columns, SeriesLength(d));
    if (result == nullptr) return nullptr;
    if (window < 1 || window > 5)
        return Refuse(TARNEX_REASON_OUT_OF_RANGE, "the window must be 1 to 5 (5 to 13 points), not %u", unsigned{window});
    if (order > 2)
        return Refuse(TARNEX_REASON_OUT_OF_RANGE, "the order must be 0 (value), 1 (slope) or 2 (curvature), not %u",
                      unsigned{order});
    SavitzkyGolayFilter(d.values, SeriesLength(d), window, order, ViewArray(result).values);
    return call.finish(result);
}

extern "C" ValueArray* TARNEX_CALL SMOOTHWEIGHTS(const ValueArray* data, const ValueArray* weights,
                                                 const double* divisor) {
    NumericalCall call;
    if (data == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "data is NULL");
    if (weights == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "weights is NULL");
    if (divisor == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "divisor is NULL");
    const ArrayView d = ViewArray(data);
    const std::uint16_t L = SeriesLength(ViewArray(weights));
    // The filter writes every point of the series when it has a centre to run.
    const bool filters = L >= 1 && L % 2 == 1 && L <= kMaxValues;
    ValueArray* result = AllocResultArray(d.rows, d.columns, filters ? SeriesLength(d) : 0);
    if (result == nullptr) return nullptr;
    // More weights than any series can hold cover no point: the zeros stand.
    if (L > kMaxValues) return call.finish(result);
    // The divisor may lie unaligned in the host's memory.
    WeightedFilter(d.values, SeriesLength(d), L, ViewArray(weights).values, ConstDoubles(divisor).get(0), ViewArray(result).values);
    return call.finish(result);
}
