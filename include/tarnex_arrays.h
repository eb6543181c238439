/*
 * tarnex_arrays.h - the worksheet functions on plain arrays in the caller's memory.
 *
 * Included by tarnex.h. Each function here takes its inputs as const double* with size_t
 * lengths (a matrix as n x n doubles, row after row), writes its outputs into buffers the
 * caller gives and returns a tarnex_status. No record, no task, no pool, no lock and no
 * state shared between threads: any number of threads may call at once.
 *
 * The numbers: for every input the record export accepts, the array function gives the
 * record export's doubles to the bit; for longer inputs it runs the same algorithm in the
 * same order of operations.
 *
 * Status: TARNEX_OK, a result written; TARNEX_DEGENERATE, the defined degenerate result
 * written (the zeros of a series shorter than the window, say), which the reason names; a
 * negative status, a refusal: nothing written, no input changed.
 *
 * Pointers: a NULL pointer is refused unless its length is 0; doubles may lie at any address.
 * No output may overlap an input (refused with TARNEX_ERROR_OVERLAP), nor another output.
 *
 * Work memory: a function that needs some takes (work, work_bytes). With work NULL it takes
 * the memory from malloc and frees it before it returns; otherwise work must hold the bytes
 * its *_work_bytes function gives (any alignment), else TARNEX_ERROR_WORKSPACE.
 *
 * The reason: after an array call, tarnex_last_reason on the same thread gives that call's
 * reason (TARNEX_REASON_NONE and "" for TARNEX_OK), until the thread makes another numerical
 * call, record or array: the reason is always the thread's last numerical call's.
 */
#ifndef TARNEX_ARRAYS_H
#define TARNEX_ARRAYS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum tarnex_status {
    TARNEX_OK = 0,                  /* the result is written */
    TARNEX_DEGENERATE = 1,          /* the defined degenerate result is written; the reason names it */
    TARNEX_ERROR_NULL = -1,         /* a NULL pointer with a non-zero length */
    TARNEX_ERROR_LENGTH = -2,       /* too few values for the call (no bound, fewer than 2 points) */
    TARNEX_ERROR_RANGE = -3,        /* a window, order or degree outside what the call takes */
    TARNEX_ERROR_TOO_LARGE = -4,    /* a length above the largest the call takes */
    TARNEX_ERROR_OVERLAP = -5,      /* an output overlaps an input or another output */
    TARNEX_ERROR_WORKSPACE = -6,    /* the workspace given is smaller than the call needs */
    TARNEX_ERROR_NO_MEMORY = -7     /* malloc refused the work memory */
} tarnex_status;

/* The reasons tarnex_last_reason gives for the array calls, beside TARNEX_REASON_* of tarnex.h. */
#define TARNEX_REASON_DEGENERATE      9   /* the defined degenerate result was written */
#define TARNEX_REASON_OVERLAP        10   /* TARNEX_ERROR_OVERLAP */
#define TARNEX_REASON_WORKSPACE      11   /* TARNEX_ERROR_WORKSPACE */

/* The longest series the smoothing functions take, and the most weights: every index they
   form stays far inside 64 bits. */
#define TARNEX_ARRAY_MAX_SERIES  ((size_t)1 << 48)
#define TARNEX_ARRAY_MAX_WEIGHTS ((size_t)1 << 24)

/* SMOOTHSG on data[0..n): window 1..5 selects 5, 7, 9, 11 or 13 points, order 0, 1 or 2 the
   smoothed value, slope or curvature; result[0..n) gets the filtered series, the ends
   repeating the nearest point a full window covers. A series shorter than the window gives
   n zeros and TARNEX_DEGENERATE. Refused: window or order out of range, n above
   TARNEX_ARRAY_MAX_SERIES, result overlapping data. */
TARNEX_API tarnex_status tarnex_smoothsg_array(const double* data, size_t n, int window, int order,
                                               double* result);

/* SMOOTHWEIGHTS on data[0..n) with the L weights (the first applying to the earliest point
   of each window), every sum divided by divisor; result[0..n) as tarnex_smoothsg_array's.
   No weights, an even L or a series shorter than L give n zeros and TARNEX_DEGENERATE.
   Refused: n above TARNEX_ARRAY_MAX_SERIES, L above TARNEX_ARRAY_MAX_WEIGHTS, result
   overlapping data or weights. */
TARNEX_API tarnex_status tarnex_smoothweights_array(const double* data, size_t n, const double* weights, size_t L,
                                                    double divisor, double* result);

