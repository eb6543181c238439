// CUBICSPLINES and CALCSPLINE on plain arrays: the record exports' bits on what
// a record holds, the defined elimination and scan on many more points, and
// the statuses.
#include "support/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tarnex.h"

using tarnex::testing::Bits;
using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;

namespace {

// Checks the spline array calls in two ways: against the record exports on inputs a record can
// hold, and against plain reference code on longer ones. Cases and Wavy supply the points,
// RecordTable and ArrayTable build coefficient tables, and Abscissas picks where to evaluate them.
// A table has four values per interval, lowest power first, in powers of the distance from the
// interval's left knot. Results are compared by bits, so the reference code's order of operations
// is part of what it checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// x and y have the same length, at least two, and name labels the failure messages.
struct Points {
    const char* name;
    std::vector<double> x, y;
};

// Uneven knots with rounding in every width and ordinate.
Points Wavy(std::size_t n, const char* name) {
    // Each step lies between 0.05 and 0.95, so the knots strictly ascend and no interval has zero
    // width.
    Points p{name, std::vector<double>(n), std::vector<double>(n)};
    double x = -3.0;
    for (std::size_t i = 0; i < n; ++i) {
        x += 0.05 + 0.9 * std::fabs(std::sin(1.3 * static_cast<double>(i)));
        p.x[i] = x;
        p.y[i] = std::cos(0.7 * x) * 10.0 / 3.0 + 1e-3 * static_cast<double>(i % 7);
    }
    return p;
}

// The kinds of inputs the record table holds: the smallest, the degenerate and the unusual.
std::vector<Points> Cases() {
    // Several cases divide by zero or overflow on purpose, and their NaNs and infinities must
    // match as well. In the multiplier case 1 + 1e-22 rounds to 1, so the second width is 0 and
    // the first multiplier is 0 / 2 = 0, which takes the branch that drops the coupling.
    return {
        {"two points", {0, 2}, {1, 5}},
        {"three points", {0, 1, 2}, {0, 1, 0}},
        {"a straight line", {0, 1, 2, 3, 4}, {1, 3, 5, 7, 9}},
        {"zeros", {0, 1, 2, 3}, {0, 0, 0, 0}},
        {"equal abscissas", {0, 1, 1, 2}, {0, 1, 2, 3}},
        {"falling abscissas", {3, 2, 1, 0}, {1, 4, 9, 16}},
        {"a multiplier below 1e-20", {0, 1, 1 + 1e-22, 2, 3}, {0, 1, 0, 1, 0}},
        {"NaN", {0, 1, 2, 3}, {0, kNaN, 2, 3}},
        {"infinity", {0, 1, kInf, 3}, {0, 1, 2, 3}},
        {"subnormal", {0, 5e-324, 1e-323, 1.5e-323}, {1e-310, 0, 2e-310, 0}},
        {"huge", {-1e300, 0, 1e300}, {1e307, -1e307, 1e307}},
        Wavy(300, "300 wavy points"),
        Wavy(2047, "the record's most points"),
    };
}

// A null result is reported here and becomes an empty table, which then fails the size check in
// ExpectSameBits.
std::vector<double> RecordTable(const Points& p) {
    const HostArray x = HostArray::Column(p.x), y = HostArray::Column(p.y);
    const ValueArray* r = CUBICSPLINES(x.get(), y.get());
    EXPECT_NE(r, nullptr) << p.name;
    return r != nullptr ? ReadResult(r).values : std::vector<double>{};
}

// Returns void because the ASSERT macros need it. Comparing with == would reject equal NaNs and
// let 0.0 pass for -0.0.
void ExpectSameBits(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(Bits(expected[i]), Bits(actual[i])) << what << " at " << i;
}

std::vector<double> ArrayTable(const Points& p, bool withWorkspace) {
    const std::size_t n = p.x.size();
    // n points give n - 1 rows of four, so n must be at least 1 or the size wraps round. The 99.0
    // exposes coefficients that were never written.
    std::vector<double> table(4 * (n - 1), 99.0);
    // A workspace of exactly the bytes asked for, starting at an odd address.
    std::vector<unsigned char> work(withWorkspace ? tarnex_cubicsplines_work_bytes(n) + 1 : 0);
    // The extra byte is skipped at the front and taken off the size, so the call is told of
    // exactly the bytes it asked for. Without a workspace it gets null and 0 and must manage by
    // itself.
    EXPECT_EQ(tarnex_cubicsplines_array(p.x.data(), p.y.data(), n, table.data(),
                                        withWorkspace ? work.data() + 1 : nullptr, withWorkspace ? work.size() - 1 : 0),
              TARNEX_OK)
        << p.name;
    return table;
}

TEST(SplineArrays, CoefficientsGiveTheRecordBits) {
    for (const Points& p : Cases())
        for (bool withWorkspace : {false, true}) ExpectSameBits(RecordTable(p), ArrayTable(p, withWorkspace), p.name);
}

// The natural spline's table read plainly off its definition: widths, the
// interior equations, elimination without pivoting (a multiplier not above
// 1e-20 drops the coupling), back substitution, then the slopes' recurrence.
std::vector<double> PlainSplineTable(const std::vector<double>& x, const std::vector<double>& y) {
    // Needs three points or more: with two, K below is 0 and the back substitution would start at
    // K - 1, which wraps round.
    const std::size_t n = x.size(), m = n - 1;
    // c holds the quadratic coefficients. Its first and last entries stay 0, the natural end
    // condition, and only 1 to m - 1 are solved for.
    std::vector<double> h(m), diag(n), upper(n), rhs(n), lower(n), c(n, 0.0);
    for (std::size_t i = 0; i < m; ++i) h[i] = x[i + 1] - x[i];
    for (std::size_t i = 1; i < m; ++i) {
        // Three times the change of slope at knot i. For x = 0, 1, 2 and y = 0, 1, 0 it is 3 * (-1
        // - 1) = -6, and with a diagonal of 4 this gives c[1] = -1.5.
        rhs[i] = 3.0 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
        diag[i] = (h[i - 1] + h[i]) * 2.0;
        lower[i] = h[i - 1];
        upper[i] = h[i];
    }
    // K is the last interior knot. With three points it is 1, and the elimination loop does not
    // run.
    const std::size_t K = m - 1;
    for (std::size_t i = 1; i < K; ++i) {
        const double l = lower[i + 1] / diag[i];
        // When the multiplier is too small the next row stays exactly as it was; a NaN multiplier
        // also fails this test.
        if (std::fabs(l) > 1e-20) {
            diag[i + 1] -= l * upper[i];
            rhs[i + 1] -= l * rhs[i];
        }
    }
    // The last equation needs no upper term because c[K + 1] is the 0 at the end. The loop below
    // stops at 1, which also keeps the unsigned index from passing zero.
    c[K] = rhs[K] / diag[K];
    for (std::size_t i = K - 1; i >= 1; --i) c[i] = (rhs[i] - upper[i] * c[i + 1]) / diag[i];

    std::vector<double> t(4 * m);
    t[0] = y[0];
    // The first slope is the chord's slope less c[1] * h[0] / 3, as c[0] is 0. In the three-point
    // example it is 1 + 0.5 = 1.5.
    t[1] = (y[1] - y[0]) / h[0] - c[1] * h[0] / 3.0;
    t[2] = 0.0;
    // cp, bp and hp carry the previous interval's quadratic coefficient, slope and width.
    double cp = 0.0, bp = t[1], hp = h[0];
    for (std::size_t i = 1; i < m; ++i) {
        t[4 * i] = y[i];
        t[4 * i + 1] = (c[i] + cp) * hp + bp;
        t[4 * i + 2] = c[i];
        // A row's cubic coefficient needs the next c, so it is filled in one step late, and before
        // cp is overwritten. In the example row 0 gets (-1.5 - 0) / 3 = -0.5.
        t[4 * (i - 1) + 3] = (c[i] - cp) / (3.0 * hp);
        cp = c[i];
        bp = t[4 * i + 1];
        hp = h[i];
    }
    // The last row has no successor in the loop; the c beyond it is 0, which leaves -cp over three
    // widths, 0.5 in the example.
    t[4 * (m - 1) + 3] = -cp / (hp * 3.0);
    return t;
}

TEST(SplineArrays, ManyPointsAreThePlainElimination) {
    // Past the record's 2047 points, and past a signed 16-bit interval count.
    for (std::size_t n : {2048u, 40000u}) {
        const Points p = Wavy(n, "long");
        // The 2048-point table is built in a caller's workspace, the 40000-point one without.
        ExpectSameBits(PlainSplineTable(p.x, p.y), ArrayTable(p, n == 2048u), std::to_string(n) + " points");
    }
}

// CALCSPLINE read plainly: the first interval that holds t, else the last; Horner's scheme.
double PlainValue(const std::vector<double>& k, const std::vector<double>& table, double t) {
    const std::size_t m = k.size() - 1;
    // The scan stops at m - 1 whether or not that interval holds t, so a NaN, a t before the first
    // knot and one past the end all use the last row. With knots 0, 1, 2, 3, t = 1 gives interval
    // 1, while -1 and 5 both give interval 2.
    std::size_t i = 0;
    while (i < m - 1 && !(k[i] <= t && t < k[i + 1])) ++i;
    const double u = t - k[i];
    // For the three-point example at t = 1.5, u is 0.5 and the row is 1, 0, -1.5, 0.5, which gives
    // 0.6875.
    return ((table[4 * i + 3] * u + table[4 * i + 2]) * u + table[4 * i + 1]) * u + table[4 * i];
}

// Abscissas on knots, between, outside and not numbers.
std::vector<double> Abscissas(const std::vector<double>& knots) {
    std::vector<double> t = {kNaN, kInf, -kInf, knots.front(), knots.back(), knots.front() - 1.0, knots.back() + 1.0};
    // The stride keeps long series affordable: 4 knots are all taken, while 40000 give a stride of
    // 201 and 200 knots.
    for (std::size_t i = 0; i < knots.size(); i += 1 + knots.size() / 200) {
        t.push_back(knots[i]);
        // Wavy's knots are at least about 0.05 apart, so this lands inside the interval that
        // starts at the knot.
        t.push_back(knots[i] + 0.01);
    }
    return t;
}

TEST(SplineArrays, EvaluationsGiveTheRecordBits) {
    for (const Points& p : Cases()) {
        // Both evaluators read the record's table, so a mismatch here comes from the evaluation
        // and not from the coefficients.
        const std::vector<double> table = RecordTable(p), t = Abscissas(p.x);
        const HostArray knots = HostArray::Column(p.x),
                        coefficients(static_cast<std::uint16_t>(p.x.size() - 1), 4, table);
        const HostArray ts = HostArray::Column(t);
        const ValueArray* many = tarnex_calcspline_many(knots.get(), coefficients.get(), ts.get());
        ASSERT_NE(many, nullptr);
        const std::vector<double> expected = ReadResult(many).values;
        std::vector<double> values(t.size(), 99.0);
        ASSERT_EQ(tarnex_calcspline_many_array(p.x.data(), p.x.size(), table.data(), t.data(), t.size(), values.data()),
                  TARNEX_OK);
        ExpectSameBits(expected, values, p.name);
        // Single evaluations are sampled at every fifth abscissa, starting with the NaN.
        for (std::size_t i = 0; i < t.size(); i += 5) {
            const ValueArray* one = CALCSPLINE(knots.get(), coefficients.get(), &t[i]);
            ASSERT_NE(one, nullptr);
            const double record = ReadResult(one).values[0];
            double value = 99.0;
            ASSERT_EQ(tarnex_calcspline_array(p.x.data(), p.x.size(), table.data(), t[i], &value), TARNEX_OK);
            ASSERT_EQ(Bits(record), Bits(value)) << p.name << " at t = " << t[i];
        }
    }
}

TEST(SplineArrays, ManyKnotsAreThePlainScan) {
    // More knots than a record's signed 16-bit interval count; ascending (bisected) and not (scanned).
    Points p = Wavy(40000, "long");
    std::vector<double> table(4 * (p.x.size() - 1));
    ASSERT_EQ(tarnex_cubicsplines_array(p.x.data(), p.y.data(), p.x.size(), table.data(), nullptr, 0), TARNEX_OK);
    for (bool ascending : {true, false}) {
        // The swap follows the ascending round and leaves the table alone, so both rounds use the
        // same coefficients and only the knots' order differs.
        if (!ascending) std::swap(p.x[30000], p.x[30001]);
        const std::vector<double> t = Abscissas(p.x);
        std::vector<double> values(t.size());
        ASSERT_EQ(tarnex_calcspline_many_array(p.x.data(), p.x.size(), table.data(), t.data(), t.size(), values.data()),
                  TARNEX_OK);
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double plain = PlainValue(p.x, table, t[i]);
            // The reference value is compared with the call for many abscissas and with the single
            // one, so the two must also agree with each other.
            ASSERT_EQ(Bits(plain), Bits(values[i])) << "t = " << t[i];
            double one = 0.0;
            ASSERT_EQ(tarnex_calcspline_array(p.x.data(), p.x.size(), table.data(), t[i], &one), TARNEX_OK);
            ASSERT_EQ(Bits(plain), Bits(one)) << "t = " << t[i];
        }
    }
}

