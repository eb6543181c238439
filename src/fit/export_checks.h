// What POLYCURVEFIT and its accurate form refuse, of their records and of their arrays, in
// one place so that the two take the same inputs.
#ifndef TARNEX_FIT_EXPORT_CHECKS_H
#define TARNEX_FIT_EXPORT_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fit/least_squares.h"
#include "frame/arrays.h"
#include "frame/frame.h"

namespace tarnex {

struct FitRecordInput {
    ArrayView xs, ys;
    std::uint32_t n;  // the points: x's longer side
    std::uint32_t D;  // the degree
};

// Called inside the export's NumericalCall: true with *input filled, or false after the
// refusal is recorded (the export returns null).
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

// The array forms' refusals, each sentence led by name: TARNEX_OK when the arguments pass.
inline tarnex_status CheckFitArrays(const char* name, const double* x, const double* y, std::size_t n, int degree,
                                    const double* coefficients, const double* errors, const double* statistics,
                                    const double* fitted, const double* residuals) {
    if (n > 0 && x == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: x is NULL", name);
    if (n > 0 && y == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: y is NULL", name);
    if (degree < 1) return ArrayStatus(TARNEX_ERROR_RANGE, "%s: the degree must be at least 1, not %d", name, degree);
    if (n > TARNEX_ARRAY_MAX_SERIES)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "%s: %zu points; a series takes at most %zu", name, n,
                           TARNEX_ARRAY_MAX_SERIES);
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    const bool fits = n > d;
    if (fits && degree > TARNEX_ARRAY_MAX_DEGREE)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "%s: the degree %d is above the %d a fit takes", name, degree,
                           TARNEX_ARRAY_MAX_DEGREE);
    struct Output {
        const void* p;
        std::size_t count;
    };
    const Output outputs[] = {
        {coefficients, d}, {errors, d}, {statistics, TARNEX_ARRAY_FIT_STATISTICS}, {fitted, n}, {residuals, n}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        bool overlap = Overlaps(outputs[i].p, outputs[i].count, x, n) || Overlaps(outputs[i].p, outputs[i].count, y, n);
        for (std::size_t j = 0; j < i; ++j)
            overlap = overlap || Overlaps(outputs[i].p, outputs[i].count, outputs[j].p, outputs[j].count);
        if (overlap) return ArrayStatus(TARNEX_ERROR_OVERLAP, "%s: an output overlaps an input or another output", name);
    }
    return TARNEX_OK;
}

// Too few points for the degree: every output the defined zeros, the singular flag 1, and
// the status that says so, led by name.
inline tarnex_status FitNothing(const char* name, std::size_t n, int degree, double* coefficients, double* errors,
                                double* statistics, double* fitted, double* residuals) {
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    const auto fill = [](double* p, std::size_t count) {
        if (p != nullptr)
            for (std::size_t i = 0; i < count; ++i) Doubles(p).put(i, 0.0);
    };
    fill(coefficients, d);
    fill(errors, d);
    fill(statistics, TARNEX_ARRAY_FIT_STATISTICS);
    if (statistics != nullptr) Doubles(statistics).put(TARNEX_ARRAY_FIT_SINGULAR, 1.0);
    fill(fitted, n);
    fill(residuals, n);
    return ArrayStatus(TARNEX_DEGENERATE, "%s: %zu points fit nothing of degree %d (it needs more than %zu)", name, n,
                       degree, d);
}

}  // namespace tarnex

#endif
