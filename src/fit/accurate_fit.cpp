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

// (r, a) <- (c r + s a, c a - s r) on count pairs: the rotation's remaining columns.
void Rotate(DoubleDouble c, DoubleDouble s, double* rHi, double* rLo, double* aHi, double* aLo, std::size_t count) {
    const SplitDouble cs = Split(c.hi), ss = Split(s.hi);
    for (std::size_t j = 0; j < count; ++j) {
        const double r = rHi[j], a = aHi[j];
        const SplitDouble rs = Split(r), as = Split(a);
        const double cr = c.hi * r, sa = s.hi * a, ca = c.hi * a, sr = s.hi * r;
        const DoubleDouble crp = FastTwoSum(cr, ProductError(cs, rs, cr) + (c.hi * rLo[j] + c.lo * r));
        const DoubleDouble sap = FastTwoSum(sa, ProductError(ss, as, sa) + (s.hi * aLo[j] + s.lo * a));
        const DoubleDouble cap = FastTwoSum(ca, ProductError(cs, as, ca) + (c.hi * aLo[j] + c.lo * a));
        const DoubleDouble srp = FastTwoSum(sr, ProductError(ss, rs, sr) + (s.hi * rLo[j] + s.lo * r));
        const DoubleDouble newR = Add(crp, sap);
        const DoubleDouble newA = Subtract(cap, srp);
        rHi[j] = newR.hi;
        rLo[j] = newR.lo;
        aHi[j] = newA.hi;
        aLo[j] = newA.lo;
    }
}

// Rotates the row (d + 1 entries, y last) into R: row k of R and the row
// combine so that the row's entry k becomes 0, R's diagonal staying >= 0.
void AddRow(double* rHi, double* rLo, double* aHi, double* aLo, std::size_t d) {
    const std::size_t m = d + 1;
    for (std::size_t k = 0; k < d; ++k) {
        const DoubleDouble a{aHi[k], aLo[k]};
        if (a.hi == 0.0) continue;
        const std::size_t at = Diagonal(m, k);
        const DoubleDouble r{rHi[at], rLo[at]};
        // The hypotenuse from the ratio of the smaller side to the larger, so
        // that no square underflows or overflows.
        DoubleDouble c, s, h;
        if (r.hi >= std::fabs(a.hi)) {
            const DoubleDouble t = Divide(a, r);
            const DoubleDouble u = SquareRoot(Add({1.0, 0.0}, Square(t)));
            c = Divide({1.0, 0.0}, u);
            s = Multiply(t, c);
            h = Multiply(r, u);
        } else {
            const DoubleDouble t = Divide(r, a);
            const DoubleDouble u = SquareRoot(Add({1.0, 0.0}, Square(t)));
            s = Divide({a.hi < 0.0 ? -1.0 : 1.0, 0.0}, u);
            c = Multiply(t, s);
            h = Multiply(a.hi < 0.0 ? Negate(a) : a, u);
        }
        rHi[at] = h.hi;
        rLo[at] = h.lo;
        Rotate(c, s, rHi + at + 1, rLo + at + 1, aHi + k + 1, aLo + k + 1, m - 1 - k);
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

AccurateFitWorkCounts AccurateFitWorkSize(std::size_t d) { return {(d + 1) * (d + 2) / 2, 2 * (d + 1), d}; }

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

    // R, and the sum of the scaled y for its mean.
    DoubleDouble sumY;
    for (std::size_t i = 0; i < n; ++i) {
        const double yi = std::ldexp(y.get(i), -ey);
        DesignRow(std::ldexp(x.get(i), -ex), yi, h, d, aHi, aLo);
        AddRow(rHi, rLo, aHi, aLo, d);
        sumY = Add(sumY, {yi, 0.0});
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
