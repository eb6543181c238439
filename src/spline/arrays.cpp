// CUBICSPLINES and CALCSPLINE on plain arrays: the record exports' routines on
// the caller's memory, any number of points.
#include "frame/arrays.h"

#include <cstddef>

#include "spline/coefficients.h"
#include "spline/evaluate.h"

using namespace tarnex;

namespace {

// The three blocks of SplineWork, one after the other, each a multiple of 8 bytes.
std::size_t SplineWorkTotal(std::size_t n) {
    const SplineWorkBytes size = SplineWorkSize(n);
    return size.rows + size.widths + size.curvatures;
}

// CALCSPLINE's checks of the knots and their table, shared by both evaluations: TARNEX_OK to go on.
tarnex_status CheckSpline(const char* what, const double* knots, std::size_t n, const double* table) {
    // Each pointer is tested only when n would make it used: n = 0 with NULL knots falls through
    // to the length error, and n = 1 has no interval, so its table may be NULL.
    if (n > 0 && knots == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: knots is NULL", what);
    if (n > 1 && table == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: the table is NULL", what);
    if (n < 2) return ArrayStatus(TARNEX_ERROR_LENGTH, "%s: %zu knots; a spline needs at least 2", what, n);
    if (n > TARNEX_ARRAY_MAX_SPLINE_POINTS)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "%s: %zu knots; a spline takes at most %zu", what, n,
                           TARNEX_ARRAY_MAX_SPLINE_POINTS);
    return TARNEX_OK;
}

}  // namespace

// Gives 0 for any n that tarnex_cubicsplines_array refuses. The 7 spare bytes are the most it
// takes to move an arbitrary address up to a multiple of 8.
extern "C" size_t tarnex_cubicsplines_work_bytes(size_t n) {
    if (n < 2 || n > TARNEX_ARRAY_MAX_SPLINE_POINTS) return 0;
    return SplineWorkTotal(n) + 7;
}

// Every argument is checked before the work memory is taken, and table is written only by
// SplineCoefficients at the end, so any error return leaves it as it was.
extern "C" tarnex_status tarnex_cubicsplines_array(const double* x, const double* y, size_t n, double* table,
                                                   void* work, size_t work_bytes) {
    if (n > 0 && x == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "CUBICSPLINES: x is NULL");
    if (n > 0 && y == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "CUBICSPLINES: y is NULL");
    if (n > 1 && table == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "CUBICSPLINES: table is NULL");
    if (n < 2) return ArrayStatus(TARNEX_ERROR_LENGTH, "CUBICSPLINES: %zu points; a spline needs at least 2", n);
    // The limit comes before any size is derived from n, so the cell and byte counts below start
    // from a bounded value.
    if (n > TARNEX_ARRAY_MAX_SPLINE_POINTS)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "CUBICSPLINES: %zu points; a spline takes at most %zu", n,
                           TARNEX_ARRAY_MAX_SPLINE_POINTS);
    // Four cells for each interval between neighbouring points: 5 points have 4 intervals and fill
    // 16 cells.
    const std::size_t cells = 4 * (n - 1);
    if (Overlaps(table, cells, x, n) || Overlaps(table, cells, y, n))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "CUBICSPLINES: table overlaps x or y");
    tarnex_status status = TARNEX_OK;
    ArrayWork memory(work, work_bytes);
    auto* block = static_cast<unsigned char*>(memory.take(SplineWorkTotal(n), &status));
    // Without a block, the status that take() filled in is the answer.
    if (block == nullptr) return status;

    const SplineWorkBytes size = SplineWorkSize(n);
    // Rows start at offset 0, widths after size.rows bytes and curvatures after both. As each size
    // is a multiple of 8, the later blocks are as well aligned for doubles as the first.
    auto* rows = reinterpret_cast<TridiagonalRow*>(block);
    auto* widths = reinterpret_cast<double*>(block + size.rows);
    auto* curvatures = reinterpret_cast<double*>(block + size.rows + size.widths);
    // Each block is given n entries, which equals the m + 1 that SplineCoefficients requires for m
    // = n - 1, so its size check passes and its return value can be dropped.
    const SplineWork blocks{{rows, n}, {widths, n}, {curvatures, n}};
    SplineCoefficients(ConstDoubles(x), ConstDoubles(y), static_cast<std::ptrdiff_t>(n) - 1, blocks, Doubles(table));
    return ArrayOk();
}

extern "C" tarnex_status tarnex_calcspline_array(const double* knots, size_t n, const double* table, double t,
                                                 double* value) {
    if (value == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "CALCSPLINE: value is NULL");
    const tarnex_status checked = CheckSpline("CALCSPLINE", knots, n, table);
    if (checked != TARNEX_OK) return checked;
    // CheckSpline has to come first: it guarantees n >= 2, whereas n = 0 would make the unsigned n
    // - 1 wrap round to a huge table length.
    if (Overlaps(value, 1, knots, n) || Overlaps(value, 1, table, 4 * (n - 1)))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "CALCSPLINE: value overlaps knots or table");
    // The scratch is a fixed-size local array, so evaluation needs no work buffer from the caller,
    // unlike building the table.
    double row[kSplineEvaluationWork];
    EvaluateSpline(ConstDoubles(knots), ConstDoubles(table), static_cast<std::ptrdiff_t>(n) - 1, t, row,
                   Doubles(value));
    return ArrayOk();
}

extern "C" tarnex_status tarnex_calcspline_many_array(const double* knots, size_t n, const double* table,
                                                      const double* t, size_t count, double* values) {
    // With count = 0 both t and values may be NULL, but the knots and the table are still checked
    // in full.
    if (count > 0 && t == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "CALCSPLINE: t is NULL");
    if (count > 0 && values == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "CALCSPLINE: values is NULL");
    const tarnex_status checked = CheckSpline("CALCSPLINE", knots, n, table);
    if (checked != TARNEX_OK) return checked;
    if (count > TARNEX_ARRAY_MAX_SERIES)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "CALCSPLINE: %zu values of t; a series takes at most %zu", count,
                           TARNEX_ARRAY_MAX_SERIES);
    // Values may not share memory with t either, so evaluating in place is refused: a result
    // written early could replace a t still to be read.
    if (Overlaps(values, count, knots, n) || Overlaps(values, count, table, 4 * (n - 1)) ||
        Overlaps(values, count, t, count))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "CALCSPLINE: values overlap knots, table or t");
    // One scratch row serves all count evaluations.
    double row[kSplineEvaluationWork];
    EvaluateSplineMany(ConstDoubles(knots), ConstDoubles(table), static_cast<std::ptrdiff_t>(n) - 1, ConstDoubles(t),
                       count, row, Doubles(values));
    return ArrayOk();
}
