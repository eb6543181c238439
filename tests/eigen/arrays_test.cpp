// DIAGONALIZE on plain arrays: the record exports' bits on every matrix a record
// holds, the input left unchanged, a plain reading of the solver past the
// record's order, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "common/dispatch.h"
#include "eigen/jacobi.h"
#include "support/arrays.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

using ArrayForm = tarnex_status (*)(const double*, size_t, double*, double*, double*, void*, size_t);
using RecordForm = ValueArray* (*)(ValueArray*);

// Pairs a record export with its plain-array counterpart; the two must agree bit for bit. cos45 is
// the cosine and sine PlainJacobi must use for the 45-degree turn to reproduce that pair's bits.
struct Form {
    const char* name;
    RecordForm record;
    ArrayForm array;
    double cos45;
};
const Form kForms[] = {
    {"DIAGONALIZE", DIAGONALIZE, tarnex_diagonalize_array, kJacobiCos45},
    {"accurate", tarnex_diagonalize_accurate, tarnex_diagonalize_accurate_array, kJacobiCos45Exact},
};

// Draws the upper triangle only and mirrors it, so the matrix is exactly symmetric. With ties the
// elements are whole numbers from -3 to 3.
std::vector<double> Symmetric(int n, std::mt19937& rng, bool ties = false) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> m(static_cast<std::size_t>(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) {
            // Whole numbers give equal diagonals, the 45-degree rotations and tied eigenvalues.
            const double x = ties ? std::round(3.0 * u(rng)) : u(rng);
            m[r * n + c] = m[c * n + r] = x;
        }
    return m;
}

// vectors and rotated are n x n, row by row, with eigenvector k in column k; values holds the n
// eigenvalues.
struct Outputs {
    std::vector<double> vectors, values, rotated;
};

// Every output starts as 99, so an element the call leaves unwritten shows up as a mismatch in the
// caller's comparison.
Outputs CallArray(const Form& f, const std::vector<double>& m, int n, bool workspace, bool wantRotated) {
    Outputs o{std::vector<double>(m.size(), 99.0), std::vector<double>(n, 99.0), std::vector<double>(m.size(), 99.0)};
    // The three extra bytes let the workspace start at an odd offset while still offering exactly
    // the size asked for, so the call must cope with an unaligned buffer.
    std::vector<unsigned char> work(tarnex_diagonalize_work_bytes(n) + 3);
    EXPECT_EQ(f.array(m.data(), n, o.vectors.data(), o.values.data(), wantRotated ? o.rotated.data() : nullptr,
                      workspace ? work.data() + 3 : nullptr, work.size() - 3),
              TARNEX_OK);
    return o;
}

// Compares bit patterns, so 0.0 and -0.0 count as different. A failed ASSERT leaves this helper
// only; the calling test goes on.
void ExpectSameBits(const std::vector<double>& expected, const std::vector<double>& got, const char* what) {
    ASSERT_EQ(expected.size(), got.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(Bits(expected[i]), Bits(got[i])) << what << " at " << i;
}

// The record form's output is the expected value for the array form. The generator is shared by
// all the loops, so each combination gets a new matrix, and reordering the loops changes the data.
TEST(DiagonalizeArrays, GiveTheRecordBitsOnEveryPathAndLeaveTheMatrix) {
    std::mt19937 rng(5);
    for (PathPin pin : {PathPin::kBySize, PathPin::kFallback, PathPin::kFast})
        for (const Form& f : kForms)
            for (int n : {1, 2, 3, 9, 10, 17, 90})
                for (bool ties : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << f.name << " n=" << n << " ties=" << ties << " pin "
                                                      << static_cast<int>(pin));
                    PinPath(FastPath::kMirroredSolve, pin);
                    const std::vector<double> m = Symmetric(n, rng, ties);
                    const auto order = static_cast<std::uint16_t>(n);
                    HostArray record(order, order, m);
                    const Result r = ReadResult(f.record(record.get()));
                    ASSERT_EQ(r.rows, n + 1);
                    std::vector<double> rotated(m.size());
                    // The record export rotates its argument in place, so what the record holds
                    // after the call is what the array form must write to its rotated output.
                    for (std::size_t i = 0; i < m.size(); ++i) rotated[i] = record.at(i);
                    // The result has n + 1 rows, the last one being the eigenvalues: for n = 2,
                    // elements 0 to 3 are the vectors and 4 to 5 the values.
                    const std::vector<double> vectors(r.values.begin(), r.values.begin() + n * n);
                    const std::vector<double> values(r.values.begin() + n * n, r.values.end());
                    for (bool workspace : {false, true}) {
                        const std::vector<double> before = m;
                        const Outputs o = CallArray(f, m, n, workspace, true);
                        ExpectSameBits(vectors, o.vectors, "vectors");
                        ExpectSameBits(values, o.values, "values");
                        ExpectSameBits(rotated, o.rotated, "rotated");
                        ExpectSameBits(before, m, "matrix");
                        ExpectSameBits(vectors, CallArray(f, m, n, workspace, false).vectors, "without rotated");
                    }
                }
    // The pin outlives the loop, so it is put back to the choice by size for later tests.
    PinPath(FastPath::kMirroredSolve, PathPin::kBySize);
}

