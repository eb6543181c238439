// The C++ interface: each wrapper gives the C function's bits, refusals throw
// tarnex::error with the C status and sentence, degenerate results come back
// with their status, and any contiguous container goes in.
#include "tarnex.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/arrays.h"

using tarnex::testing::Bits;
using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;
using tarnex::testing::RoundedSeries;

namespace {

// Makes unevenly spaced knots that strictly increase, as a spline needs: each step is at least
// 0.05 and at most 0.95. The step is added before the value is stored, so the first knot is -3 +
// 0.05 = -2.95 and the second about -2.03.
std::vector<double> Knots(std::size_t n) {
    std::vector<double> x(n);
    double at = -3.0;
    for (std::size_t i = 0; i < n; ++i) x[i] = at += 0.05 + 0.9 * std::fabs(std::sin(1.3 * static_cast<double>(i)));
    return x;
}

// Compares bit patterns because == would call a NaN different from itself and 0.0 the same as
// -0.0. The sizes are asserted first, which keeps the indexing in range. A failed assertion leaves
// only this helper, at the first difference; the calling test goes on.
void ExpectSameBits(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(Bits(expected[i]), Bits(actual[i])) << what << " at " << i;
}

// Gives the reason the library last recorded. Read it before the next library call, which may
// replace it.
std::string CReason() {
    char text[512];
    tarnex_last_reason(text, sizeof text);
    return text;
}

constexpr std::size_t kLong = 20000;  // past the record's 8191

// Each block calls the C function into a buffer sized by the caller, then the wrapper on the same
// input, and compares the bits. The C calls pass a null workspace of size 0 where they take one,
// which must be accepted.
TEST(CppInterface, EachWrapperGivesTheCFunctionsBits) {
    const std::vector<double> data = RoundedSeries(kLong);
    // Seven weights, because an even number would give only the all-zero degenerate result and the
    // comparison would show little.
    const std::vector<double> weights = {1, -2, 3.5, 7, 3.5, -2, 1};
    const std::vector<double> bounds = {-100, -3.3, 0, 12.5, 80};
    const std::vector<double> x = Knots(3000), y = RoundedSeries(3000, 0.4);

    // Shared by both smoothing functions: each overwrites all kLong cells, so nothing of the first
    // result is left when the second is compared.
    std::vector<double> c(kLong);
    ASSERT_EQ(tarnex_smoothsg_array(data.data(), kLong, 4, 1, c.data()), TARNEX_OK);
    ExpectSameBits(c, tarnex::smoothsg(data, 4, 1), "smoothsg");

    ASSERT_EQ(tarnex_smoothweights_array(data.data(), kLong, weights.data(), weights.size(), 9.7, c.data()),
              TARNEX_OK);
    ExpectSameBits(c, tarnex::smoothweights(data, weights, 9.7), "smoothweights");

    // One more count than bounds, the last for values above the highest bound: 5 bounds give 6
    // counts.
    std::vector<double> counts(bounds.size() + 1);
    ASSERT_EQ(tarnex_frequency_array(data.data(), kLong, bounds.data(), bounds.size(), counts.data(), nullptr, 0),
              TARNEX_OK);
    ExpectSameBits(counts, tarnex::frequency(data, bounds), "frequency");

    // Four coefficients for each interval between neighbouring knots: 3000 knots have 2999
    // intervals, so 11996 cells. The spline evaluations below use this same table.
    std::vector<double> table(4 * (x.size() - 1));
    ASSERT_EQ(tarnex_cubicsplines_array(x.data(), y.data(), x.size(), table.data(), nullptr, 0), TARNEX_OK);
    ExpectSameBits(table, tarnex::cubicsplines(x, y), "cubicsplines");

    // Covers a point before the first knot, one inside an interval, the last knot itself, one far
    // beyond it, and NaN. The wrapper must pass all of these through as the C function treats
    // them, without refusing or clamping.
    const std::vector<double> t = {x[0] - 1, x[17] + 0.01, x[2999], 1e9, std::nan("")};
    std::vector<double> values(t.size());
    ASSERT_EQ(tarnex_calcspline_many_array(x.data(), x.size(), table.data(), t.data(), t.size(), values.data()),
              TARNEX_OK);
    ExpectSameBits(values, tarnex::calcspline(x, table, t), "calcspline at many t");
    // The overload for a single t goes through a different C function, so it is checked apart from
    // the many-t form.
    double one = 0;
    ASSERT_EQ(tarnex_calcspline_array(x.data(), x.size(), table.data(), t[1], &one), TARNEX_OK);
    EXPECT_EQ(Bits(one), Bits(tarnex::calcspline(x, table, t[1])));

    const int degree = 3;
    // A polynomial of degree 3 has four coefficients, each with its standard error; the fitted
    // values and residuals have one cell per point.
    std::vector<double> co(degree + 1), se(degree + 1), stats(TARNEX_ARRAY_FIT_STATISTICS), fitted(x.size()),
        residuals(x.size());
    ASSERT_EQ(tarnex_polycurvefit_array(x.data(), y.data(), x.size(), degree, co.data(), se.data(), stats.data(),
                                        fitted.data(), residuals.data(), nullptr, 0),
              TARNEX_OK);
    const tarnex::fit f = tarnex::polycurvefit(x, y, degree);
    ExpectSameBits(co, f.coefficients, "coefficients");
    ExpectSameBits(se, f.errors, "errors");
    ExpectSameBits(fitted, f.fitted, "fitted");
    ExpectSameBits(residuals, f.residuals, "residuals");
    // The list follows the order of the C function's statistics array, with the singular flag
    // turned back into 1 or 0. Sizes are compared too, so a statistic added to the array fails
    // here until the list has it.
    ExpectSameBits(stats, {f.std_error, f.r_squared, f.correlation, f.singular ? 1.0 : 0.0}, "statistics");
}

// The eigen-solver against the record exports (the array form's layout: the result's first n
// rows are the vectors, its last the values; the input record is left rotated).
TEST(CppInterface, DiagonalizeGivesTheRecordBits) {
    // From the empty matrix to 90, the largest order the record form takes.
    for (std::size_t n : {0u, 1u, 4u, 12u, 90u}) {
        std::vector<double> m = RoundedSeries(n * n);
        // Copies the upper triangle onto the lower, because the solver is meant for symmetric
        // matrices: for n = 4, cell 4 (row 1, column 0) takes the value of cell 1 (row 0, column
        // 1).
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t k = 0; k < r; ++k) m[r * n + k] = m[k * n + r];
        for (bool accurate : {false, true}) {
            const std::string what = (accurate ? "accurate n = " : "n = ") + std::to_string(n);
            // Built anew for each solver, since the export rotates its record in place and the
            // second solver would otherwise start from the first one's leftovers.
            const HostArray record(static_cast<uint16_t>(n), static_cast<uint16_t>(n), m);
            const ValueArray* r = accurate ? tarnex_diagonalize_accurate(record.get()) : DIAGONALIZE(record.get());
            ASSERT_NE(r, nullptr) << what;
            const std::vector<double> cells = ReadResult(r).values;
            // Kept to show afterwards that the wrapper, unlike the export, does not touch the
            // caller's matrix.
            const std::vector<double> input = m;
            std::vector<double> vectors(n * n), values(n), rotated(n * n);
            if (accurate)
                tarnex::diagonalize_accurate(m, n, vectors, values, rotated);
            else
                tarnex::diagonalize(m, n, vectors, values, rotated);
            // The result holds n * n vector cells followed by n values: for n = 4, cells 0 to 15
            // and then 16 to 19.
            ExpectSameBits(std::vector<double>(cells.begin(), cells.begin() + n * n), vectors, what + " vectors");
            ExpectSameBits(std::vector<double>(cells.begin() + n * n, cells.end()), values, what + " values");
            // Reads the input record after the export has run, when it holds the rotated matrix
            // that the wrapper returns in a separate buffer.
            ExpectSameBits(ReadResult(record.get()).values, rotated, what + " rotated");
            ExpectSameBits(input, m, what + " input left as it was");
            const tarnex::eigen e = accurate ? tarnex::diagonalize_accurate(m, n) : tarnex::diagonalize(m, n);
            ExpectSameBits(values, e.values, what + " eigen values");
            ExpectSameBits(vectors, e.vectors, what + " eigen vectors");
            if (n > 1) {
                // The first argument picks the eigenvector and the second its component: vectors
                // are columns of a row-major matrix, so component 0 of vector 1 is cell 1. Orders
                // 0 and 1 have no such cell, hence the condition.
                EXPECT_EQ(Bits(e.vector(1, 0)), Bits(vectors[1])) << what;
            }
        }
    }
    EXPECT_EQ(EXITTARNEX(), 0);
}

