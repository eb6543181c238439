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
#include <stdint.h>

#include "tarnex.h"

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

/* The longest series any array function takes (2^60 values on a 64-bit system, 2^28 on a
   32-bit one), memory aside: its bytes and every index formed on it fit a ptrdiff_t. And
   the most weights SMOOTHWEIGHTS takes. */
#define TARNEX_ARRAY_MAX_SERIES  (SIZE_MAX >> 4)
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
   (bounds[i-1], bounds[i]], and those above bounds[m-1]. The work memory (the bytes
   tarnex_frequency_work_bytes gives, at most about 8 (n + 2m) bytes; 0 for a refused n or
   m) holds one piece's counts and the faster ways of counting.
   Refused: m == 0 (TARNEX_ERROR_LENGTH), n above TARNEX_ARRAY_MAX_SERIES, m above
   TARNEX_ARRAY_MAX_BOUNDS (2^59 on a 64-bit system, 2^27 on a 32-bit one: the work's bytes
   fit a size_t), counts overlapping an input. */
#define TARNEX_ARRAY_MAX_BOUNDS (SIZE_MAX >> 5)
TARNEX_API size_t tarnex_frequency_work_bytes(size_t n, size_t m);
TARNEX_API tarnex_status tarnex_frequency_array(const double* data, size_t n, const double* bounds, size_t m,
                                                double* counts, void* work, size_t work_bytes);

/* The most points CUBICSPLINES and CALCSPLINE take (2^57 on a 64-bit system, 2^25 on a 32-bit
   one), memory aside: the work of 48 bytes a point and every index on it fit a ptrdiff_t. */
#define TARNEX_ARRAY_MAX_SPLINE_POINTS (SIZE_MAX >> 7)

/* CUBICSPLINES: the natural cubic spline through the n points (x[i], y[i]), x increasing (not
   checked). table[0..4(n-1)) gets its n - 1 rows of four, row after row as the record's
   (n - 1) x 4 table: row i's a, b, c, d of a + b u + c u^2 + d u^3, u = t - x[i], on
   [x[i], x[i+1]]. The work memory (tarnex_cubicsplines_work_bytes; 0 for a refused n) holds
   the equations, the widths and the curvatures, 48 bytes a point.
   Refused: n < 2 (TARNEX_ERROR_LENGTH), n above TARNEX_ARRAY_MAX_SPLINE_POINTS, the table
   overlapping x or y. */
TARNEX_API size_t tarnex_cubicsplines_work_bytes(size_t n);
TARNEX_API tarnex_status tarnex_cubicsplines_array(const double* x, const double* y, size_t n, double* table,
                                                   void* work, size_t work_bytes);

/* CALCSPLINE: *value gets the value at t of the spline of the n knots and their table of
   4 (n - 1) doubles (tarnex_cubicsplines_array's). The interval is the first with
   knots[i] <= t < knots[i+1]; any other t (outside, on the last knot, NaN) takes the last
   interval's cubic. No work memory.
   Refused: n < 2 (TARNEX_ERROR_LENGTH), n above TARNEX_ARRAY_MAX_SPLINE_POINTS, value
   overlapping knots or table. */
TARNEX_API tarnex_status tarnex_calcspline_array(const double* knots, size_t n, const double* table, double t,
                                                 double* value);
/* tarnex_calcspline_array at each t[0..count): values[i] has the bits of its value at t[i].
   Refused: as tarnex_calcspline_array, count above TARNEX_ARRAY_MAX_SERIES, and values
   overlapping an input. */
TARNEX_API tarnex_status tarnex_calcspline_many_array(const double* knots, size_t n, const double* table,
                                                      const double* t, size_t count, double* values);