// The cyclic threshold Jacobi method read plainly, on the full symmetric matrix:
// each rotation turns columns p and q, then rows p and q, as J^T (A J).
struct Plain {
    std::vector<double> vectors, values;
    int sweeps = 0;
};

// Must keep the solver's order of operations, since the results are compared bit by bit; an
// algebraically equal rewrite can round differently.
Plain PlainJacobi(std::vector<double> a, int n, double cos45) {
    const double eps = 0x1p-52, tenthEps = 2.2204460492503132e-17;
    auto at = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r) * n + c]; };
    std::vector<double> v(a.size(), 0.0);
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i) * n + i] = 1.0;
    // Gives 0 for a negative or NaN argument. The running sum can dip below zero through rounding,
    // and a zero matrix makes it 0/0; the threshold is then 0.
    auto root = [](double x) { return x > 0.0 ? std::sqrt(x) : 0.0; };
    double scale = 0.0;
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) scale = std::max(scale, std::fabs(at(r, c)));
    auto offDiagonal = [&] {
        double sum = 0.0;
        for (int r = 0; r < n - 1; ++r)
            for (int c = r + 1; c < n; ++c) sum = sum + (at(r, c) / scale) * (at(r, c) / scale);
        return sum;
    };
    // The sum covers n(n - 1)/2 elements, so dividing by 0.55 n(n - 1) gives their mean square
    // over 1.1. For n = 200 that is 21890 against 19900 elements. The threshold is thus about 0.95
    // of the root mean square, which the largest element exceeds.
    const double normaliser = 0.55 * static_cast<double>(n * (n - 1));
    double sum = offDiagonal(), limit = sum * eps * 100.0;
    double threshold = root(sum / normaliser) * scale;
    Plain out;
    // Ends after a sweep without a rotation, so a converged matrix costs one extra sweep, or after
    // 100 sweeps.
    for (bool rotated = true; rotated && out.sweeps < 100;) {
        rotated = false;
        ++out.sweeps;
        for (int q = 1; q < n; ++q)
            for (int p = 0; p < q; ++p) {
                // Copies, not references: apq is needed again for the sum after the rotation has
                // overwritten A(p, q).
                const double apq = at(p, q), delta = at(q, q) - at(p, p);
                // The negated comparisons also skip a NaN. The second test drops elements
                // negligible beside the gap between the two diagonals.
                if (!(std::fabs(apq) > threshold) || !(std::fabs(apq) > eps * std::fabs(delta))) continue;
                rotated = true;
                double c = cos45, s = cos45;
                // With a gap that is zero or tiny beside apq, t would overflow or be meaningless,
                // so cos45 stands. Otherwise x is half the cosine of twice the angle. For
                // diagonals 3 and 1 with apq = 1: delta = -2, t = -0.5, x = 0.3536, c = 0.9239 and
                // s = -0.3827, a turn of -22.5 degrees.
                if (std::fabs(apq) * tenthEps < std::fabs(delta)) {
                    const double t = apq / delta, x = 0.25 / root(t * t + 0.25);
                    c = root(x + 0.5);
                    s = t * 2.0 * x / c;
                }
                for (int k = 0; k < n; ++k) {
                    const double x = at(k, p), y = at(k, q);
                    at(k, p) = c * x - s * y;
                    at(k, q) = s * x + c * y;
                }
                // Works on the columns already turned above; swapping the two loops would change
                // the rounding.
                for (int k = 0; k < n; ++k) {
                    const double x = at(p, k), y = at(q, k);
                    at(p, k) = c * x - s * y;
                    at(q, k) = s * x + c * y;
                }
                // The two orders of the steps round A(p, q) and A(q, p) apart: the upper one is the matrix's.
                at(q, p) = at(p, q);
                // Applies the same turn to the columns of v, so column k stays the eigenvector
                // belonging to A(k, k).
                for (int k = 0; k < n; ++k) {
                    double& x = v[static_cast<std::size_t>(k) * n + p];
                    double& y = v[static_cast<std::size_t>(k) * n + q];
                    const double l = x, m = y;
                    x = c * l - s * m;
                    y = s * l + c * m;
                }
                // The rotation clears A(p, q) and preserves the sum of the other off-diagonal
                // squares, so the scaled sum falls by just this square.
                const double u = apq / scale;
                sum = sum - u * u;
                // Once the sum has shrunk to about 2e-14 of its last full count, the repeated
                // subtraction leaves mainly rounding error, so it is counted afresh.
                if (sum < limit) {
                    sum = offDiagonal();
                    limit = sum * eps * 100.0;
                }
                // Lowered after each rotation, not once a sweep, so later pairs in the same sweep
                // meet the new threshold.
                threshold = root(sum / normaliser) * scale;
            }
    }
    // Distinct eigenvalues, descending, each carrying its column.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // std::sort does not keep equal elements in order, so the column order is only defined when
    // the eigenvalues differ.
    std::sort(order.begin(), order.end(), [&](int i, int j) { return at(i, i) > at(j, j); });
    out.vectors.resize(a.size());
    for (int k = 0; k < n; ++k) {
        out.values.push_back(at(order[k], order[k]));
        for (int l = 0; l < n; ++l) out.vectors[static_cast<std::size_t>(l) * n + k] = v[static_cast<std::size_t>(l) * n + order[k]];
    }
    return out;
}