// Past the record's order of 90: the C array functions' bits, with a workspace
// one byte in or without one.
TEST(CppInterface, DiagonalizePastTheRecordGivesTheArrayFunctionsBits) {
    constexpr std::size_t n = 120;
    std::vector<double> m = RoundedSeries(n * n, 0.8);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t k = 0; k < r; ++k) m[r * n + k] = m[k * n + r];
    // The extra byte leaves the full required size after the buffer is shifted by one, so the
    // calls below test a misaligned workspace and not one that is too small.
    std::vector<std::byte> work(tarnex_diagonalize_work_bytes(n) + 1);
    for (bool accurate : {false, true}) {
        const std::string what = accurate ? "accurate" : "fast";
        // Both solvers have the same signature, so one pointer serves for the C side; the wrappers
        // are overloaded and are therefore called by name.
        const auto solve = accurate ? tarnex_diagonalize_accurate_array : tarnex_diagonalize_array;
        std::vector<double> vectors(n * n), values(n), rotated(n * n);
        ASSERT_EQ(solve(m.data(), n, vectors.data(), values.data(), rotated.data(), nullptr, 0), TARNEX_OK) << what;
        const tarnex::eigen e = accurate ? tarnex::diagonalize_accurate(m, n) : tarnex::diagonalize(m, n);
        ExpectSameBits(vectors, e.vectors, what + " vectors");
        ExpectSameBits(values, e.values, what + " values");
        std::vector<double> v2(n * n), l2(n), r2(n * n);
        const std::span<std::byte> shifted = std::span(work).subspan(1);
        if (accurate)
            tarnex::diagonalize_accurate(m, n, v2, l2, r2, shifted);
        else
            tarnex::diagonalize(m, n, v2, l2, r2, shifted);
        ExpectSameBits(vectors, v2, what + " vectors with a workspace");
        ExpectSameBits(values, l2, what + " values with a workspace");
        // The rotated matrix is compared only here, because the eigen struct used above is checked
        // for vectors and values alone.
        ExpectSameBits(rotated, r2, what + " rotated with a workspace");
    }
}

