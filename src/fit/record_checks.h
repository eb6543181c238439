// What POLYCURVEFIT and its accurate form refuse of their records, in one place so that
// the two take the same inputs: called inside the export's NumericalCall.
#ifndef TARNEX_FIT_RECORD_CHECKS_H
#define TARNEX_FIT_RECORD_CHECKS_H

#include <cstdint>

#include "fit/least_squares.h"
#include "frame/frame.h"

namespace tarnex {

struct FitRecordInput {
    ArrayView xs, ys;
    std::uint32_t n;  // the points: x's longer side
    std::uint32_t D;  // the degree
};

// True with *input filled, or false after the refusal is recorded (the export returns null).
inline bool CheckFitRecords(const ValueArray* x, const ValueArray* y, std::int16_t degree, FitRecordInput* input) {
    if (x == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "x is NULL"), false;
    if (y == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "y is NULL"), false;
    // The fit's power table needs a first power.
    if (degree < 1) return Refuse(TARNEX_REASON_OUT_OF_RANGE, "the degree must be at least 1, not %d", degree), false;
    const ArrayView xs = ViewArray(x);
    const ArrayView ys = ViewArray(y);
    const std::uint32_t n = xs.longerSide();
    const auto D = static_cast<std::uint32_t>(degree);
    const std::uint32_t d = D + 1;
    // Never read past either array, and keep the fit's blocks within 16 bits.
    if (xs.count() < n)
        return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "x is %u x %u: no values along one side", unsigned{xs.rows},
                      unsigned{xs.columns}),
               false;
    if (ys.count() < n)
        return Refuse(TARNEX_REASON_TOO_FEW_VALUES, "y holds %u values; x gives %u points", ys.count(), n), false;
    if (n * d > kMaxFitValues)
        return Refuse(TARNEX_REASON_TOO_LARGE, "n (D + 1) = %u values exceed the %u a work block holds", n * d,
                      kMaxFitValues),
               false;
    *input = {xs, ys, n, D};
    return true;
}

}  // namespace tarnex

#endif
