// Least-squares polynomial fit through the normal equations, with its statistics.
#ifndef TARNEX_FIT_LEAST_SQUARES_H
#define TARNEX_FIT_LEAST_SQUARES_H

#include <cstdint>

#include "common/doubles.h"
#include "tarnex.h"

namespace tarnex {

// The most values a fit's design matrix (points x coefficients) may hold: its
// block is a 16-bit byte count.
constexpr std::uint32_t kMaxFitValues = TARNEX_MAX_VALUES;

// The singularity test: a normal matrix whose determinant is below this (or not
// a number) marks the fit singular. Absolute, on the signed determinant.
constexpr double kSingularDeterminant = 1e-07;

// Fits the polynomial c[0] + c[1] x + ... + c[m] x^m to the first n values of x
// and y. Needs m >= 1 and n * (m + 1) <= kMaxFitValues. Writes coef and
// coefErrors (m + 1 values each), fitted and resid (n each; resid is fitted
// minus observed), stdError, rSquared, corr, and indicator (1.0 when the fit
// was impossible or the normal matrix singular, else 0.0). With n <= m + 1
// nothing is fitted and indicator is the only output written.
// Takes the power table from ScratchPool before looking at n.
// Returns 1 when the outputs are valid; 0 when a work block was refused (the
// message shown there), with no output to use.
std::int16_t FitPolynomial(ConstDoubles x, ConstDoubles y, std::int16_t n, std::int16_t m, double* coef,
                           double* fitted, double* resid, double* stdError, double* coefErrors,
                           double* rSquared, double* corr, double* indicator);

// The fit proper, for n > m + 1 points given as the n x m power table P
// (P[i][k] = x_i^(k+1)). Takes X, W, N and v from ScratchPool, in that order,
// and the solver's blocks after them. Writes the outputs of
// ComputeFitStatistics and sets singular to 1 or 0. Returns 0, with every
// block it took given back, when a work block was refused.
std::int16_t LeastSquaresFit(const double* P, ConstDoubles y, std::int16_t m, std::int16_t n, double* coef,
                             double* fitted, double* resid, double* stdError, double* coefErrors,
                             double* rSquared, double* corr, std::uint8_t* singular);

// N = X^T X for the n x d design matrix X: every one of the d x d entries summed
// over the points in order from 0.0, without using the symmetry.
void BuildNormalMatrix(const double* X, std::int16_t n, std::int16_t d, double* N);

// v = X^T y: d sums over the points in order from 0.0.
void BuildNormalVector(ConstDoubles y, const double* X, std::int16_t n, std::int16_t d, double* v);

// Fitted values and residuals (fitted minus observed) for the coefficients,
// the standard error of estimate s = sqrt(SSE / (n - d)), each coefficient's
// error s * sqrt(|W[j][j]|) from the inverse W, R^2 and its root (0 when R^2
// is not positive). Needs n > d. Nothing guards R^2's denominator: equal y
// values give whatever IEEE arithmetic makes of it.
void ComputeFitStatistics(const double* X, ConstDoubles y, const double* coef, const double* W, std::int16_t n,
                          std::int16_t d, double* fitted, double* resid, double* stdError, double* coefErrors,
                          double* rSquared, double* corr);

}  // namespace tarnex

#endif