// One call that must throw, with the status it must carry. The call is wrapped in a function so
// that it runs inside the loop's try block and not while the table is built.
struct Refusal {
    const char* name;
    std::function<void()> call;
    tarnex_status code;
    bool from_c;  // the sentence is the C function's reason
};

TEST(CppInterface, RefusalsThrowTheStatusAndSentence) {
    const std::vector<double> data = RoundedSeries(50), x = Knots(6), y = RoundedSeries(6), table(4 * 5, 1.0);
    // The value-initialised zeros in small matter: the check after the loop relies on them to show
    // that refused calls wrote nothing there.
    std::vector<double> out(50), small(3);
    std::vector<std::byte> tiny(1);
    // The lambdas capture by reference, so the vectors above must outlive the loop. Where a buffer
    // is to be too short, the sizes follow from the 6 knots: as bounds they need 7 counts, and as
    // knots 5 intervals with 20 coefficients, against the 3 cells of small.
    const Refusal cases[] = {
        {"window 6", [&] { (void)tarnex::smoothsg(data, 6, 0); }, TARNEX_ERROR_RANGE, true},
        {"order 3", [&] { tarnex::smoothsg(data, 1, 3, out); }, TARNEX_ERROR_RANGE, true},
        {"no bound", [&] { (void)tarnex::frequency(data, {}); }, TARNEX_ERROR_LENGTH, true},
        {"one point", [&] { (void)tarnex::cubicsplines(std::span(x).first(1), std::span(y).first(1)); },
         TARNEX_ERROR_LENGTH, true},
        {"one knot", [&] { (void)tarnex::calcspline(std::span(x).first(1), table, 0.5); }, TARNEX_ERROR_LENGTH, true},
        {"degree 0", [&] { (void)tarnex::polycurvefit(x, y, 0); }, TARNEX_ERROR_RANGE, true},
        {"degree above the largest", [&] { (void)tarnex::polycurvefit(RoundedSeries(3000), RoundedSeries(3000), 2000); },
         TARNEX_ERROR_TOO_LARGE, true},
        {"frequency workspace", [&] { tarnex::frequency(data, x, out, tiny); }, TARNEX_ERROR_WORKSPACE, true},
        {"spline workspace", [&] { tarnex::cubicsplines(x, y, out, tiny); }, TARNEX_ERROR_WORKSPACE, true},
        {"result overlapping data", [&] { tarnex::smoothsg(out, 1, 0, out); }, TARNEX_ERROR_OVERLAP, true},
        // Checked before the C call, which takes one length for both or trusts the buffers.
        {"x and y of two lengths", [&] { (void)tarnex::cubicsplines(x, data); }, TARNEX_ERROR_LENGTH, false},
        {"result too short", [&] { tarnex::smoothsg(data, 1, 0, small); }, TARNEX_ERROR_LENGTH, false},
        {"counts too short", [&] { tarnex::frequency(data, x, small); }, TARNEX_ERROR_LENGTH, false},
        {"table too short", [&] { (void)tarnex::calcspline(x, small, 0.5); }, TARNEX_ERROR_LENGTH, false},
        {"fitted too short", [&] { tarnex::polycurvefit(x, y, 2, {.fitted = small}); }, TARNEX_ERROR_LENGTH, false},
        {"matrix not n x n", [&] { (void)tarnex::diagonalize(x, 2); }, TARNEX_ERROR_LENGTH, false},
        {"order above the eigen-solver's",
         [&] {
             // The matrix really has n * n cells, so the wrapper's own size check lets it through
             // and the refusal comes from the C function's limit on the order.
             constexpr std::size_t n = TARNEX_ARRAY_MAX_ORDER + 1;
             (void)tarnex::diagonalize(std::vector<double>(n * n), n);
         },
         TARNEX_ERROR_TOO_LARGE, true},
        {"eigen workspace", [&] { tarnex::diagonalize(std::span(table).first(4), 2, out, small, {}, tiny); },
         TARNEX_ERROR_WORKSPACE,
         true},
    };
    for (const Refusal& c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally, which is itself the failure.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const tarnex::error& e) {
            EXPECT_EQ(e.code(), c.code) << c.name;
            EXPECT_NE(std::string(e.what()), "") << c.name;
            // For a refusal made before the C call, the library's last reason would belong to some
            // earlier call, so the sentence is only checked for not being empty.
            if (c.from_c) {
                // The reason is read before the next case runs and can overwrite it. CReason
                // returns a std::string, so the texts are compared and not the pointers.
                EXPECT_EQ(e.what(), CReason()) << c.name;
            }
        }
    }
    // Nothing written by a refused call.
    EXPECT_EQ(small, std::vector<double>(3, 0.0));
}

