// Least-squares polynomial fit through the normal equations, with its statistics.
#ifndef TARNEX_FIT_LEAST_SQUARES_H
#define TARNEX_FIT_LEAST_SQUARES_H

#include <cstdint>
#include <span>

#include "common/doubles.h"
#include "fit/gauss_jordan.h"
#include "tarnex.h"

namespace tarnex {

// The most values a fit's design matrix (points x coefficients) may hold: its
// block is a 16-bit byte count.
constexpr std::uint32_t kMaxFitValues = TARNEX_MAX_VALUES;

// The singularity test: a normal matrix whose determinant is below this (or not
// a number) marks the fit singular. Absolute, on the signed determinant.
constexpr double kSingularDeterminant = 1e-07;

// A fit's size: its points n and the polynomial's degree m, by name, so that the
// two 16-bit counts cannot change places.
struct FitSize {
    std::int16_t points;
    std::int16_t degree;
};

// What a fit writes: coefficients and errors (m + 1 values each), fitted and
// residuals (n each; a residual is fitted minus observed), and the statistics.
struct FitOutputs {
    std::span<double> coefficients;
    std::span<double> errors;
    std::span<double> fitted;
    std::span<double> residuals;
    double stdError = 0.0;
    double rSquared = 0.0;
    double correlation = 0.0;
    double indicator = 0.0;  // 1.0 when the fit was impossible or the normal matrix singular
};

// A fit's work memory: the n x m power table, then, with more points than
// coefficients (d = m + 1), the n x d design matrix X, the d x d inverse W and
// normal matrix N, the normal vector v and the solver's blocks.
struct FitWork {
    std::span<double> powers;
    std::span<double> design;
    std::span<double> inverse;
    std::span<double> normal;
    std::span<double> rhs;
    GaussJordanWork solve;
};

// FitWork's sizes in doubles for a fit of this size; fits is false, and every
// size after the power table 0, when there are too few points to fit.
struct FitWorkCounts {
    std::uint32_t powers, design, inverse, normal, rhs;
    bool fits;
};
FitWorkCounts FitWorkSize(FitSize size);

// Fits the polynomial c[0] + c[1] x + ... + c[m] x^m to the first n values of x
// and y. Needs m >= 1, n * (m + 1) <= kMaxFitValues and the work of
// FitWorkSize. With n <= m + 1 nothing is fitted and indicator is the only
// output written. Returns 1 when the outputs are valid; 0 when the work is
// short of FitWorkSize, with no output to use.
std::int16_t FitPolynomial(ConstDoubles x, ConstDoubles y, FitSize size, const FitWork& work, FitOutputs& out);

// The fit proper, for n > m + 1 points given as the n x m power table P
// (P[i][k] = x_i^(k+1)), on FitWork's blocks after the power table. Writes the
// outputs of ComputeFitStatistics and sets singular to 1 or 0. Returns 0 when
// the solver refused its order or its work.
std::int16_t LeastSquaresFit(const double* P, ConstDoubles y, FitSize size, const FitWork& work, FitOutputs& out,
                             std::uint8_t& singular);

// N = X^T X for the n x d design matrix X: every one of the d x d entries summed
// over the points in order from 0.0, without using the symmetry.
void BuildNormalMatrix(const double* X, std::int16_t n, std::int16_t d, double* N);

// v = X^T y: d sums over the points in order from 0.0.
void BuildNormalVector(ConstDoubles y, const double* X, std::int16_t n, std::int16_t d, double* v);

// out's fitted values and residuals (fitted minus observed) for its
// coefficients, the standard error of estimate s = sqrt(SSE / (n - d)), each
// coefficient's error s * sqrt(|W[j][j]|) from the inverse W, R^2 and its root
// (0 when R^2 is not positive). Needs n > d. Nothing guards R^2's denominator:
// equal y values give whatever IEEE arithmetic makes of it.
void ComputeFitStatistics(const double* X, ConstDoubles y, const double* W, std::int16_t n, std::int16_t d,
                          FitOutputs& out);

}  // namespace tarnex

#endif
