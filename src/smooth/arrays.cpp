// SMOOTHSG and SMOOTHWEIGHTS on plain arrays: the record exports' filters on
// the caller's memory, any length.
#include "frame/arrays.h"
#include "smooth/savitzky_golay.h"
#include "smooth/weighted.h"

using namespace tarnex;

namespace {

// The zeros both filters give for a series no window covers.
tarnex_status Degenerate(const char* what, std::size_t n, std::size_t L) {
    // Only builds the status and never touches the result, so both callers see to the zeros before
    // they come here.
    return ArrayStatus(TARNEX_DEGENERATE, "%s: the series of %zu values is shorter than the window of %zu, so all zeros",
                       what, n, L);
}

}  // namespace

// The checks run from null pointers through ranges and size to overlap, all before the filter
// runs, so a refused call has written nothing to result.
extern "C" tarnex_status tarnex_smoothsg_array(const double* data, size_t n, int window, int order, double* result) {
    // Null is refused only when there are values to read: an empty series may pass null pointers
    // and ends as degenerate, since 0 is below the smallest window of 5.
    if (n > 0 && data == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "SMOOTHSG: data is NULL");
    if (n > 0 && result == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "SMOOTHSG: result is NULL");
    if (window < 1 || window > 5)
        return ArrayStatus(TARNEX_ERROR_RANGE, "SMOOTHSG: the window must be 1 to 5 (5 to 13 points), not %d", window);
    if (order < 0 || order > 2)
        return ArrayStatus(TARNEX_ERROR_RANGE, "SMOOTHSG: the order must be 0 (value), 1 (slope) or 2 (curvature), not %d",
                           order);
    if (n > TARNEX_ARRAY_MAX_SERIES)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "SMOOTHSG: %zu values; a series takes at most %zu", n,
                           TARNEX_ARRAY_MAX_SERIES);
    // Each smoothed value draws on several neighbours in data, so filtering in place would read
    // values already replaced.
    if (Overlaps(result, n, data, n)) return ArrayStatus(TARNEX_ERROR_OVERLAP, "SMOOTHSG: result overlaps data");
    SavitzkyGolayFilter(ConstDoubles(data), static_cast<std::ptrdiff_t>(n), window, order, Doubles(result));
    // The window's length in points: window 1 gives 5, window 5 gives 13. With window 2 a series
    // of 6 values is short of the 7 needed and is reported as degenerate.
    const std::size_t L = 2 * static_cast<std::size_t>(window) + 3;
    return n < L ? Degenerate("SMOOTHSG", n, L) : ArrayOk();
}

extern "C" tarnex_status tarnex_smoothweights_array(const double* data, size_t n, const double* weights, size_t L,
                                                    double divisor, double* result) {
    if (n > 0 && data == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "SMOOTHWEIGHTS: data is NULL");
    if (n > 0 && result == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "SMOOTHWEIGHTS: result is NULL");
    if (L > 0 && weights == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "SMOOTHWEIGHTS: weights is NULL");
    if (n > TARNEX_ARRAY_MAX_SERIES)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "SMOOTHWEIGHTS: %zu values; a series takes at most %zu", n,
                           TARNEX_ARRAY_MAX_SERIES);
    if (L > TARNEX_ARRAY_MAX_WEIGHTS)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "SMOOTHWEIGHTS: %zu weights; the filter takes at most %zu", L,
                           TARNEX_ARRAY_MAX_WEIGHTS);
    // Only result is written, so data and weights may share memory with each other.
    if (Overlaps(result, n, data, n) || Overlaps(result, n, weights, L))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "SMOOTHWEIGHTS: result overlaps data or weights");
    // No centre, or no point a window covers: the record's zeros.
    if (L == 0 || L % 2 == 0 || n < L) {
        // The filter is not called on this path, so the zeros are written here; with n of 0 the
        // loop never touches a result that may be null.
        for (std::size_t i = 0; i < n; ++i) result[i] = 0.0;
        // Tested before the parity, because 0 is even too and would otherwise be reported as an
        // even number of weights.
        if (L == 0) return ArrayStatus(TARNEX_DEGENERATE, "SMOOTHWEIGHTS: no weights, so all zeros");
        if (L % 2 == 0) return ArrayStatus(TARNEX_DEGENERATE, "SMOOTHWEIGHTS: an even number of weights (%zu) has no centre, so all zeros", L);
        return Degenerate("SMOOTHWEIGHTS", n, L);
    }
    // From here L is odd and 1 <= L <= n, so at least one full window fits and all three pointers
    // are non-null.
    WeightedFilter(ConstDoubles(data), static_cast<std::ptrdiff_t>(n), static_cast<std::ptrdiff_t>(L),
                   ConstDoubles(weights), divisor, Doubles(result));
    return ArrayOk();
}