// Degenerate input does not throw: the result has its normal size, filled with zeros, and the
// cause is in the status, if the caller passed one.
TEST(CppInterface, DegenerateResultsComeBackWithTheirStatus) {
    // Four values are one short of the 5-point window that window 1 selects.
    const std::vector<double> four = RoundedSeries(4), x = Knots(3), y = RoundedSeries(3);
    const std::vector<double> even = {1, 2}, none;
    tarnex::status s;

    EXPECT_EQ(tarnex::smoothsg(four, 1, 0, s), std::vector<double>(4, 0.0));
    EXPECT_TRUE(s.degenerate());
    EXPECT_NE(s.reason, "");
    EXPECT_EQ(tarnex::smoothsg(four, 1), std::vector<double>(4, 0.0));  // no throw without the status

    for (const std::vector<double>* w : {&even, &none}) {
        // Cleared so that the status of the previous call cannot pass for this one's.
        s = {};
        // An even number of weights and no weights at all must end alike: nine zeros for nine
        // values, not an empty vector.
        EXPECT_EQ(tarnex::smoothweights(RoundedSeries(9), *w, 1.0, s), std::vector<double>(9, 0.0));
        EXPECT_EQ(s.code, TARNEX_DEGENERATE);
        EXPECT_NE(s.reason, "");
    }

    const tarnex::fit f = tarnex::polycurvefit(x, y, 2, s);  // 3 points fit no parabola
    // Degree 2 needs at least 4 points. The fit still comes back complete, with its three
    // coefficients at 0 and the singular flag set.
    EXPECT_TRUE(s.degenerate());
    EXPECT_TRUE(f.singular);
    EXPECT_EQ(f.coefficients, std::vector<double>(3, 0.0));
    EXPECT_EQ(f.r_squared, 0.0);

    // A result is OK with no reason, also after a degenerate call on the thread.
    (void)tarnex::smoothsg(RoundedSeries(20), 1, 0, s);
    EXPECT_EQ(s.code, TARNEX_OK);
    EXPECT_EQ(s.reason, "");
}

