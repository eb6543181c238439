// The accurate polynomial fit: an orthogonal factorisation of the design in
// double-double arithmetic, rounded to double once at the end. It never forms
// the normal equations, so it loses the design's condition number in
// double-double precision (about 1e-32) instead of its square in double.
#ifndef TARNEX_FIT_ACCURATE_FIT_H
#define TARNEX_FIT_ACCURATE_FIT_H

#include <cstddef>

#include "common/doubles.h"

namespace tarnex {

// The rows of the design reduced at a time: one reflection a column for each
// block, and a fixed number, so that the order of operations never depends on
// where the memory came from.
constexpr std::size_t kAccurateBlockRows = 32;

// The work of a fit of d coefficients, each part in two halves (hi and lo; each
// may be its own block): R of the scaled design with y beside it, upper
// triangular of d + 1 columns packed row after row; a block of rows of the
// design, column after column; the coefficients and one row of the design,
// d + 1 entries each; then the d column scales. The work does not grow with the
// points.
struct AccurateFitWorkCounts {
    std::size_t triangle;  // doubles in each half of R
    std::size_t block;     // doubles in each half of the block
    std::size_t row;       // doubles in each half of the coefficients and the row
    std::size_t scales;
};
AccurateFitWorkCounts AccurateFitWorkSize(std::size_t d);

struct AccurateFitWork {
    double* triangleHi;
    double* triangleLo;
    double* blockHi;
    double* blockLo;
    double* rowHi;
    double* rowLo;
    double* scales;
};

// What the fit writes: each view may be null, when that output is not wanted;
// coefficients and errors take d values, fitted and residuals n (a residual is
// fitted minus observed).
struct AccurateFitOutputs {
    Doubles coefficients, errors, fitted, residuals;
    double stdError = 0.0;
    double rSquared = 0.0;
    double correlation = 0.0;
    double indicator = 0.0;  // 1.0 when the design is rank deficient at its own scale
};

// Fits c[0] + c[1] x + ... + c[d-1] x^(d-1) to the n points (x[i], y[i]) by
// least squares. Needs n > d >= 2 and the work of AccurateFitWorkSize(d).
//
// x and y are first scaled by powers of two (exactly) so that their largest
// finite magnitudes lie in [0.5, 1), and each column of the design by a further
// power of two that keeps its largest entry in [0.5, 1); R comes from
// Householder reflections of the rows kAccurateBlockRows at a time below the
// triangle so far, in double-double, so the work stays d^2.
// The indicator is 1 when a diagonal entry of R is at most n * 2^-52 times the
// largest one (or not a number): a column that close to the span of the others
// cannot be told from dependent on data known to double precision.
// The statistics as POLYCURVEFIT defines them: s = sqrt(SSE / (n - d)), each
// coefficient's error s * sqrt of the diagonal of (X^T X)^-1 (from R's inverse),
// R^2 = 1 - SSE / sum (y - mean)^2 and r its root (0 when R^2 is not positive).
void FitPolynomialAccurately(ConstDoubles x, ConstDoubles y, std::size_t n, std::size_t d,
                             const AccurateFitWork& work, AccurateFitOutputs& out);

}  // namespace tarnex

#endif
