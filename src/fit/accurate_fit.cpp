#include "fit/accurate_fit.h"

#include <cfloat>
#include <cmath>

#include "fit/double_double.h"

namespace tarnex {

namespace {

// The frexp exponent of the largest finite magnitude among n values: dividing
// by 2^e brings it into [0.5, 1). 0 when every value is 0 or not finite.
int ScaleExponent(ConstDoubles v, std::size_t n) {
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::fabs(v.get(i));
        if (a > largest && a <= DBL_MAX) largest = a;
    }
    int e = 0;
    if (largest > 0.0) std::frexp(largest, &e);
    return e;
}

// The largest |x| / 2^e: the largest entry of the scaled design's column 1.
double LargestScaled(ConstDoubles v, std::size_t n, int e) {
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::fabs(v.get(i));
        if (a > largest && a <= DBL_MAX) largest = a;
    }
    return std::ldexp(largest, -e);
}

// h[k], 1 or 2: column k of the scaled design is column k - 1 times t times
// h[k], which keeps its largest entry (the largest |t| to the k-th power) in
// [0.5, 1) however high the degree. Column 0 is all ones.
void ChooseColumnScales(double largest, std::size_t d, double* h) {
    h[0] = 1.0;
    double top = 1.0;
    for (std::size_t k = 1; k < d; ++k) {
        top = top * largest;
        h[k] = 1.0;
        if (top > 0.0 && top < 0.5) {
            top = top * 2.0;
            h[k] = 2.0;
        }
    }
}

// The point's row of the scaled design, then y beside it: d + 1 entries in two halves.
void DesignRow(double t, double yScaled, const double* h, std::size_t d, double* hi, double* lo) {
    hi[0] = 1.0;
    lo[0] = 0.0;
    const SplitDouble ts = Split(t);
    DoubleDouble p{1.0, 0.0};
    for (std::size_t k = 1; k < d; ++k) {
        const double q = p.hi * t;
        p = FastTwoSum(q, ProductError(Split(p.hi), ts, q) + p.lo * t);
        hi[k] = p.hi * h[k];
        lo[k] = p.lo * h[k];
        p = {hi[k], lo[k]};
    }
    hi[d] = yScaled;
    lo[d] = 0.0;
}

// The offset of R[k][k] in the packed rows of an m-column upper triangle.
std::size_t Diagonal(std::size_t m, std::size_t k) { return k * m - k * (k - 1) / 2; }

// 2^-e for the frexp exponent e of a magnitude: multiplying by it brings the
// magnitude into [0.5, 1). Kept within 2^+-1000 so that it is a double; 1 for
// 0, an infinity or a NaN, which then reach the results as they are.
double NormalisingScale(double magnitude) {
    if (!(magnitude > 0.0 && magnitude <= DBL_MAX)) return 1.0;
    int e = 0;
    std::frexp(magnitude, &e);
    if (e > 1000) e = 1000;
    if (e < -1000) e = -1000;
    return std::ldexp(1.0, -e);
}