TEST(CppInterface, AnyContiguousContainerAndTheCallersBuffers) {
    const std::vector<double> v = {1, 2, 2, 3, 5, 8, 13, 21, 34, 55};
    std::array<double, 10> a{};
    double c[10];
    // Fills the std::array and the C array with the vector's values, so any difference in the
    // results comes from the kind of container.
    for (std::size_t i = 0; i < v.size(); ++i) a[i] = c[i] = v[i];
    const std::vector<double> expected = tarnex::smoothsg(v, 1);
    ExpectSameBits(expected, tarnex::smoothsg(a, 1), "std::array");
    ExpectSameBits(expected, tarnex::smoothsg(c, 1), "C array");

    // Into a buffer longer than the result: only the result's cells are written.
    std::vector<double> buffer(12, -1.0);
    EXPECT_EQ(tarnex::smoothsg(c, 1, 0, buffer).code, TARNEX_OK);
    ExpectSameBits(expected, std::vector<double>(buffer.begin(), buffer.begin() + 10), "buffer");
    // The two cells past the ten results keep their -1; writing by the buffer's length instead of
    // the data's would overwrite them.
    EXPECT_EQ(buffer[10], -1.0);

    // With a workspace of the size the C function gives.
    const std::vector<double> bounds = {2, 4, 20};
    std::vector<std::byte> work(tarnex_frequency_work_bytes(v.size(), bounds.size()));
    std::array<double, 4> counts{};
    tarnex::frequency(v, bounds, counts, work);
    // A value equal to a bound counts under that bound: 1, 2, 2 are up to 2; 3 is up to 4; 5, 8,
    // 13 are up to 20; and 21, 34, 55 lie above, giving 3, 1, 3, 3.
    EXPECT_EQ(counts, (std::array<double, 4>{3, 1, 3, 3}));

    const std::vector<double> x = Knots(40), y = RoundedSeries(40);
    std::vector<std::byte> spline_work(tarnex_cubicsplines_work_bytes(x.size()));
    // 40 knots enclose 39 intervals of four coefficients each.
    std::vector<double> table(4 * 39);
    tarnex::cubicsplines(x, y, table, spline_work);
    ExpectSameBits(tarnex::cubicsplines(x, y), table, "spline with a workspace");

    // Only the fit's outputs asked for are written.
    std::vector<std::byte> fit_work(tarnex_polycurvefit_work_bytes(x.size(), 2));
    double coefficients[3], statistics[TARNEX_ARRAY_FIT_STATISTICS];
    // The outputs not named stay empty and are skipped, so the caller needs buffers just for what
    // it wants: three coefficients for degree 2, and the statistics.
    tarnex::polycurvefit(x, y, 2, {.coefficients = coefficients, .statistics = statistics}, fit_work);
    const tarnex::fit f = tarnex::polycurvefit(x, y, 2);
    ExpectSameBits(f.coefficients, {coefficients[0], coefficients[1], coefficients[2]}, "coefficients alone");
    // The C array is indexed by the library's constant, which ties the struct's field to the right
    // cell.
    EXPECT_EQ(Bits(f.r_squared), Bits(statistics[TARNEX_ARRAY_FIT_R_SQUARED]));
}

}  // namespace
