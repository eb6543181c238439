// POLYCURVEFIT on plain arrays. The normal equations are summed point by point:
// every entry of N = X^T X and v = X^T y is its own sum over the points in
// order from 0.0, as the record export forms it, so the bits are the same;
// only the rows of X are formed as each point comes instead of being stored,
// and the work grows with the degree, not with the points.
#include "frame/arrays.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "common/runtime_math.h"
#include "fit/gauss_jordan.h"
#include "fit/least_squares.h"

using namespace tarnex;

namespace {

// The fit's blocks for d coefficients, in this order: N, W (d x d each), v, the
// coefficients, their errors, one row of X, the pivot log, the column flags.
struct ArrayFitWork {
    double* normal;
    double* inverse;
    double* rhs;
    double* coefficients;
    double* errors;
    double* row;
    WideGaussJordanWork solve;
};

std::size_t FitDoubles(std::size_t d) { return 2 * d * d + 4 * d; }
std::size_t FitBytes(std::size_t d) { return 8 * FitDoubles(d) + sizeof(WidePivotEntry) * d + d; }

ArrayFitWork CarveFitWork(unsigned char* block, std::size_t d) {
    auto* doubles = reinterpret_cast<double*>(block);
    auto* log = reinterpret_cast<WidePivotEntry*>(block + 8 * FitDoubles(d));
    auto* used = block + 8 * FitDoubles(d) + sizeof(WidePivotEntry) * d;
    return {doubles,
            doubles + d * d,
            doubles + 2 * d * d,
            doubles + 2 * d * d + d,
            doubles + 2 * d * d + 2 * d,
            doubles + 2 * d * d + 3 * d,
            {{log, d}, {used, d}}};
}

// Row i of the design matrix: 1, x, then each power the last one times x.
void DesignRow(double xi, std::ptrdiff_t d, double* row) {
    row[0] = 1.0;
    if (d > 1) row[1] = xi;
    for (std::ptrdiff_t k = 2; k < d; ++k) row[k] = xi * row[k - 1];
}

// The caller's doubles may lie at any address.
void Put(double* p, std::size_t i, double value) {
    if (p != nullptr) Doubles(p).put(i, value);
}
void Fill(double* p, std::size_t count, double value) {
    for (std::size_t i = 0; i < count; ++i) Put(p, i, value);
}

// Fits and writes the outputs; returns the singular indicator.
double Fit(ConstDoubles x, ConstDoubles y, std::ptrdiff_t n, std::ptrdiff_t d, const ArrayFitWork& w,
           double* statistics, double* fitted, double* residuals) {
    double* N = w.normal;
    double* v = w.rhs;
    double* row = w.row;
    for (std::ptrdiff_t i = 0; i < d * d; ++i) N[i] = 0.0;
    for (std::ptrdiff_t i = 0; i < d; ++i) v[i] = 0.0;
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        DesignRow(x.get(k), d, row);
        for (std::ptrdiff_t i = 0; i < d; ++i) {
            double* Ni = N + i * d;
            const double ri = row[i];
            for (std::ptrdiff_t j = 0; j < d; ++j) Ni[j] += row[j] * ri;
        }
        const double yk = y.get(k);
        for (std::ptrdiff_t i = 0; i < d; ++i) v[i] += yk * row[i];
    }
    double det = 0.0;
    GaussJordanSolve(N, v, d, w.coefficients, w.inverse, &det, w.solve);

    const double* coef = w.coefficients;
    double sse = 0.0, sy = 0.0, syy = 0.0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        DesignRow(x.get(i), d, row);
        double estimate = 0.0;
        for (std::ptrdiff_t j = 0; j < d; ++j) estimate += coef[j] * row[j];
        const double yi = y.get(i);
        const double e = estimate - yi;
        Put(fitted, i, estimate);
        Put(residuals, i, e);
        sse += e * e;
        sy += yi;
        syy += yi * yi;
    }
    const double s = SquareRootOrZero(sse / static_cast<double>(n - d));
    for (std::ptrdiff_t j = 0; j < d; ++j) w.errors[j] = s * SquareRootOrZero(std::fabs(w.inverse[j * d + j]));
    const double r2 = 1.0 - sse / (syy - sy * sy / static_cast<double>(n));
    // Written so that a determinant that is not a number counts as singular too.
    const double singular = det >= kSingularDeterminant ? 0.0 : 1.0;
    Put(statistics, TARNEX_ARRAY_FIT_STD_ERROR, s);
    Put(statistics, TARNEX_ARRAY_FIT_R_SQUARED, r2);
    Put(statistics, TARNEX_ARRAY_FIT_CORRELATION, SquareRootOrZero(r2));
    Put(statistics, TARNEX_ARRAY_FIT_SINGULAR, singular);
    return singular;
}

}  // namespace

extern "C" size_t tarnex_polycurvefit_work_bytes(size_t n, int degree) {
    if (degree < 1 || degree > TARNEX_ARRAY_MAX_DEGREE || n > TARNEX_ARRAY_MAX_SERIES) return 0;
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    return n > d ? FitBytes(d) + 7 : 0;
}

extern "C" tarnex_status tarnex_polycurvefit_array(const double* x, const double* y, size_t n, int degree,
                                                   double* coefficients, double* errors, double* statistics,
                                                   double* fitted, double* residuals, void* work, size_t work_bytes) {
    if (n > 0 && x == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "POLYCURVEFIT: x is NULL");
    if (n > 0 && y == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "POLYCURVEFIT: y is NULL");
    if (degree < 1)
        return ArrayStatus(TARNEX_ERROR_RANGE, "POLYCURVEFIT: the degree must be at least 1, not %d", degree);
    if (n > TARNEX_ARRAY_MAX_SERIES)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "POLYCURVEFIT: %zu points; a series takes at most %zu", n,
                           TARNEX_ARRAY_MAX_SERIES);
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    const bool fits = n > d;
    if (fits && degree > TARNEX_ARRAY_MAX_DEGREE)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "POLYCURVEFIT: the degree %d is above the %d a fit takes", degree,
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
        if (overlap)
            return ArrayStatus(TARNEX_ERROR_OVERLAP, "POLYCURVEFIT: an output overlaps an input or another output");
    }

    if (!fits) {
        Fill(coefficients, d, 0.0);
        Fill(errors, d, 0.0);
        Fill(statistics, TARNEX_ARRAY_FIT_STATISTICS, 0.0);
        Put(statistics, TARNEX_ARRAY_FIT_SINGULAR, 1.0);
        Fill(fitted, n, 0.0);
        Fill(residuals, n, 0.0);
        return ArrayStatus(TARNEX_DEGENERATE,
                           "POLYCURVEFIT: %zu points fit nothing of degree %d (it needs more than %zu)", n, degree, d);
    }
    tarnex_status status = TARNEX_OK;
    ArrayWork memory(work, work_bytes);
    auto* block = static_cast<unsigned char*>(memory.take(FitBytes(d), &status));
    if (block == nullptr) return status;
    const ArrayFitWork w = CarveFitWork(block, d);
    const double singular = Fit(ConstDoubles(x), ConstDoubles(y), static_cast<std::ptrdiff_t>(n),
                                static_cast<std::ptrdiff_t>(d), w, statistics, fitted, residuals);
    for (std::size_t j = 0; j < d; ++j) {
        Put(coefficients, j, w.coefficients[j]);
        Put(errors, j, w.errors[j]);
    }
    if (singular != 0.0)
        return ArrayStatus(
            TARNEX_DEGENERATE,
            "POLYCURVEFIT: the normal matrix is singular (determinant below 1e-07), so the fit is not to be trusted");
    return ArrayOk();
}
