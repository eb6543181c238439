// The record's and the results' layouts as exports, for front ends that cannot
// compile tarnex.h's inline helpers. Each answers from those same helpers.
#include <cstdint>

#include "tarnex.h"

extern "C" size_t tarnex_record_bytes(uint32_t rows, uint32_t columns) { return tarnex_record_size(rows, columns); }

extern "C" uint32_t tarnex_fit_result_rows(uint32_t n, uint32_t degree) { return tarnex_fit_rows(n, degree); }

extern "C" uint32_t tarnex_fit_statistic_row(uint32_t degree, int statistic) {
    switch (statistic) {
        case TARNEX_FIT_COEFFICIENTS: return tarnex_fit_coefficient_row(degree, 0);
        case TARNEX_FIT_ERRORS: return tarnex_fit_error_row(degree, 0);
        case TARNEX_FIT_STD_ERROR: return tarnex_fit_std_error_row(degree);
        case TARNEX_FIT_R_SQUARED: return tarnex_fit_r_squared_row(degree);
        case TARNEX_FIT_CORRELATION: return tarnex_fit_correlation_row(degree);
        case TARNEX_FIT_SINGULAR: return tarnex_fit_singular_row(degree);
        default: return UINT32_MAX;
    }
}

extern "C" uint32_t tarnex_smoothsg_points(uint16_t window) {
    // The selector's 2w + 3, as the filter's tables are laid out.
    return window >= 1 && window <= 5 ? 2u * window + 3u : 0u;
}
