/*
 * Fits a polynomial by solving the normal equations in memory the caller supplies. The powers of x
 * become the design matrix X once a column of ones is put in front; X^T X and X^T y then go to the
 * Gauss-Jordan solver, and its coefficients and inverse feed the statistics. Each stage reads what
 * the one before left in the FitWork blocks, so their order is fixed. The same size calculation
 * that tells a caller how much to provide is used again here to check the spans before they are
 * written.
 */
#include "fit/least_squares.h"

#include <cmath>

#include "common/runtime_math.h"

namespace tarnex {

FitWorkCounts FitWorkSize(FitSize size) {
    const std::uint32_t n = static_cast<std::uint32_t>(size.points), m = static_cast<std::uint32_t>(size.degree);
    const std::uint32_t d = m + 1;
    // As many points as coefficients is still too few, since n - d later divides the squared
    // error. Degree 2 with 3 points stops here; with 5 points the counts are 10, 15, 9, 9 and 3.
    if (n <= d) return {n * m, 0, 0, 0, 0, false};
    return {n * m, n * d, d * d, d * d, d, true};
}

std::int16_t FitPolynomial(ConstDoubles x, ConstDoubles y, FitSize size, const FitWork& work, FitOutputs& out) {
    const int points = size.points, powers = size.degree;
    const FitWorkCounts need = FitWorkSize(size);
    if (work.powers.size() < need.powers) return 0;
    double* P = work.powers.data();

    std::int16_t ok = 1;
    std::uint8_t singular = 0;
    if (powers + 1 < points) {
        for (int i = 0; i < points; ++i) {
            double* row = P + i * powers;
            const double xi = x.get(i);
            row[0] = xi;
            // Each power builds on the one before: x = 2 with degree 3 gives 2, 4, 8.
            for (int k = 1; k < powers; ++k) row[k] = xi * row[k - 1];
        }
        ok = LeastSquaresFit(P, y, size, work, out, singular);
    } else {
        singular = 1;
    }
    // After a return of 0 singular is still 0, so the indicator means something only when the
    // result is 1.
    out.indicator = singular == 1 ? 1.0 : 0.0;
    return ok;
}

std::int16_t LeastSquaresFit(const double* P, ConstDoubles y, FitSize size, const FitWork& work, FitOutputs& out,
                             std::uint8_t& singular) {
    const std::int16_t n = size.points;
    const int points = n, powers = size.degree, d = powers + 1;
    const FitWorkCounts need = FitWorkSize(size);
    if (work.design.size() < need.design || work.inverse.size() < need.inverse || work.normal.size() < need.normal ||
        work.rhs.size() < need.rhs || out.coefficients.size() < need.rhs || out.errors.size() < need.rhs ||
        out.fitted.size() < static_cast<std::size_t>(points) || out.residuals.size() < static_cast<std::size_t>(points))
        return 0;
    double* X = work.design.data();
    double* W = work.inverse.data();
    double* N = work.normal.data();
    double* v = work.rhs.data();
    double* coef = out.coefficients.data();

    for (int i = 0; i < points; ++i) {
        double* row = X + i * d;
        // Column k takes x^k, which the table holds one column earlier because it has no zeroth
        // power.
        for (int k = 1; k <= powers; ++k) row[k] = P[i * powers + k - 1];
        row[0] = 1.0;
    }
    const auto order = static_cast<std::int16_t>(d);
    BuildNormalMatrix(X, n, order, N);
    BuildNormalVector(y, X, n, order, v);
    double det = 0.0;
    // The solver works on a copy of N in W, but reduces v in place: v no longer holds X^T y
    // afterwards.
    if (GaussJordanSolve(N, v, order, coef, W, &det, work.solve) == 0) return 0;
    ComputeFitStatistics(X, y, W, n, order, out);
    // Written so that a determinant that is not a number counts as singular too.
    singular = det >= kSingularDeterminant ? 0 : 1;
    return 1;
}

void BuildNormalMatrix(const double* X, std::int16_t n, std::int16_t d, double* N) {
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += X[k * d + j] * X[k * d + i];
            N[i * d + j] = sum;
        }
    }
}

void BuildNormalVector(ConstDoubles y, const double* X, std::int16_t n, std::int16_t d, double* v) {
    for (int i = 0; i < d; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += y.get(j) * X[j * d + i];
        v[i] = sum;
    }
}

void ComputeFitStatistics(const double* X, ConstDoubles y, const double* W, std::int16_t n, std::int16_t d,
                          FitOutputs& out) {
    const double* coef = out.coefficients.data();
    double* fitted = out.fitted.data();
    double* resid = out.residuals.data();
    double sse = 0.0, sy = 0.0, syy = 0.0;
    for (int i = 0; i < n; ++i) {
        double estimate = 0.0;
        for (int j = 0; j < d; ++j) estimate += coef[j] * X[i * d + j];
        const double yi = y.get(i);
        const double e = estimate - yi;
        fitted[i] = estimate;
        resid[i] = e;
        sse += e * e;
        sy += yi;
        syy += yi * yi;
    }
    const double s = SquareRootOrZero(sse / static_cast<double>(n - d));
    out.stdError = s;
    // The absolute value keeps the root real when a diagonal entry of W is negative.
    for (int j = 0; j < d; ++j) out.errors[j] = s * SquareRootOrZero(std::fabs(W[j * d + j]));
    // For y = 1, 2, 3 the denominator is 14 - 36 / 3 = 2, so an sse of 0.5 gives 0.75.
    const double r2 = 1.0 - sse / (syy - sy * sy / static_cast<double>(n));
    out.rSquared = r2;
    out.correlation = SquareRootOrZero(r2);
}

}  // namespace tarnex
