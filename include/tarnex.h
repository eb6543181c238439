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

#include <stdint.h>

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

/* Counts of data values up to, between and above the bounds in bins: (rows(bins) + 1) x columns(bins). */
TARNEX_API ValueArray* TARNEX_CALL FREQUENCY(const ValueArray* data, const ValueArray* bins);
/* Eigenvectors (n rows) over the descending eigenvalues (one row) of a symmetric n x n matrix.
   The matrix is rotated in place: afterwards its diagonal holds the unsorted eigenvalues. */
TARNEX_API ValueArray* TARNEX_CALL DIAGONALIZE(ValueArray* matrix);
/* Least-squares polynomial of the given degree: fitted values, residuals, coefficients and statistics. */
TARNEX_API ValueArray* TARNEX_CALL POLYCURVEFIT(const ValueArray* x, const ValueArray* y, int16_t degree);
/* Natural cubic spline through (x, y): (n - 1) x 4 rows of a, b, c, d. */
TARNEX_API ValueArray* TARNEX_CALL CUBICSPLINES(const ValueArray* x, const ValueArray* y);
/* The spline of CUBICSPLINES evaluated at *t: 1 x 1. */
TARNEX_API ValueArray* TARNEX_CALL CALCSPLINE(const ValueArray* knots, const ValueArray* coefficients,
                                              const double* t);
/* Savitzky-Golay filter: window selector 1..5 (5..13 points), order 0..2 (value, slope, curvature). */
TARNEX_API ValueArray* TARNEX_CALL SMOOTHSG(const ValueArray* data, uint16_t window, uint16_t order);
/* Centred filter with the caller's odd-length weights, each sum divided by *divisor. */
TARNEX_API ValueArray* TARNEX_CALL SMOOTHWEIGHTS(const ValueArray* data, const ValueArray* weights,
                                                 const double* divisor);
/* Registers the calling task: 1, or 0 when all 30 slots are taken. */
TARNEX_API int16_t TARNEX_CALL INITTARNEX(void);
/* Frees the calling task's result and slot; returns the number of tasks still registered. */
TARNEX_API int16_t TARNEX_CALL EXITTARNEX(void);
TARNEX_API int16_t TARNEX_CALL LIBMAIN(uint16_t instance, uint16_t data_segment, uint16_t heap_size,
                                       const char* command_line);
TARNEX_API int16_t TARNEX_CALL WEP(int16_t exit_code);

typedef struct TarnexHost {          /* every member may be NULL: the default is used for it */
    void*    context;
    uint16_t (*current_task)(void* context);          /* non-zero task handle */
    void     (*unlock_segment)(void* context, int16_t segment);
    void     (*message_beep)(void* context, uint16_t type);
    int16_t  (*message_box)(void* context, const char* text, const char* caption, uint16_t style);
} TarnexHost;
TARNEX_API void tarnex_set_host(const TarnexHost* host);         /* NULL restores the default host */

/* Sees every PoolAlloc and PoolRealloc (pool 0 = ReturnPool, 1 = ScratchPool; resize = 1 for
   PoolRealloc) and refuses it by returning 0. For tests and hosts that want to simulate low memory. */
typedef int (*TarnexAllocHook)(void* context, int pool, uint16_t size, int resize);
TARNEX_API void     tarnex_set_alloc_hook(TarnexAllocHook hook, void* context);   /* NULL removes it */
TARNEX_API uint32_t tarnex_pool_block_count(int pool);                         /* live blocks in that pool */

/* DIAGONALIZE's method with the rotation between equal diagonals exactly orthogonal (c = s = 1/sqrt(2)
   to the last bit, where DIAGONALIZE uses 0.707106781): eigenvalues and eigenvectors to within a few
   units of rounding, where DIAGONALIZE's can be off by about 1e-9 relative. Same record, same rules. */
TARNEX_API ValueArray* tarnex_diagonalize_accurate(ValueArray* matrix);

#ifdef __cplusplus
}
#endif

#endif /* TARNEX_H */