// Householder reflections of the stacked matrix [R; B] that zero B's count rows
// (B column-major, kAccurateBlockRows a column; y its column d), so that R
// becomes the triangle of every row so far. Column k's reflector acts on R's
// row k and B's rows: v = (R[k][k] - norm, B[., k]), taken times a power of two
// that brings its largest entry near 1, so that no square underflows.
// R's diagonal stays >= 0. w (m - 1 entries a half) holds the products v^T x.
void ReduceBlock(double* rHi, double* rLo, double* bHi, double* bLo, std::size_t count, std::size_t d, double* wHi,
                 double* wLo) {
    const std::size_t m = d + 1;
    const std::size_t stride = kAccurateBlockRows;
    for (std::size_t k = 0; k < d; ++k) {
        double* uHi = bHi + k * stride;
        double* uLo = bLo + k * stride;
        const std::size_t at = Diagonal(m, k);
        const DoubleDouble alpha{rHi[at], rLo[at]};
        // The block's column: nothing to do where it is all zeros.
        double largest = 0.0;
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) {
            const double a = std::fabs(uHi[i]);
            any = any || uHi[i] != 0.0;
            if (!(a <= largest)) largest = a;  // a NaN takes over, so it reaches the scale
        }
        if (!any) continue;
        if (!(alpha.hi <= largest)) largest = alpha.hi;
        const double scale = NormalisingScale(largest);
        DoubleDouble sigma;
        for (std::size_t i = 0; i < count; ++i) {
            uHi[i] *= scale;
            uLo[i] *= scale;
            sigma = QuickAdd(sigma, Square(DoubleDouble{uHi[i], uLo[i]}));
        }
        // Entries below 2^-1000 of R's diagonal: they change nothing.
        if (sigma.hi == 0.0) continue;
        const DoubleDouble u0{alpha.hi * scale, alpha.lo * scale};
        const DoubleDouble norm = SquareRoot(Add(Square(u0), sigma));
        // u0 - norm without the cancellation: u0 >= 0.
        const DoubleDouble v0 = Negate(Divide(sigma, Add(u0, norm)));
        const DoubleDouble tau = Divide({2.0, 0.0}, Add(Square(v0), sigma));
        const double unscale = 1.0 / scale;  // a power of two
        rHi[at] = norm.hi * unscale;
        rLo[at] = norm.lo * unscale;

        // w[j] = v^T (R[k][j], B[., j]) for every later column, the sums side by side.
        const std::size_t later = m - 1 - k;
        for (std::size_t j = 0; j < later; ++j) {
            const DoubleDouble p = Multiply(v0, DoubleDouble{rHi[at + 1 + j], rLo[at + 1 + j]});
            wHi[j] = p.hi;
            wLo[j] = p.lo;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const DoubleDouble ui{uHi[i], uLo[i]};
            for (std::size_t j = 0; j < later; ++j) {
                const std::size_t c = (k + 1 + j) * stride + i;
                const DoubleDouble p = Multiply(ui, DoubleDouble{bHi[c], bLo[c]});
                const DoubleDouble w = QuickAdd({wHi[j], wLo[j]}, p);
                wHi[j] = w.hi;
                wLo[j] = w.lo;
            }
        }
        // x -= (tau w[j]) v, each column on its own.
        for (std::size_t j = 0; j < later; ++j) {
            const DoubleDouble f = Multiply(tau, DoubleDouble{wHi[j], wLo[j]});
            const DoubleDouble r = QuickAdd({rHi[at + 1 + j], rLo[at + 1 + j]}, Negate(Multiply(f, v0)));
            rHi[at + 1 + j] = r.hi;
            rLo[at + 1 + j] = r.lo;
            double* xHi = bHi + (k + 1 + j) * stride;
            double* xLo = bLo + (k + 1 + j) * stride;
            for (std::size_t i = 0; i < count; ++i) {
                const DoubleDouble x = QuickAdd({xHi[i], xLo[i]}, Negate(Multiply(f, DoubleDouble{uHi[i], uLo[i]})));
                xHi[i] = x.hi;
                xLo[i] = x.lo;
            }
        }
    }
}

// The rounded value times 2^e: the rounding first, so a result is rounded once
// (a subnormal result aside).
double ScaledBack(DoubleDouble v, long e) {
    if (e > 4096) e = 4096;
    if (e < -4096) e = -4096;
    return std::ldexp(Rounded(v), static_cast<int>(e));
}

void Put(Doubles p, std::size_t i, double value) {
    if (p.bytes() != nullptr) p.put(i, value);
}

}  // namespace

AccurateFitWorkCounts AccurateFitWorkSize(std::size_t d) {
    return {(d + 1) * (d + 2) / 2, kAccurateBlockRows * (d + 1), 2 * (d + 1), d};
}

