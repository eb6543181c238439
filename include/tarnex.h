/*
 * tarnex.h - the C interface of the TARNEX worksheet functions.
 *
 * Every numerical export takes arrays as ValueArray records and returns the
 * calling task's result record, or NULL on failure. The returned record stays
 * valid until the same task (by default: the same thread) calls a numerical
 * export again or calls EXITTARNEX; the caller never frees it.
 *
 * All exports may be called from any thread; calls run one after the other
 * under one library-wide lock. The library loads itself before the first call:
 * a host never has to call LIBMAIN.
 */
#ifndef TARNEX_H
#define TARNEX_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(_WIN32)
#  if defined(TARNEX_BUILDING)
#    define TARNEX_API __declspec(dllexport)
#  else
#    define TARNEX_API __declspec(dllimport)
#  endif
#  if defined(_M_IX86) || defined(__i386__)
#    define TARNEX_CALL __stdcall
#  else
#    define TARNEX_CALL
#  endif
#else
#  define TARNEX_API __attribute__((visibility("default")))
#  define TARNEX_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ValueArray: one block, little-endian: uint16 rows at offset 0, uint16 columns at offset 2,
   rows*columns doubles from offset 4, row after row. Values are not 8-byte aligned. */
typedef struct ValueArray ValueArray;

/* The most values a record holds: its size, 4 + 8 * 8191 = 65532 bytes, is a 16-bit count.
   Every result and every work block of the library is bounded by it. */
#define TARNEX_MAX_VALUES 8191

/* Building and reading records. They work on any byte buffer, aligned or not (every access is a
   memcpy), and never check bounds: the caller keeps row < rows and column < columns. */
#if defined(__cplusplus)
#  define TARNEX_INLINE inline
#else
#  define TARNEX_INLINE static inline
#endif
/* The header's bytes: the values start this far into the record. */
#define TARNEX_RECORD_HEADER_BYTES 4
/* The bytes a record of rows x columns values takes. */
TARNEX_INLINE size_t tarnex_record_size(uint32_t rows, uint32_t columns) {
    return TARNEX_RECORD_HEADER_BYTES + 8 * (size_t)rows * columns;
}
TARNEX_INLINE uint16_t tarnex_record_rows(const void* record) {
    const unsigned char* b = (const unsigned char*)record;
    return (uint16_t)(b[0] | b[1] << 8);
}
TARNEX_INLINE uint16_t tarnex_record_columns(const void* record) {
    const unsigned char* b = (const unsigned char*)record;
    return (uint16_t)(b[2] | b[3] << 8);
}
/* Writes the header; the values are left as they are. */
TARNEX_INLINE void tarnex_record_set_shape(void* record, uint16_t rows, uint16_t columns) {
    unsigned char* b = (unsigned char*)record;
    b[0] = (unsigned char)(rows & 0xFF);
    b[1] = (unsigned char)(rows >> 8);
    b[2] = (unsigned char)(columns & 0xFF);
    b[3] = (unsigned char)(columns >> 8);
}
/* The value at (row, column), row-major under the record's own column count. */
TARNEX_INLINE double tarnex_record_value(const void* record, uint32_t row, uint32_t column) {
    double value;
    size_t index = (size_t)row * tarnex_record_columns(record) + column;
    memcpy(&value, (const unsigned char*)record + TARNEX_RECORD_HEADER_BYTES + 8 * index, sizeof value);
    return value;
}
TARNEX_INLINE void tarnex_record_set_value(void* record, uint32_t row, uint32_t column, double value) {
    size_t index = (size_t)row * tarnex_record_columns(record) + column;
    memcpy((unsigned char*)record + TARNEX_RECORD_HEADER_BYTES + 8 * index, &value, sizeof value);
}

/* POLYCURVEFIT's result for n points and degree D: tarnex_fit_rows(n, D) rows of three columns.
   Column 0 holds the fitted values and column 1 the residuals (fitted minus observed), rows 0 to
   n - 1. Column 2 holds, from row 0: the D + 1 coefficients c0..cD, their D + 1 standard errors,
   then one row each for the standard error of estimate, R squared, its root and the singular
   indicator (1 when the fit was impossible or the normal matrix singular). Cells not written are 0. */
