#include "fit/least_squares.h"

#include <cmath>

#include "common/runtime_math.h"

#include "fit/gauss_jordan.h"
#include "frame/frame.h"

namespace tarnex {
namespace {

// A ScratchPool block of count doubles; the caller keeps count * 8 within 16 bits.
double* AllocDoubles(std::uint32_t count) {
    return static_cast<double*>(ScratchAlloc(static_cast<std::uint16_t>(count * 8)));
}

}  // namespace

std::int16_t FitPolynomial(ConstDoubles x, ConstDoubles y, std::int16_t n, std::int16_t m, double* coef,
                           double* fitted, double* resid, double* stdError, double* coefErrors,
                           double* rSquared, double* corr, double* indicator) {
    const int points = n, powers = m;
    double* P = AllocDoubles(static_cast<std::uint32_t>(points * powers));
    if (P == nullptr) return 0;

    std::int16_t ok = 1;
    std::uint8_t singular = 0;
    if (powers + 1 < points) {
        for (int i = 0; i < points; ++i) {
            double* row = P + i * powers;
            const double xi = x.get(i);
            row[0] = xi;
            for (int k = 1; k < powers; ++k) row[k] = xi * row[k - 1];
        }
        ok = LeastSquaresFit(P, y, m, n, coef, fitted, resid, stdError, coefErrors, rSquared, corr, &singular);
    } else {
        singular = 1;
    }
    ScratchFree(P);
    *indicator = singular == 1 ? 1.0 : 0.0;
    return ok;
}

std::int16_t LeastSquaresFit(const double* P, ConstDoubles y, std::int16_t m, std::int16_t n, double* coef,
                             double* fitted, double* resid, double* stdError, double* coefErrors,
                             double* rSquared, double* corr, std::uint8_t* singular) {
    const int points = n, powers = m, d = m + 1;
    double* X = AllocDoubles(static_cast<std::uint32_t>(points * d));
    if (X == nullptr) return 0;
    double* W = AllocDoubles(static_cast<std::uint32_t>(d * d));
    if (W == nullptr) {
        ScratchFree(X);
        return 0;
    }
    double* N = AllocDoubles(static_cast<std::uint32_t>(d * d));
    if (N == nullptr) {
        ScratchFree(W);
        ScratchFree(X);
        return 0;
    }
    double* v = AllocDoubles(static_cast<std::uint32_t>(d));
    if (v == nullptr) {
        ScratchFree(N);
        ScratchFree(W);
        ScratchFree(X);
        return 0;
    }

    for (int i = 0; i < points; ++i) {
        double* row = X + i * d;
        for (int k = 1; k <= powers; ++k) row[k] = P[i * powers + k - 1];
        row[0] = 1.0;
    }
    const auto order = static_cast<std::int16_t>(d);
    BuildNormalMatrix(X, n, order, N);
    BuildNormalVector(y, X, n, order, v);
    double det = 0.0;
    if (GaussJordanSolve(N, v, order, coef, W, &det) == 0) {
        ScratchFree(v);
        ScratchFree(N);
        ScratchFree(W);
        ScratchFree(X);
        return 0;
    }
    ComputeFitStatistics(X, y, coef, W, n, order, fitted, resid, stdError, coefErrors, rSquared, corr);
    // Written so that a determinant that is not a number counts as singular too.
    *singular = det >= kSingularDeterminant ? 0 : 1;
    ScratchFree(v);
    ScratchFree(N);
    ScratchFree(W);
    ScratchFree(X);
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

void ComputeFitStatistics(const double* X, ConstDoubles y, const double* coef, const double* W, std::int16_t n,
                          std::int16_t d, double* fitted, double* resid, double* stdError, double* coefErrors,
                          double* rSquared, double* corr) {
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
    *stdError = s;
    for (int j = 0; j < d; ++j) coefErrors[j] = s * SquareRootOrZero(std::fabs(W[j * d + j]));
    const double r2 = 1.0 - sse / (syy - sy * sy / static_cast<double>(n));
    *rSquared = r2;
    *corr = SquareRootOrZero(r2);
}

}  // namespace tarnex