void FitPolynomialAccurately(ConstDoubles x, ConstDoubles y, std::size_t n, std::size_t d,
                             const AccurateFitWork& work, AccurateFitOutputs& out) {
    const std::size_t m = d + 1;
    const AccurateFitWorkCounts size = AccurateFitWorkSize(d);
    double* rHi = work.triangleHi;
    double* rLo = work.triangleLo;
    double* aHi = work.rowHi;
    double* aLo = work.rowLo;
    double* h = work.scales;
    for (std::size_t i = 0; i < size.triangle; ++i) rHi[i] = rLo[i] = 0.0;

    const int ex = ScaleExponent(x, n), ey = ScaleExponent(y, n);
    ChooseColumnScales(LargestScaled(x, n, ex), d, h);

    // R, a block of rows at a time, and the sum of the scaled y for its mean.
    DoubleDouble sumY;
    double* bHi = work.blockHi;
    double* bLo = work.blockLo;
    for (std::size_t first = 0; first < n; first += kAccurateBlockRows) {
        const std::size_t count = n - first < kAccurateBlockRows ? n - first : kAccurateBlockRows;
        for (std::size_t i = 0; i < count; ++i) {
            const double yi = std::ldexp(y.get(first + i), -ey);
            DesignRow(std::ldexp(x.get(first + i), -ex), yi, h, d, aHi, aLo);
            for (std::size_t k = 0; k <= d; ++k) {
                bHi[k * kAccurateBlockRows + i] = aHi[k];
                bLo[k * kAccurateBlockRows + i] = aLo[k];
            }
            sumY = Add(sumY, {yi, 0.0});
        }
        ReduceBlock(rHi, rLo, bHi, bLo, count, d, aHi, aLo);
    }

    // The scaled coefficients by back substitution, R c = the rotated y
    // (column d), into the row's halves.
    double* cHi = aHi;
    double* cLo = aLo;
    for (std::size_t k = d; k-- > 0;) {
        const std::size_t at = Diagonal(m, k);
        DoubleDouble sum{rHi[at + d - k], rLo[at + d - k]};
        for (std::size_t j = k + 1; j < d; ++j)
            sum = Subtract(sum, Multiply(DoubleDouble{rHi[at + j - k], rLo[at + j - k]}, DoubleDouble{cHi[j], cLo[j]}));
        const DoubleDouble c = Divide(sum, {rHi[at], rLo[at]});
        cHi[k] = c.hi;
        cLo[k] = c.lo;
    }

    // The fitted values and residuals from the same rows, and the sums of squares.
    const DoubleDouble mean = Divide(sumY, {static_cast<double>(n), 0.0});
    DoubleDouble sse, sst;
    for (std::size_t i = 0; i < n; ++i) {
        const double yi = std::ldexp(y.get(i), -ey);
        DesignRow(std::ldexp(x.get(i), -ex), yi, h, d, aHi + m, aLo + m);
        DoubleDouble fitted{cHi[0], cLo[0]};
        for (std::size_t k = 1; k < d; ++k)
            fitted = Add(fitted, Multiply(DoubleDouble{aHi[m + k], aLo[m + k]}, DoubleDouble{cHi[k], cLo[k]}));
        const DoubleDouble e = Subtract(fitted, {yi, 0.0});
        Put(out.fitted, i, ScaledBack(fitted, ey));
        Put(out.residuals, i, ScaledBack(e, ey));
        sse = Add(sse, Square(e));
        sst = Add(sst, Square(Subtract({yi, 0.0}, mean)));
    }

    // Rank deficiency against the scaled design's own scale.
    double largest = 0.0;
    for (std::size_t k = 0; k < d; ++k) {
        const double diagonal = rHi[Diagonal(m, k)];
        if (diagonal > largest) largest = diagonal;
    }
    const double tolerance = static_cast<double>(n) * DBL_EPSILON * largest;
    bool deficient = !(largest > 0.0);
    for (std::size_t k = 0; k < d; ++k)
        if (!(rHi[Diagonal(m, k)] > tolerance)) deficient = true;

    // The inverse of R's first d columns in place, column after column (entry
    // (i, j) from the inverse's columns before j and R's column j).
    for (std::size_t j = 0; j < d; ++j) {
        const std::size_t jj = Diagonal(m, j);
        const DoubleDouble inverse = Divide({1.0, 0.0}, {rHi[jj], rLo[jj]});
        rHi[jj] = inverse.hi;
        rLo[jj] = inverse.lo;
        for (std::size_t i = 0; i < j; ++i) {
            const std::size_t ii = Diagonal(m, i);
            DoubleDouble sum;
            for (std::size_t k = i; k < j; ++k) {
                const std::size_t kj = Diagonal(m, k) + j - k;
                sum = Add(sum, Multiply(DoubleDouble{rHi[ii + k - i], rLo[ii + k - i]}, DoubleDouble{rHi[kj], rLo[kj]}));
            }
            const DoubleDouble v = Multiply(sum, Negate(inverse));
            rHi[ii + j - i] = v.hi;
            rLo[ii + j - i] = v.lo;
        }
    }

    const DoubleDouble s = SquareRoot(Divide(sse, {static_cast<double>(n - d), 0.0}));
    const DoubleDouble r2 = Divide(Subtract(sst, sse), sst);
    // Column k of the design is x^k times 2^(exponent of the scales up to k - k ex).
    long scale = 0;
    for (std::size_t k = 0; k < d; ++k) {
        if (h[k] == 2.0) ++scale;
        const long e = ey + scale - static_cast<long>(k) * ex;
        const std::size_t kk = Diagonal(m, k);
        DoubleDouble norm;
        for (std::size_t j = k; j < d; ++j) norm = Add(norm, Square(DoubleDouble{rHi[kk + j - k], rLo[kk + j - k]}));
        Put(out.coefficients, k, ScaledBack({cHi[k], cLo[k]}, e));
        Put(out.errors, k, ScaledBack(Multiply(s, SquareRoot(norm)), e));
    }
    out.stdError = ScaledBack(s, ey);
    out.rSquared = Rounded(r2);
    out.correlation = r2.hi > 0.0 ? Rounded(SquareRoot(r2)) : 0.0;
    out.indicator = deficient ? 1.0 : 0.0;
}

}  // namespace tarnex
