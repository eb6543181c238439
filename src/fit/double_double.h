// Double-double arithmetic: a value as the unevaluated sum hi + lo of two
// doubles, |lo| <= ulp(hi) / 2, about 106 bits. Every operation is a fixed
// sequence of IEEE additions and multiplications (error-free transformations,
// products split by Dekker's constant rather than a fused multiply-add), so with
// -ffp-contract=off each gives the same bits on every processor and compiler.
//
// Dekker's split needs |a| below about 2^996; the accurate fit keeps its values
// near 1 by scaling with powers of two. Outside that, and with infinities or
// NaNs, the results are not numbers, never a trap.
#ifndef TARNEX_FIT_DOUBLE_DOUBLE_H
#define TARNEX_FIT_DOUBLE_DOUBLE_H

#include <cmath>

namespace tarnex {

struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;
};

// s + e == a + b exactly, for any a and b.
inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// The same, assuming |a| >= |b| (or a == 0).
inline DoubleDouble FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a as hi + lo with each half of 26 bits, so that a product of two halves is exact.
struct SplitDouble {
    double hi, lo;
};
inline SplitDouble Split(double a) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// The rounding error of p = fl(a * b), from both factors' splits.
inline double ProductError(SplitDouble as, SplitDouble bs, double p) {
    return ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
}

inline DoubleDouble TwoProd(double a, double b) {
    const double p = a * b;
    return {p, ProductError(Split(a), Split(b), p)};
}

// a + b, the two-sum of both halves (accurate also when a and b cancel).
inline DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = TwoSum(a.hi, b.hi);
    const DoubleDouble t = TwoSum(a.lo, b.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}

// a + b with one two-sum, of the high halves: its error is within about 2^-104
// of |a| + |b| rather than of |a + b|, which is what a dot product or an update
// of a factorisation needs, for half the work.
inline DoubleDouble QuickAdd(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble s = TwoSum(a.hi, b.hi);
    return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

inline DoubleDouble Negate(DoubleDouble a) { return {-a.hi, -a.lo}; }
inline DoubleDouble Subtract(DoubleDouble a, DoubleDouble b) { return Add(a, Negate(b)); }

inline DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = TwoProd(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble Multiply(DoubleDouble a, double b) {
    const DoubleDouble p = TwoProd(a.hi, b);
    return FastTwoSum(p.hi, p.lo + a.lo * b);
}

inline DoubleDouble Square(DoubleDouble a) {
    const SplitDouble s = Split(a.hi);
    const double p = a.hi * a.hi;
    const double e = ProductError(s, s, p);
    return FastTwoSum(p, e + (a.hi * a.lo + a.lo * a.hi));
}

// a / b by two corrections of the leading quotient.
inline DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
    const double q1 = a.hi / b.hi;
    DoubleDouble r = Subtract(a, Multiply(b, q1));
    const double q2 = r.hi / b.hi;
    r = Subtract(r, Multiply(b, q2));
    const double q3 = r.hi / b.hi;
    const DoubleDouble q = FastTwoSum(q1, q2);
    return Add(q, DoubleDouble{q3, 0.0});
}

// The root by one Newton step from the double root; 0 for 0, NaN below 0.
inline DoubleDouble SquareRoot(DoubleDouble a) {
    if (a.hi == 0.0) return {0.0, 0.0};
    const double q = std::sqrt(a.hi);
    const DoubleDouble r = Subtract(a, TwoProd(q, q));
    return FastTwoSum(q, r.hi / (2.0 * q));
}

// The double nearest hi + lo (hi itself once normalised).
inline double Rounded(DoubleDouble a) { return a.hi + a.lo; }

}  // namespace tarnex

#endif