/* FREQUENCY of data[0..n) against the m bounds (which should ascend): counts[0..m] get, as
   whole doubles, the values not above bounds[0] (NaN among them), those in each
   (bounds[i-1], bounds[i]], and those above bounds[m-1]. The work memory is for speed only.
   Refused: m == 0 (TARNEX_ERROR_LENGTH), n above TARNEX_ARRAY_MAX_SERIES, m above
   TARNEX_ARRAY_MAX_BOUNDS, counts overlapping an input. */
#define TARNEX_ARRAY_MAX_BOUNDS 32767
TARNEX_API size_t tarnex_frequency_work_bytes(size_t n, size_t m);
TARNEX_API tarnex_status tarnex_frequency_array(const double* data, size_t n, const double* bounds, size_t m,
                                                double* counts, void* work, size_t work_bytes);

/* CUBICSPLINES through the n points (x[i], y[i]), x increasing (not checked): table[0..4(n-1))
   gets row i's a, b, c, d of a + b u + c u^2 + d u^3, u = t - x[i], on [x[i], x[i+1]].
   Refused: n < 2, n above TARNEX_ARRAY_MAX_SERIES, the table overlapping x or y. */
TARNEX_API size_t tarnex_cubicsplines_work_bytes(size_t n);
TARNEX_API tarnex_status tarnex_cubicsplines_array(const double* x, const double* y, size_t n, double* table,
                                                   void* work, size_t work_bytes);

/* CALCSPLINE: *value gets the value at t of the spline of the n knots and their table of
   4 (n - 1) doubles; the interval is the first with knots[i] <= t < knots[i+1], any other t
   takes the last interval's cubic. Refused: n < 2, n above TARNEX_ARRAY_MAX_SERIES. */
TARNEX_API tarnex_status tarnex_calcspline_array(const double* knots, size_t n, const double* table, double t,
                                                 double* value);
/* tarnex_calcspline_array at each t[0..count): values[i] has the bits of its value at t[i].
   Refused: as tarnex_calcspline_array, and values overlapping an input. */
TARNEX_API tarnex_status tarnex_calcspline_many_array(const double* knots, size_t n, const double* table,
                                                      const double* t, size_t count, double* values);

/* POLYCURVEFIT: the least-squares polynomial of the degree D >= 1 through (x[i], y[i]),
   i < n. Outputs, each NULL when not wanted: coefficients[0..D] (c0 first), errors[0..D]
   (their standard errors), statistics[0..3] (the standard error of estimate, R squared, its
   root, the singular indicator: 1 when the fit was impossible or the normal matrix
   singular), fitted[0..n) and residuals[0..n) (fitted minus observed). With n <= D + 1 only
   the indicator is 1 and every other output is 0: TARNEX_DEGENERATE. Refused: D < 1, D above
   TARNEX_ARRAY_MAX_DEGREE, n above TARNEX_ARRAY_MAX_SERIES, an output overlapping an input. */
#define TARNEX_ARRAY_MAX_DEGREE 1024
#define TARNEX_ARRAY_FIT_STATISTICS 4
TARNEX_API size_t tarnex_polycurvefit_work_bytes(size_t n, int degree);
TARNEX_API tarnex_status tarnex_polycurvefit_array(const double* x, const double* y, size_t n, int degree,
                                                   double* coefficients, double* errors, double* statistics,
                                                   double* fitted, double* residuals, void* work,
                                                   size_t work_bytes);

/* DIAGONALIZE of the symmetric n x n matrix (its upper triangle read, the matrix left as it
   is): vectors[0..n*n) gets in column k the eigenvector of values[k], the values descending;
   rotated, when not NULL, the rotated matrix DIAGONALIZE leaves in place of its input (its
   diagonal the unsorted eigenvalues). The solver's time grows as n^3 and its sweeps stay
   bounded as DIAGONALIZE's. Refused: n above TARNEX_ARRAY_MAX_ORDER, an output overlapping
   the matrix or another output. */
#define TARNEX_ARRAY_MAX_ORDER 2048
TARNEX_API size_t tarnex_diagonalize_work_bytes(size_t n);
TARNEX_API tarnex_status tarnex_diagonalize_array(const double* matrix, size_t n, double* vectors, double* values,
                                                  double* rotated, void* work, size_t work_bytes);
/* tarnex_diagonalize_accurate's method on arrays, as tarnex_diagonalize_array. */
TARNEX_API tarnex_status tarnex_diagonalize_accurate_array(const double* matrix, size_t n, double* vectors,
                                                           double* values, double* rotated, void* work,
                                                           size_t work_bytes);

#ifdef __cplusplus
}
#endif

#endif /* TARNEX_ARRAYS_H */