/* POLYCURVEFIT: the least-squares polynomial of the degree D >= 1 through (x[i], y[i]),
   i < n, from its normal equations. Outputs, each NULL when not wanted:
     coefficients[0..D]  c0 first;
     errors[0..D]        their standard errors;
     statistics[0..3]    at the TARNEX_ARRAY_FIT_* indexes below: the standard error of
                         estimate, R squared, its root, and the singular indicator (1 when
                         there were too few points or the normal matrix is singular, else 0);
     fitted[0..n)        the polynomial at each x[i];
     residuals[0..n)     fitted minus observed.
   TARNEX_DEGENERATE, with the record's cells: n <= D + 1 points fit nothing, so the indicator
   is 1 and every other output 0; a singular normal matrix (determinant below 1e-07) leaves the
   fit as computed and the indicator 1. The work memory (tarnex_polycurvefit_work_bytes; 0 when
   nothing is fitted) grows as D^2 and not with n.
   Refused: D < 1 (TARNEX_ERROR_RANGE), n above TARNEX_ARRAY_MAX_SERIES, a fit of a degree
   above TARNEX_ARRAY_MAX_DEGREE (its time grows as D^3: more points than D + 1), an output
   overlapping an input or another output. */
#define TARNEX_ARRAY_MAX_DEGREE 1024
#define TARNEX_ARRAY_FIT_STATISTICS  4
#define TARNEX_ARRAY_FIT_STD_ERROR   0
#define TARNEX_ARRAY_FIT_R_SQUARED   1
#define TARNEX_ARRAY_FIT_CORRELATION 2
#define TARNEX_ARRAY_FIT_SINGULAR    3
TARNEX_API size_t tarnex_polycurvefit_work_bytes(size_t n, int degree);
TARNEX_API tarnex_status tarnex_polycurvefit_array(const double* x, const double* y, size_t n, int degree,
                                                   double* coefficients, double* errors, double* statistics,
                                                   double* fitted, double* residuals, void* work,
                                                   size_t work_bytes);
/* tarnex_polycurvefit_accurate on arrays: tarnex_polycurvefit_array's arguments, outputs,
   refusals and statuses, computed as tarnex_polycurvefit_accurate (TARNEX_DEGENERATE for too
   few points or a rank-deficient design). The work memory
   (tarnex_polycurvefit_accurate_work_bytes; 0 when nothing is fitted) grows as D^2 and not
   with n: about 8 D^2 bytes. */
TARNEX_API size_t tarnex_polycurvefit_accurate_work_bytes(size_t n, int degree);
TARNEX_API tarnex_status tarnex_polycurvefit_accurate_array(const double* x, const double* y, size_t n, int degree,
                                                            double* coefficients, double* errors,
                                                            double* statistics, double* fitted, double* residuals,
                                                            void* work, size_t work_bytes);

/* DIAGONALIZE of the symmetric n x n matrix (row after row; its upper triangle read, the
   matrix left as it is). vectors[0..n*n) gets the eigenvectors as columns, row after row
   (vectors[l*n + k] is element l of the eigenvector of values[k]), the n values
   descending: the first n rows of the record export's result, values its last. rotated,
   when not NULL, gets n*n doubles: the matrix the record export leaves in place of its
   input (the upper triangle rotated, its diagonal the unsorted eigenvalues; the lower
   triangle the input's). The work memory (the bytes tarnex_diagonalize_work_bytes gives,
   about 16 n^2; 0 for a refused n) holds the solver's copy of the matrix.
   The time grows as n^3 and the sweeps stay bounded at 100 as the record export's; n
   above TARNEX_ARRAY_MAX_ORDER is refused. A 0 x 0 matrix writes nothing. Refused: an
   output overlapping the matrix or another output. */
#define TARNEX_ARRAY_MAX_ORDER 1024
TARNEX_API size_t tarnex_diagonalize_work_bytes(size_t n);
TARNEX_API tarnex_status tarnex_diagonalize_array(const double* matrix, size_t n, double* vectors, double* values,
                                                  double* rotated, void* work, size_t work_bytes);
/* tarnex_diagonalize_accurate on arrays (its 45-degree rotation exact), as
   tarnex_diagonalize_array; the same work bytes. */
TARNEX_API tarnex_status tarnex_diagonalize_accurate_array(const double* matrix, size_t n, double* vectors,
                                                           double* values, double* rotated, void* work,
                                                           size_t work_bytes);

#ifdef __cplusplus
}
#endif

#endif /* TARNEX_ARRAYS_H */