#define TARNEX_FIT_COLUMNS 3
#define TARNEX_FIT_FITTED_COLUMN 0
#define TARNEX_FIT_RESIDUAL_COLUMN 1
#define TARNEX_FIT_STATISTICS_COLUMN 2
TARNEX_INLINE uint32_t tarnex_fit_rows(uint32_t n, uint32_t degree) {
    return 2 * degree + 6 > n ? 2 * degree + 6 : n;
}
TARNEX_INLINE uint32_t tarnex_fit_coefficient_row(uint32_t degree, uint32_t k) { (void)degree; return k; }
TARNEX_INLINE uint32_t tarnex_fit_error_row(uint32_t degree, uint32_t k) { return degree + 1 + k; }
TARNEX_INLINE uint32_t tarnex_fit_std_error_row(uint32_t degree) { return 2 * degree + 2; }
TARNEX_INLINE uint32_t tarnex_fit_r_squared_row(uint32_t degree) { return 2 * degree + 3; }
TARNEX_INLINE uint32_t tarnex_fit_correlation_row(uint32_t degree) { return 2 * degree + 4; }
TARNEX_INLINE uint32_t tarnex_fit_singular_row(uint32_t degree) { return 2 * degree + 5; }

/* The numerical exports. Every record argument must be NULL or a block holding its header and
   the rows x columns values the header gives; the library never reads past them. A NULL argument, a refused shape
   or scalar, a result above TARNEX_MAX_VALUES values and a refused block all give NULL, and
   tarnex_last_reason says which. A refusal changes no input. Only the messages named here are
   ever shown by a numerical call: "Symmetric matrix must be square", "Out of memory", "Memory
   error" and, for a task that gets no slot, "Invalid task. Cannot initiate TARNEX" followed by
   "Unable to find active task. Call InitTarnex!". The result is the task's own record: every
   cell not written is 0.0, and the task's next numerical call reuses it. */

/* The counts of data's first rows(data) values (never more than it holds) up to bins[0], in
   each (bins[i-1], bins[i]] and above the last of the rows(bins) bounds, in storage order of
   bins, which should ascend. Result: (rows(bins) + 1) x columns(bins), the counts first in
   storage order. Refused: no bound (rows(bins) == 0), bins without columns. */
TARNEX_API ValueArray* TARNEX_CALL FREQUENCY(const ValueArray* data, const ValueArray* bins);
/* The eigenvectors and eigenvalues of the symmetric n x n matrix (its upper triangle is read).
   Result: (n + 1) x n, rows 0 to n - 1 holding in column k the eigenvector of the eigenvalue
   in row n, column k; the eigenvalues descend.
   The matrix is rotated in place: afterwards its diagonal holds the unsorted eigenvalues.
   0 x 0 gives the 1 x 0 record. Refused: a matrix not square (with its message), n above 90
   (the result's values exceed the limit). */
TARNEX_API ValueArray* TARNEX_CALL DIAGONALIZE(ValueArray* matrix);
/* The least-squares polynomial of the degree D through the first n = max(rows(x), columns(x))
   values of x and of y (in storage order). Result: the layout of tarnex_fit_rows above. With
   n <= D + 1 only the singular indicator (1) is written. Refused: D < 1, x or y holding fewer
   than n values, n (D + 1) above TARNEX_MAX_VALUES (the fit's work block). */
TARNEX_API ValueArray* TARNEX_CALL POLYCURVEFIT(const ValueArray* x, const ValueArray* y, int16_t degree);
/* The natural cubic spline through the n = rows(x) points (x[i], y[i]), x increasing (not
   checked: equal or falling knots give what IEEE arithmetic gives). Result: (n - 1) x 4, row i
   the a, b, c, d of a + b u + c u^2 + d u^3, u = t - x[i], on [x[i], x[i+1]]. Refused: n < 2,
   n above 2047, x or y holding fewer than n values. */
TARNEX_API ValueArray* TARNEX_CALL CUBICSPLINES(const ValueArray* x, const ValueArray* y);
/* The value at *t (which need not be aligned) of the spline whose CUBICSPLINES table for the
   rows(knots) knots is coefficients. The interval is the first with knots[i] <= t <
   knots[i+1]; any other t takes the last interval's cubic. Result: 1 x 1. Refused: fewer than
   2 knots, knots without columns, a table of fewer than 4 (rows(knots) - 1) values. */
