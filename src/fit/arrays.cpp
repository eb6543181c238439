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
#include "fit/export_checks.h"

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

// Two doubles side by side: the baseline's vector, so it runs on every processor.
using Pair = double __attribute__((vector_size(16)));

// N = X^T X and v = X^T y over the points, every entry its own sum in the points' order from
// 0.0. For D coefficients known at compile time, the entries of a row of N lie in pairs of
// lanes: each lane is one entry's sum, so the vectors change no sum's order, only how many
// run at once.
template <std::ptrdiff_t D>
void SumNormalEquationsFixed(ConstDoubles x, ConstDoubles y, std::ptrdiff_t n, double* N, double* v) {
    constexpr std::ptrdiff_t H = (D + 1) / 2;
    Pair sums[D][H] = {};
    Pair rhs[H] = {};
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        // The lane past an odd D sums 0 products and is dropped.
        double row[2 * H] = {};
        DesignRow(x.get(k), D, row);
        Pair r[H];
        for (std::ptrdiff_t h = 0; h < H; ++h) r[h] = Pair{row[2 * h], row[2 * h + 1]};
        for (std::ptrdiff_t i = 0; i < D; ++i) {
            const Pair ri = {row[i], row[i]};
            for (std::ptrdiff_t h = 0; h < H; ++h) sums[i][h] += r[h] * ri;
        }
        const double yk = y.get(k);
        const Pair yy = {yk, yk};
        for (std::ptrdiff_t h = 0; h < H; ++h) rhs[h] += yy * r[h];
    }
    for (std::ptrdiff_t i = 0; i < D; ++i)
        for (std::ptrdiff_t j = 0; j < D; ++j) N[i * D + j] = sums[i][j / 2][j % 2];
    for (std::ptrdiff_t j = 0; j < D; ++j) v[j] = rhs[j / 2][j % 2];
}

// Up to 8 coefficients the sums stay in registers; a larger fit sums through memory.
void SumNormalEquations(ConstDoubles x, ConstDoubles y, std::ptrdiff_t n, std::ptrdiff_t d, double* N, double* v,
                        double* row) {
    switch (d) {
        case 2: return SumNormalEquationsFixed<2>(x, y, n, N, v);
        case 3: return SumNormalEquationsFixed<3>(x, y, n, N, v);
        case 4: return SumNormalEquationsFixed<4>(x, y, n, N, v);
        case 5: return SumNormalEquationsFixed<5>(x, y, n, N, v);
        case 6: return SumNormalEquationsFixed<6>(x, y, n, N, v);
        case 7: return SumNormalEquationsFixed<7>(x, y, n, N, v);
        case 8: return SumNormalEquationsFixed<8>(x, y, n, N, v);
        default: break;
    }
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
}

// The polynomial's sums over the points as the fit forms them.
struct ResidualSums {
    double sse = 0.0, sy = 0.0, syy = 0.0;
    void add(double e, double yi) {
        sse += e * e;
        sy += yi;
        syy += yi * yi;
    }
};

// Point i on its own: its estimate (the sum over the coefficients in their order from 0.0),
// its residual, and its terms of the sums. row holds d doubles of work.
void FitOnePoint(ConstDoubles x, ConstDoubles y, std::ptrdiff_t i, std::ptrdiff_t d, const double* coef, double* row,
                 double* fitted, double* residuals, ResidualSums& sums) {
    DesignRow(x.get(i), d, row);
    double estimate = 0.0;
    for (std::ptrdiff_t j = 0; j < d; ++j) estimate += coef[j] * row[j];
    const double yi = y.get(i);
    const double e = estimate - yi;
    Put(fitted, i, estimate);
    Put(residuals, i, e);
    sums.add(e, yi);
}

// The fitted values and residuals, two points a step (each lane one point's estimate, its sum
// over the coefficients in their order from 0.0), and the sums of ResidualSums point after point.
template <std::ptrdiff_t D>
ResidualSums FitPointsFixed(ConstDoubles x, ConstDoubles y, std::ptrdiff_t n, const double* coef, double* fitted,
                            double* residuals) {
    ResidualSums sums;
    std::ptrdiff_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const Pair xs = {x.get(i), x.get(i + 1)};
        Pair power = {1.0, 1.0};
        Pair estimate = {0.0, 0.0};
        for (std::ptrdiff_t j = 0; j < D; ++j) {
            if (j == 1) power = xs;
            else if (j > 1) power = xs * power;
            estimate += Pair{coef[j], coef[j]} * power;
        }
        const Pair ys = {y.get(i), y.get(i + 1)};
        const Pair e = estimate - ys;
        for (std::ptrdiff_t lane = 0; lane < 2; ++lane) {
            Put(fitted, i + lane, estimate[lane]);
            Put(residuals, i + lane, e[lane]);
            sums.add(e[lane], ys[lane]);
        }
    }
    double row[D];
    for (; i < n; ++i) FitOnePoint(x, y, i, D, coef, row, fitted, residuals, sums);
    return sums;
}

ResidualSums FitPoints(ConstDoubles x, ConstDoubles y, std::ptrdiff_t n, std::ptrdiff_t d, const double* coef,
                       double* row, double* fitted, double* residuals) {
    switch (d) {
        case 2: return FitPointsFixed<2>(x, y, n, coef, fitted, residuals);
        case 3: return FitPointsFixed<3>(x, y, n, coef, fitted, residuals);
        case 4: return FitPointsFixed<4>(x, y, n, coef, fitted, residuals);
        case 5: return FitPointsFixed<5>(x, y, n, coef, fitted, residuals);
        case 6: return FitPointsFixed<6>(x, y, n, coef, fitted, residuals);
        case 7: return FitPointsFixed<7>(x, y, n, coef, fitted, residuals);
        case 8: return FitPointsFixed<8>(x, y, n, coef, fitted, residuals);
        default: break;
    }
    ResidualSums sums;
    for (std::ptrdiff_t i = 0; i < n; ++i) FitOnePoint(x, y, i, d, coef, row, fitted, residuals, sums);
    return sums;
}

// Fits and writes the outputs; returns the singular indicator.
double Fit(ConstDoubles x, ConstDoubles y, std::ptrdiff_t n, std::ptrdiff_t d, const ArrayFitWork& w,
           double* statistics, double* fitted, double* residuals) {
    SumNormalEquations(x, y, n, d, w.normal, w.rhs, w.row);
    double det = 0.0;
    GaussJordanSolve(w.normal, w.rhs, d, w.coefficients, w.inverse, &det, w.solve);

    const auto [sse, sy, syy] = FitPoints(x, y, n, d, w.coefficients, w.row, fitted, residuals);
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
    const tarnex_status refused =
        CheckFitArrays("POLYCURVEFIT", x, y, n, degree, coefficients, errors, statistics, fitted, residuals);
    if (refused != TARNEX_OK) return refused;
    const std::size_t d = static_cast<std::size_t>(degree) + 1;
    const bool fits = n > d;

    if (!fits) return FitNothing("POLYCURVEFIT", n, degree, coefficients, errors, statistics, fitted, residuals);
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