TEST(SplineArrays, RefusalsWriteNothingAndSayWhy) {
    // Twelve values are the whole table for four points, 4 * (4 - 1).
    std::vector<double> x = {0, 1, 2, 3}, y = {1, 0, 1, 0}, out(12, 99.0);
    // Eight bytes less than asked for, the size of one double.
    std::vector<unsigned char> small(tarnex_cubicsplines_work_bytes(4) - 8);
    struct Case {
        const char* name;
        tarnex_status status;
        int32_t reason;
        std::function<tarnex_status()> call;
    };
    double* o = out.data();
    // y doubles as a coefficient table in the evaluation cases; its four values are one row,
    // enough for two knots. The overlaps are partial: y + 3 shares only the last value of y, and o
    // + 2 only the last of the three abscissas read from out.
    const Case cases[] = {
        {"x NULL", TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [&] { return tarnex_cubicsplines_array(nullptr, y.data(), 4, o, nullptr, 0); }},
        {"table NULL", TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [&] { return tarnex_cubicsplines_array(x.data(), y.data(), 4, nullptr, nullptr, 0); }},
        {"one point", TARNEX_ERROR_LENGTH, TARNEX_REASON_TOO_FEW_VALUES,
         [&] { return tarnex_cubicsplines_array(x.data(), y.data(), 1, o, nullptr, 0); }},
        {"too many points", TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [&] {
             // x and y hold four values whatever length is claimed, so the limit has to be checked
             // before the points are read.
             return tarnex_cubicsplines_array(x.data(), y.data(), TARNEX_ARRAY_MAX_SPLINE_POINTS + 1, o, nullptr, 0);
         }},
        {"table over y", TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [&] { return tarnex_cubicsplines_array(x.data(), y.data(), 4, y.data() + 3, nullptr, 0); }},
        {"a short workspace", TARNEX_ERROR_WORKSPACE, TARNEX_REASON_WORKSPACE,
         [&] { return tarnex_cubicsplines_array(x.data(), y.data(), 4, o, small.data(), small.size()); }},
        {"value NULL", TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [&] { return tarnex_calcspline_array(x.data(), 4, y.data(), 0.5, nullptr); }},
        {"one knot", TARNEX_ERROR_LENGTH, TARNEX_REASON_TOO_FEW_VALUES,
         [&] { return tarnex_calcspline_array(x.data(), 1, y.data(), 0.5, o); }},
        {"too many knots", TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [&] { return tarnex_calcspline_array(x.data(), TARNEX_ARRAY_MAX_SPLINE_POINTS + 1, y.data(), 0.5, o); }},
        {"value over the table", TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [&] { return tarnex_calcspline_array(x.data(), 2, y.data(), 0.5, y.data() + 3); }},
        {"t NULL", TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [&] { return tarnex_calcspline_many_array(x.data(), 4, y.data(), nullptr, 3, o); }},
        {"the table NULL", TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [&] { return tarnex_calcspline_many_array(x.data(), 4, nullptr, x.data(), 3, o); }},
        {"values over t", TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [&] { return tarnex_calcspline_many_array(x.data(), 2, y.data(), out.data(), 3, o + 2); }},
        {"too many t", TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [&] { return tarnex_calcspline_many_array(x.data(), 2, y.data(), x.data(), TARNEX_ARRAY_MAX_SERIES + 1, o); }},
    };
    // Some cases aim their output at y, so a write there would leave out intact and show only
    // against these copies.
    const std::vector<double> xBefore = x, yBefore = y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
        char text[128];
        EXPECT_EQ(tarnex_last_reason(text, sizeof text), c.reason);
        EXPECT_NE(std::strlen(text), 0u);
        EXPECT_EQ(std::count(out.begin(), out.end(), 99.0), 12);
        EXPECT_EQ(x, xBefore);
        EXPECT_EQ(y, yBefore);
    }
    // Nothing to evaluate is a result, and the reason says so.
    EXPECT_EQ(tarnex_calcspline_many_array(x.data(), 4, y.data(), nullptr, 0, nullptr), TARNEX_OK);
    // The success has replaced the reason left by the last refusal.
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
    // A single point has no interval, so there is no workspace to ask for.
    EXPECT_EQ(tarnex_cubicsplines_work_bytes(1), 0u);
}

}  // namespace