TARNEX_API ValueArray* TARNEX_CALL CALCSPLINE(const ValueArray* knots, const ValueArray* coefficients,
                                              const double* t);
/* The Savitzky-Golay filter of the series data holds along its longer side (none when a side
   is 0): window 1..5 selects 5, 7, 9, 11 or 13 points, order 0, 1 or 2 the smoothed value,
   slope or curvature. Result: data's shape; the ends repeat the nearest point a full window
   covers, and a series shorter than the window gives zeros. Refused: window or order out of
   range (after the result is allocated). */
TARNEX_API ValueArray* TARNEX_CALL SMOOTHSG(const ValueArray* data, uint16_t window, uint16_t order);
/* The centred filter of data's series with the L weights weights holds along its longer side,
   each sum divided by *divisor (which need not be aligned). Result: data's shape; the
   (L - 1) / 2 points at each end repeat the nearest computed point. An even L, no weights or a
   series shorter than them give zeros. Refused: only a NULL argument or no result record. */
TARNEX_API ValueArray* TARNEX_CALL SMOOTHWEIGHTS(const ValueArray* data, const ValueArray* weights,
                                                 const double* divisor);

/* The task's lifecycle. A task registers itself by its first numerical call, or here. */
/* Registers the calling task: 1, or 0 when all 30 slots are taken (with the message). */
TARNEX_API int16_t TARNEX_CALL INITTARNEX(void);
/* Frees the calling task's result and slot (its last reason with them); returns the number of
   tasks still registered, after the pool check's messages if a block is left over. */
TARNEX_API int16_t TARNEX_CALL EXITTARNEX(void);
/* The load step the library runs by itself before the first call: returns 1. A host never
   needs to call it; calling it again keeps every task and block. */
TARNEX_API int16_t TARNEX_CALL LIBMAIN(uint16_t instance, uint16_t data_segment, uint16_t heap_size,
                                       const char* command_line);
/* The unload step: returns 0 and frees nothing. */
TARNEX_API int16_t TARNEX_CALL WEP(int16_t exit_code);

typedef struct TarnexHost {          /* every member may be NULL: the default is used for it */
    void*    context;
    uint16_t (*current_task)(void* context);          /* non-zero task handle */
    void     (*unlock_segment)(void* context, int16_t segment);
    void     (*message_beep)(void* context, uint16_t type);
    int16_t  (*message_box)(void* context, const char* text, const char* caption, uint16_t style);
} TarnexHost;
/* Installs a host's task identity, beep and message box (copied; NULL restores the default,
   which gives each thread its own task and writes messages to standard error). */
TARNEX_API void tarnex_set_host(const TarnexHost* host);

/* Sees every PoolAlloc and PoolRealloc (pool 0 = ReturnPool, 1 = ScratchPool; resize = 1 for
   PoolRealloc) and refuses it by returning 0. For tests and hosts that want to simulate low memory. */
typedef int (*TarnexAllocHook)(void* context, int pool, uint16_t size, int resize);
TARNEX_API void     tarnex_set_alloc_hook(TarnexAllocHook hook, void* context);   /* NULL removes it */
/* The live blocks in pool 0 (results, one per task that has one) or 1 (the calling thread's work
   blocks: 0 between its calls, whatever other threads' calls hold); 0 for any other pool. */
TARNEX_API uint32_t tarnex_pool_block_count(int pool);

/* Why the calling task's last numerical call (FREQUENCY ... SMOOTHWEIGHTS, tarnex_diagonalize_accurate,
   tarnex_calcspline_many, tarnex_polycurvefit_accurate) returned NULL; after an array call of tarnex_arrays.h, that call's
   reason instead, until the thread makes another numerical call (tarnex_arrays.h says more).
   Returns one of the codes below and writes an English sentence with its terminating NUL into
   text, cut to size bytes in all ("" for TARNEX_REASON_NONE); with text NULL or size 0 only the
   code is returned. Where the library showed a message during the call, the sentence is that
   message's text (the first one shown). The reason is kept with the task's slot when the task
   has one, else with the calling thread (a call refused before any slot was registered), and
   holds until the task's next numerical call; EXITTARNEX, which frees the slot, ends it. */