TEST(DiagonalizeArrays, PastTheRecordsOrderArePlainJacobi) {
    constexpr int kN = 200;
    std::mt19937 rng(17);
    const std::vector<double> m = Symmetric(kN, rng);
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        const Plain plain = PlainJacobi(m, kN, f.cos45);
        // Fewer than 100 sweeps means the plain solver converged instead of stopping at its bound.
        ASSERT_LT(plain.sweeps, 100);
        // Strict descent proves there are no ties, whose order could differ between the two sorts.
        for (int k = 1; k < kN; ++k) ASSERT_LT(plain.values[k], plain.values[k - 1]);
        const Outputs o = CallArray(f, m, kN, true, false);
        ExpectSameBits(plain.values, o.values, "values");
        ExpectSameBits(plain.vectors, o.vectors, "vectors");
    }
}

TEST(DiagonalizeArrays, RefusalsWriteNothing) {
    const std::vector<double> m = {2.0, 1.0, 1.0, 2.0};
    // One buffer holds all outputs: vectors in 0 to 3, values in 4 to 5, rotated in 6 to 9, and
    // two spare elements to catch writes past the end.
    std::vector<double> out(12, 99.0);
    double* vectors = out.data();
    double* values = out.data() + 4;
    double* rotated = out.data() + 6;
    unsigned char small[16];
    // Each row breaks one rule. The overlap rows share as little as one element, such as rotated
    // starting at the last element of vectors. The order past the maximum comes with a
    // four-element matrix, so it must be refused before the matrix is read.
    struct Case {
        const double* matrix;
        std::size_t n;
        double* vectors;
        double* values;
        double* rotated;
        void* work;
        std::size_t bytes;
        tarnex_status status;
    } cases[] = {
        {nullptr, 2, vectors, values, rotated, nullptr, 0, TARNEX_ERROR_NULL},
        {m.data(), 2, nullptr, values, rotated, nullptr, 0, TARNEX_ERROR_NULL},
        {m.data(), 2, vectors, nullptr, rotated, nullptr, 0, TARNEX_ERROR_NULL},
        {m.data(), TARNEX_ARRAY_MAX_ORDER + 1, vectors, values, rotated, nullptr, 0, TARNEX_ERROR_TOO_LARGE},
        {m.data(), 2, const_cast<double*>(m.data()) + 3, values, rotated, nullptr, 0, TARNEX_ERROR_OVERLAP},
        {m.data(), 2, vectors, values, vectors + 3, nullptr, 0, TARNEX_ERROR_OVERLAP},
        {m.data(), 2, vectors, vectors + 2, rotated, nullptr, 0, TARNEX_ERROR_OVERLAP},
        {m.data(), 2, vectors, values, rotated, small, sizeof small, TARNEX_ERROR_WORKSPACE},
    };
    for (const Form& f : kForms)
        for (const Case& c : cases) {
            EXPECT_EQ(f.array(c.matrix, c.n, c.vectors, c.values, c.rotated, c.work, c.bytes), c.status) << f.name;
            EXPECT_NE(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
            // The whole buffer is checked after every call, so a partial write before a refusal
            // fails too.
            EXPECT_EQ(out, std::vector<double>(12, 99.0));
        }
    EXPECT_EQ(tarnex_diagonalize_work_bytes(TARNEX_ARRAY_MAX_ORDER + 1), 0u);
    // 0 x 0: nothing to write, every pointer may be NULL.
    EXPECT_EQ(tarnex_diagonalize_array(nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0), TARNEX_OK);
}

}  // namespace
}  // namespace tarnex::testing