#define TARNEX_REASON_NONE            0  /* a result was returned, or no numerical call yet */
#define TARNEX_REASON_NULL_ARGUMENT   1  /* a record or number was passed as NULL */
#define TARNEX_REASON_TOO_FEW_VALUES  2  /* a record holds too few rows or values for the call */
#define TARNEX_REASON_OUT_OF_RANGE    3  /* a degree, window or order outside what the call takes */
#define TARNEX_REASON_TOO_LARGE       4  /* the result or a work block would exceed its limit */
#define TARNEX_REASON_NOT_SQUARE      5  /* "Symmetric matrix must be square" */
#define TARNEX_REASON_NO_TASK         6  /* no slot for the task: "Invalid task. Cannot initiate TARNEX" */
#define TARNEX_REASON_OUT_OF_MEMORY   7  /* a block was refused ("Out of memory", or the result's own) */
#define TARNEX_REASON_MEMORY_ERROR    8  /* another of the library's memory messages was shown */
TARNEX_API int32_t tarnex_last_reason(char* text, size_t size);

/* DIAGONALIZE's method with the rotation between equal diagonals exactly orthogonal (c = s = 1/sqrt(2)
   to the last bit, where DIAGONALIZE uses 0.707106781): eigenvalues and eigenvectors to within a few
   units of rounding, where DIAGONALIZE's can be off by about 1e-9 relative. Same record, same rules. */
TARNEX_API ValueArray* tarnex_diagonalize_accurate(ValueArray* matrix);

/* CALCSPLINE at every value of t, in one call: result[i] has the bits of CALCSPLINE(knots,
   coefficients, &t[i]). Result: t's shape, its values in t's storage order. Refused: a NULL
   argument and what CALCSPLINE refuses. */
TARNEX_API ValueArray* tarnex_calcspline_many(const ValueArray* knots, const ValueArray* coefficients,
                                              const ValueArray* t);

/* POLYCURVEFIT's fit by an orthogonal factorisation of the design in double-double arithmetic
   (Givens rotations of x and y scaled by powers of two), rounded to double once at the end,
   the same bits on every target: the coefficients, their errors, s and R squared keep about 15
   digits where the design's condition number is below 1e16 (POLYCURVEFIT, through the normal
   equations, squares it). The same arguments, limits, refusals and result layout; the
   indicator is 1 when there are too few points or a diagonal entry of R is at most
   n * 2^-52 times the largest (the design rank deficient at its own scale), not POLYCURVEFIT's
   absolute determinant test. */
TARNEX_API ValueArray* tarnex_polycurvefit_accurate(const ValueArray* x, const ValueArray* y, int16_t degree);

/* The layouts above as functions, for callers that cannot use this header's inline helpers (a
   ctypes module, a WebAssembly page). None of them is a numerical call: no task, no lock, no reason. */
/* tarnex_record_size: the bytes of a rows x columns record (0 x 0: the header alone). */
TARNEX_API size_t tarnex_record_bytes(uint32_t rows, uint32_t columns);
/* tarnex_fit_rows: the rows of POLYCURVEFIT's result for n points and the degree. */
TARNEX_API uint32_t tarnex_fit_result_rows(uint32_t n, uint32_t degree);
/* The row of column TARNEX_FIT_STATISTICS_COLUMN where a statistic of a fit of the degree stands
   (for the coefficients and their errors, the row of c0's; ck's is k rows further); UINT32_MAX
   for a statistic not listed here. */
#define TARNEX_FIT_COEFFICIENTS 0
#define TARNEX_FIT_ERRORS       1
#define TARNEX_FIT_STD_ERROR    2
#define TARNEX_FIT_R_SQUARED    3
#define TARNEX_FIT_CORRELATION  4
#define TARNEX_FIT_SINGULAR     5
TARNEX_API uint32_t tarnex_fit_statistic_row(uint32_t degree, int statistic);
/* The points of SMOOTHSG's window for the selector: 5, 7, 9, 11 or 13 for 1 to 5, else 0. */
TARNEX_API uint32_t tarnex_smoothsg_points(uint16_t window);

#ifdef __cplusplus
}
#endif

/* The same functions on plain arrays in the caller's memory. */
#include "tarnex_arrays.h"

#endif /* TARNEX_H */
