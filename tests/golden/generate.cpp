// Writes the golden table: every case below, run through this build of the
// library, with the bits of every result cell. Run once from the x86-64 build
// (GCC, Release) after adding a case:
//
//   build/release/tests/golden/tarnex_golden_generate tests/golden/golden.txt
//
// A case is a row of its export's table: a name, the arguments, nothing else.
// Drawn arrays take an explicit seed, so adding a case changes no other case.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "golden/table.h"
#include "tarnex.h"

namespace {

using golden::Argument;
using golden::Array;
using golden::Case;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();
const double kBigSubnormal = golden::FromBits(0x000FFFFFFFFFFFFFull);
const double kNegativeNaN = golden::FromBits(0xFFF8000000000000ull);
const double kPayloadNaN = golden::FromBits(0x7FF8000000000123ull);

Array Listed(std::uint16_t rows, std::uint16_t columns, std::vector<double> values) {
    Array a;
    a.rows = rows;
    a.columns = columns;
    a.values = std::move(values);
    return a;
}
Array Column(std::vector<double> values) { return Listed(static_cast<std::uint16_t>(values.size()), 1, values); }
Array Row(std::vector<double> values) { return Listed(1, static_cast<std::uint16_t>(values.size()), values); }
Array Drawn(std::uint16_t rows, std::uint16_t columns, const std::string& recipe) {
    Array a;
    a.rows = rows;
    a.columns = columns;
    a.drawn = recipe;
    if (!golden::MakeDrawn(a)) {
        std::fprintf(stderr, "tarnex_golden_generate: unknown draw %s\n", recipe.c_str());
        std::exit(2);
    }
    return a;
}
Array DrawnColumn(std::uint16_t n, const std::string& recipe) { return Drawn(n, 1, recipe); }
std::string Uniform(int seed, double from, double to) {
    char text[96];
    std::snprintf(text, sizeof text, "uniform %d %.17g %.17g", seed, from, to);
    return text;
}
std::string Ascending(int seed, double from, double to) { return "ascending" + Uniform(seed, from, to).substr(7); }
std::string Symmetric(int seed, double from, double to) { return "symmetric" + Uniform(seed, from, to).substr(7); }
std::string Ramp(double from, double step) {
    char text[96];
    std::snprintf(text, sizeof text, "ramp %.17g %.17g", from, step);
    return text;
}

Argument A(const char* name, Array array) {
    Argument a;
    a.name = name;
    a.kind = Argument::kArray;
    a.array = std::move(array);
    return a;
}
Argument I(const char* name, long value) {
    Argument a;
    a.name = name;
    a.kind = Argument::kInteger;
    a.integer = value;
    return a;
}
Argument R(const char* name, double value) {
    Argument a;
    a.name = name;
    a.kind = Argument::kReal;
    a.real = value;
    return a;
}

std::vector<Case> cases;
void Add(const char* exportName, const std::string& name, std::vector<Argument> arguments) {
    Case c;
    c.exportName = exportName;
    c.name = name;
    c.arguments = std::move(arguments);
    cases.push_back(std::move(c));
}
std::string Num(long v) { return std::to_string(v); }

void FrequencyCases() {
    const auto F = [](const std::string& name, Array data, Array bins) {
        Add("FREQUENCY", name, {A("data", std::move(data)), A("bins", std::move(bins))});
    };
    const Array worked = Column({1, 2, 2, 3, 5});
    F("worked example", worked, Column({2, 4}));
    F("bins as a row", worked, Row({2, 10, 20}));
    F("no bins", worked, Listed(0, 1, {}));
    F("bins of no columns", worked, Listed(3, 0, {}));
    F("bins of two columns", worked, Listed(3, 2, {1, 9, 2, 9, 4, 9}));
    F("data of two columns: its row count of values", Listed(3, 2, {1, 2, 3, 4, 5, 6}), Column({2, 4}));
    F("data of no columns", Listed(10, 0, {}), Column({2, 4}));
    F("no data", Listed(0, 1, {}), Column({2, 4}));
    F("values equal to the bounds", DrawnColumn(50, Ramp(0, 1)), DrawnColumn(20, Ramp(0, 2.5)));
    const Array random = DrawnColumn(300, Uniform(1, -10, 10));
    F("random, 5 bounds", random, DrawnColumn(5, Ascending(2, -8, 8)));
    F("random, 40 bounds", random, DrawnColumn(40, Ascending(3, -9, 9)));
    F("random, 40 bounds in a row", random, Drawn(1, 40, Ascending(3, -9, 9)));
    F("random, 40 bounds falling", random, DrawnColumn(40, Uniform(4, -9, 9)));
    F("random, repeated bounds", random, Column({-5, -5, -1, -1, -1, 0, 0, 2, 2, 2, 2, 3, 3, 7, 7, 7, 8}));
    // Both sides of the size from which the sorted copy is taken.
    for (int n : {15, 16})
        for (int m : {15, 16})
            F("random, " + Num(n) + " values, " + Num(m) + " bounds", DrawnColumn(static_cast<std::uint16_t>(n), Uniform(5, -3, 3)),
              DrawnColumn(static_cast<std::uint16_t>(m), Ascending(6, -3, 3)));
    const std::vector<double> special = {kNaN, -kInf, kInf, -0.0, 0.0, kTiny, -kTiny, kBigSubnormal, kMax, -kMax,
                                         kNegativeNaN, kPayloadNaN, 1, -1, 0.5, 1e-300, -1e300, 2, 3, 0.0};
    const std::vector<double> specialBounds = {-kInf, -kMax, -1, -0.0, 0.0, kTiny, kBigSubnormal, 1e-300, 0.5, 1,
                                               1, 2, kMax, kInf, kNaN, 3, 2, -2, 0.0, -0.0};
    F("special values, special bounds", Column(special), Column(specialBounds));
    F("special values, 5 special bounds", Column(special), Column({-0.0, kTiny, 1, kInf, kNaN}));
    F("special values, NaN first bound", Column(special), DrawnColumn(20, Ascending(7, -2, 2)));
    F("NaN bound among 30", random, Column({-9, -8, -7, -6, -5, -4, -3, -2, -1, kNaN, 0, 1, 2, 3, 4,
                                            5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    F("the largest counts: 8191 values, 8190 bounds", DrawnColumn(8191, Uniform(8, -50, 50)),
      DrawnColumn(8190, Ascending(9, -49, 49)));
    F("8191 bounds: a result too large", DrawnColumn(100, Uniform(10, -1, 1)), DrawnColumn(8191, Ascending(11, -1, 1)));
}

void DiagonalizeCases() {
    const auto D = [](const std::string& name, Array matrix) { Add("DIAGONALIZE", name, {A("matrix", std::move(matrix))}); };
    D("[[3, 1], [1, 1]]", Listed(2, 2, {3, 1, 1, 1}));
    D("[[2, 1], [1, 2]]: the 45 degree rotation", Listed(2, 2, {2, 1, 1, 2}));
    D("[[5, -3], [-3, 5]]: the 45 degree rotation, negative", Listed(2, 2, {5, -3, -3, 5}));
    D("equal diagonal 3x3", Listed(3, 3, {1, 2, 0.5, 2, 1, 0.25, 0.5, 0.25, 1}));
    D("[[1, 2], [5, 1]]: the lower triangle unread", Listed(2, 2, {1, 2, 5, 1}));
    D("NaN in the lower triangle, unread", Listed(3, 3, {4, 1, 2, kNaN, 3, 1, kNaN, kNaN, 2}));
    D("diag(1, 3, 2)", Listed(3, 3, {1, 0, 0, 0, 3, 0, 0, 0, 2}));
    D("diag(2, 2, 5)", Listed(3, 3, {2, 0, 0, 0, 2, 0, 0, 0, 5}));
    D("zero 3x3", Listed(3, 3, std::vector<double>(9, 0.0)));
    D("negative zeros", Listed(2, 2, {-0.0, -0.0, -0.0, -0.0}));
    D("ones 4x4", Listed(4, 4, std::vector<double>(16, 1.0)));
    D("[7]", Listed(1, 1, {7}));
    D("[NaN]", Listed(1, 1, {kNaN}));
    D("0x0", Listed(0, 0, {}));
    D("2x3: not square", Listed(2, 3, {1, 2, 3, 4, 5, 6}));
    D("NaN off the diagonal: the sweep bound", Listed(2, 2, {1, kNaN, kNaN, 1}));
    D("NaN on the diagonal, 3x3", Listed(3, 3, {kNaN, 1, 2, 1, 3, 1, 2, 1, 2}));
    D("infinity off the diagonal", Listed(2, 2, {1, kInf, kInf, 2}));
    D("infinity on the diagonal", Listed(3, 3, {kInf, 1, 1, 1, 2, 1, 1, 1, 3}));
    D("huge entries", Listed(3, 3, {1e300, 1e300, -1e300, 1e300, 1e-300, 1e308, -1e300, 1e308, kMax}));
    D("subnormal off the diagonal", Listed(3, 3, {1, kTiny, kBigSubnormal, kTiny, 2, -kTiny, kBigSubnormal, -kTiny, 3}));
    D("tiny matrix", Listed(2, 2, {kTiny, kTiny, kTiny, 2 * kTiny}));
    {
        std::vector<double> h(12 * 12);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c) h[r * 12 + c] = 1.0 / (r + c + 1);
        D("Hilbert 12x12", Listed(12, 12, h));
    }
    // The working copy from order 10; each size below that rotates in place.
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 20, 33, 50})
        D("random " + Num(n) + "x" + Num(n), Drawn(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n),
                                                  Symmetric(100 + n, -5, 5)));
    D("random 10x10 of wide range", Drawn(10, 10, Symmetric(200, -1e6, 1e6)));
    D("random 90x90, the largest", Drawn(90, 90, Symmetric(190, -5, 5)));
    D("random 91x91, too large", Drawn(91, 91, Symmetric(191, -5, 5)));
}

// The rotation between equal diagonals exactly orthogonal; every other rotation
// is DIAGONALIZE's, so a matrix that never has one gives DIAGONALIZE's bits.
void AccurateDiagonalizeCases() {
    const auto D = [](const std::string& name, Array matrix) {
        Add("tarnex_diagonalize_accurate", name, {A("matrix", std::move(matrix))});
    };
    D("[[2, 1], [1, 2]]: the 45 degree rotation", Listed(2, 2, {2, 1, 1, 2}));
    D("[[3, 1], [1, 3]]: the 45 degree rotation", Listed(2, 2, {3, 1, 1, 3}));
    D("correlation 4x4: unit diagonal",
      Listed(4, 4, {1, 0.6, 0.3, 0.1, 0.6, 1, 0.5, 0.2, 0.3, 0.5, 1, 0.4, 0.1, 0.2, 0.4, 1}));
    D("[[3, 1], [1, 1]]: no 45 degree rotation, DIAGONALIZE's bits", Listed(2, 2, {3, 1, 1, 1}));
    D("random 12x12", Drawn(12, 12, Symmetric(612, -5, 5)));
    D("2x3: not square", Listed(2, 3, {1, 2, 3, 4, 5, 6}));
    D("random 90x90, the largest", Drawn(90, 90, Symmetric(690, -5, 5)));
    D("random 91x91, too large", Drawn(91, 91, Symmetric(691, -5, 5)));
}

// POLYCURVEFIT's cases, run for either fit.
void PolycurvefitCases(const char* exportName) {
    const auto P = [exportName](const std::string& name, Array x, Array y, long degree) {
        Add(exportName, name, {A("x", std::move(x)), A("y", std::move(y)), I("degree", degree)});
    };
    const Array x = Column({0, 1, 2, 3}), y = Column({1, 3, 3, 5});
    P("line through four points", x, y, 1);
    P("x as a row", Row({0, 1, 2, 3}), y, 1);
    P("y as a row", x, Row({1, 3, 3, 5}), 1);
    P("squares, degree 2", Column({1, 2, 3, 4, 5}), Column({1, 4, 9, 16, 25}), 2);
    P("three points, degree 2: too few", Column({1, 2, 3}), Column({1, 4, 9}), 2);
    P("two points, degree 1: too few", Column({1, 2}), Column({1, 4}), 1);
    P("nearly singular", Column({0, 5e-5, 1e-4, 1.5e-4}), y, 1);
    P("all y equal", x, Column({2, 2, 2, 2}), 1);
    P("all x equal: singular", Column({2, 2, 2, 2}), y, 1);
    P("all x zero, degree 2: no pivot", Column({0, 0, 0, 0, 0}), Column({1, 2, 3, 4, 5}), 2);
    P("degree 0", x, y, 0);
    P("degree -1", x, y, -1);
    P("degree 32767", x, y, 32767);
    P("y of fewer points than x", x, Column({1, 3}), 1);
    P("y of no columns", x, Listed(4, 0, {}), 1);
    P("NaN in y", x, Column({1, kNaN, 3, 5}), 1);
    P("NaN in x", Column({0, 1, kNaN, 3}), y, 1);
    P("infinity in y", x, Column({1, 3, kInf, 5}), 1);
    P("infinity in x", Column({0, 1, kInf, 3}), y, 1);
    P("huge x: powers overflow", Column({1e200, 2e200, 3e200, 4e200}), y, 2);
    P("subnormal x", Column({kTiny, 2 * kTiny, 3 * kTiny, 4 * kTiny}), y, 1);
    P("negative zeros", Column({-0.0, 1, 2, 3}), Column({-0.0, -0.0, -0.0, -0.0}), 1);
    {
        std::vector<double> xs, ys;
        for (int i = 0; i <= 20; ++i) {
            const double t = i;
            xs.push_back(t);
            ys.push_back(1 + t * (1 + t * (1 + t * (1 + t * (1 + t)))));
        }
        P("quintic of 21 points, degree 5", Column(xs), Column(ys), 5);
    }
    const Array rx = DrawnColumn(25, Ascending(300, -3, 3)), ry = DrawnColumn(25, Uniform(301, -20, 20));
    for (long degree : {1, 2, 3, 4, 6, 8, 12, 20, 23, 24})
        P("random 25 points, degree " + Num(degree), rx, ry, degree);
    const Array wx = DrawnColumn(60, Uniform(302, 0, 100)), wy = DrawnColumn(60, Uniform(303, -1e3, 1e3));
    for (long degree : {2, 5, 10})
        P("random unordered 60 points, degree " + Num(degree), wx, wy, degree);
    P("the largest result: 2730 points, degree 1", DrawnColumn(2730, Uniform(304, -1, 1)),
      DrawnColumn(2730, Uniform(305, -1, 1)), 1);
    P("2731 points: a result too large", DrawnColumn(2731, Uniform(306, -1, 1)), DrawnColumn(2731, Uniform(307, -1, 1)), 1);
    P("2047 points, degree 3: the largest design", DrawnColumn(2047, Uniform(308, -2, 2)),
      DrawnColumn(2047, Uniform(309, -5, 5)), 3);
    P("2048 points, degree 3: a design too large", DrawnColumn(2048, Uniform(308, -2, 2)),
      DrawnColumn(2048, Uniform(309, -5, 5)), 3);
}

// What only the accurate fit's scaling and rank test reach: Filip's range of x
// at degree 10, x and y of any magnitude (scaled by powers of two, so the
// powers neither overflow nor underflow), the largest triangle of R.
void AccurateFitCases() {
    const auto P = [](const std::string& name, Array x, Array y, long degree) {
        Add("tarnex_polycurvefit_accurate", name, {A("x", std::move(x)), A("y", std::move(y)), I("degree", degree)});
    };
    const Array fx = DrawnColumn(82, Ascending(320, -9, -3)), fy = DrawnColumn(82, Uniform(321, 0.8, 0.95));
    P("82 points on [-9, -3], degree 10", fx, fy, 10);
    P("82 points on [-9, -3], degree 20", fx, fy, 20);
    const Array x = Column({0, 1, 2, 3}), y = Column({1, 3, 3, 5});
    P("x times 2^-1000", Column({0, 0x1p-1000, 0x1p-999, 0x3p-1000}), y, 1);
    P("huge x and y, degree 3", Column({1e300, -2e300, 3e300, -4e300, 5e300}), Column({1e300, 3e300, -3e300, 5e300, kMax}), 3);
    P("tiny y", x, Column({kTiny, 3 * kTiny, 3 * kTiny, 5 * kTiny}), 1);
    P("x of one large value among small ones", Column({1, 2, 3, 1e200, 4}), Column({1, 2, 3, 4, 5}), 2);
    P("collinear columns at degree 2: rank deficient", Column({-1, 1, -1, 1, -1, 1}), Column({1, 2, 3, 4, 5, 6}), 2);
    P("maximum values", Column({kMax, -kMax, kMax, 0}), Column({kMax, kMax, -kMax, 1}), 1);
    P("91 points, degree 89: the largest triangle", DrawnColumn(91, Uniform(322, -1, 1)),
      DrawnColumn(91, Uniform(323, -1, 1)), 89);
}

void SplineCases() {
    const auto S = [](const std::string& name, Array x, Array y) {
        Add("CUBICSPLINES", name, {A("x", std::move(x)), A("y", std::move(y))});
    };
    const auto C = [](const std::string& name, Array knots, Array table, double t) {
        Add("CALCSPLINE", name, {A("knots", std::move(knots)), A("table", std::move(table)), R("t", t)});
    };
    const Array knots = Column({0, 1, 2});
    S("(0, 0), (1, 1), (2, 0)", knots, Column({0, 1, 0}));
    S("two points", Column({1, 3}), Column({4, -2}));
    S("three points", Column({0, 0.5, 2}), Column({1, -1, 3}));
    S("four points", Column({0, 1, 3, 4}), Column({2, 0, 1, 5}));
    S("a straight line", Column({0, 1, 2, 3, 4}), Column({1, 3, 5, 7, 9}));
    S("a falling line", Column({0, 1, 2, 3, 4}), Column({9, 7, 5, 3, 1}));
    S("zeros", Column({0, 1, 2, 3}), Column({0, 0, 0, 0}));
    S("negative zeros", Column({0, 1, 2, 3}), Column({-0.0, -0.0, -0.0, -0.0}));
    S("one point", Column({1}), Column({1}));
    S("x as a row", Row({0, 1, 2}), Column({0, 1, 0}));
    S("x of no columns", Listed(3, 0, {}), Column({0, 1, 0}));
    S("y of fewer points than x", knots, Column({0, 1}));
    S("y as a row", knots, Row({0, 1, 0}));
    S("a repeated abscissa (infinities and NaNs)", Column({0, 1, 1, 2}), Column({0, 1, 2, 0}));
    S("falling x", Column({4, 3, 1, 0}), Column({1, 2, 0, 3}));
    S("NaN in y", Column({0, 1, 2, 3}), Column({0, kNaN, 1, 2}));
    S("infinity in x", Column({0, 1, kInf}), Column({0, 1, 2}));
    S("subnormal steps", Column({0, kTiny, 2 * kTiny, 3 * kTiny}), Column({0, 1, 0, 1}));
    S("huge values", Column({0, 1e300, 2e300}), Column({1e300, -1e300, 1e300}));
    const Array rx = DrawnColumn(15, Ascending(400, 0, 10)), ry = DrawnColumn(15, Uniform(401, -4, 4));
    S("random, 15 points", rx, ry);
    S("random, 100 points", DrawnColumn(100, Ascending(402, -50, 50)), DrawnColumn(100, Uniform(403, -1, 1)));
    S("the largest: 2047 points", DrawnColumn(2047, Ascending(404, -1000, 1000)), DrawnColumn(2047, Uniform(405, -9, 9)));
    S("2048 points: too many", DrawnColumn(2048, Ascending(406, -1000, 1000)), DrawnColumn(2048, Uniform(407, -9, 9)));

    const Array table = Listed(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    for (double t : {0.5, 1.5, 2.0, 3.0, -1.0, 1.0, 0.0, -0.0, kTiny, 1e300, -kInf, kInf, kNaN}) {
        char name[64];
        std::snprintf(name, sizeof name, "worked table at %.17g", t);
        C(name, knots, table, t);
    }
    // The table of "random, 15 points", as CUBICSPLINES gives it.
    Array randomTable;
    {
        Case c;
        c.exportName = "CUBICSPLINES";
        c.arguments = {A("x", rx), A("y", ry)};
        golden::Outcome o;
        std::string error;
        golden::RunCase(c, o, error);
        randomTable = o.result;
    }
    for (double t : {-1.0, 0.0, 2.5, 5.0, 7.25, 9.999, 10.0, 11.0}) {
        char name[64];
        std::snprintf(name, sizeof name, "random table at %.17g", t);
        C(name, rx, randomTable, t);
    }
    for (int k = 0; k < 15; ++k) C("random table at knot " + Num(k), rx, randomTable, rx.values[k]);
    C("knots of one row", Column({0}), table, 0.5);
    C("table of too few values", knots, Row({0, 1.5, 0, -0.5, 1, 0, -1.5}), 0.5);
    C("table of the wrong shape, enough values", knots, Listed(1, 8, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}), 1.5);
    C("falling knots", Column({2, 1, 0}), table, 0.5);
    C("NaN knot", Column({0, kNaN, 2}), table, 1.5);
    const Array manyKnots = DrawnColumn(2047, Ascending(408, -100, 100)), manyRows = Drawn(2046, 4, Uniform(409, -1, 1));
    for (double t : {-100.0, -37.5, 0.0, 99.9, 150.0})
        C("2047 knots at " + Num(static_cast<long>(t)), manyKnots, manyRows, t);
    C("32768 knots, the most", DrawnColumn(32768, Ramp(0, 1)), Drawn(32767, 4, Ramp(1, 0.125)), 30000.5);
    C("32769 knots: too many", DrawnColumn(32769, Ramp(0, 1)), Drawn(32768, 4, Ramp(1, 0.125)), 30000.5);
}

void SmoothCases() {
    const auto G = [](const std::string& name, Array data, long window, long order) {
        Add("SMOOTHSG", name, {A("data", std::move(data)), I("window", window), I("order", order)});
    };
    const auto W = [](const std::string& name, Array data, Array weights, double divisor) {
        Add("SMOOTHWEIGHTS", name, {A("data", std::move(data)), A("weights", std::move(weights)), R("divisor", divisor)});
    };
    const Array random = DrawnColumn(40, Uniform(500, -3, 3));
    for (long window = 1; window <= 5; ++window)
        for (long order = 0; order <= 2; ++order)
            G("random 40, window " + Num(window) + ", order " + Num(order), random, window, order);
    G("ramp, slope", DrawnColumn(20, Ramp(0, 1)), 3, 1);
    G("squares, curvature", Column({0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 169}), 2, 2);
    G("window 0", random, 0, 0);
    G("window 6", random, 6, 0);
    G("window 65535", random, 65535, 0);
    G("order 3", random, 1, 3);
    G("2x7, window 1", Drawn(2, 7, Ramp(0, 0.5)), 1, 0);
    G("a row of 40", Drawn(1, 40, Uniform(500, -3, 3)), 2, 0);
    G("0x5", Listed(0, 5, {}), 1, 0);
    G("40x0", Listed(40, 0, {}), 1, 0);
    G("special values", Column({1, 2, kNaN, 4, 5, kInf, 7, 8, -kInf, 10, kTiny, kMax, kMax, 14, -0.0, -0.0, -0.0, -0.0,
                                -0.0, -0.0, 3}),
      1, 0);
    // The edges and every remainder of the blocks of windows, for the shortest and longest window.
    for (long window : {1, 5}) {
        const long L = 2 * window + 3;
        for (long extra : {-1L, 0L, 1L, 2L, 3L, 7L, 8L, 9L, 15L, 16L, 17L, 31L, 33L}) {
            const long n = L + extra;
            G("window " + Num(window) + ", " + Num(n) + " values", DrawnColumn(static_cast<std::uint16_t>(n), Uniform(510 + n, -1, 1)),
              window, 0);
        }
    }
    const Array longest = DrawnColumn(8191, Uniform(501, -100, 100));
    G("8191 values, window 5, order 2", longest, 5, 2);
    G("8191 values, window 1, order 0", longest, 1, 0);

    const Array spike = Column({0, 0, 6, 0, 0}), ones = Row({1, 1, 1}), tilt = Column({1, 2, 3});
    W("moving average", random, ones, 3);
    W("(1, 2, 3) / 6 of a spike", spike, tilt, 6);
    W("one weight", random, Column({2.5}), 4);
    W("two weights: even", random, Column({1, 1}), 3);
    W("four weights: even", random, Column({1, 1, 1, 1}), 3);
    W("random seven weights", random, DrawnColumn(7, Uniform(502, -2, 2)), 5.419);
    W("divisor 0 (infinities and NaNs)", spike, tilt, 0);
    W("divisor -0", spike, tilt, -0.0);
    W("divisor NaN", spike, tilt, kNaN);
    W("divisor infinity", spike, tilt, kInf);
    W("divisor subnormal", spike, tilt, kTiny);
    W("divisor -3", random, ones, -3);
    W("inf, -inf, NaN by 1, 1, 1", Column({kInf, -kInf, kNaN}), ones, 1);
    W("inf, -inf, NaN and more by 1, 1, 1", Column({1, kInf, -kInf, kNaN, 2, 3, kNegativeNaN, 4, 5}), ones, 1);
    W("weights of a side of zero", random, Listed(0, 3, {}), 1);
    W("weights 3x3: the first three", random, Listed(3, 3, {1, 2, 1, 9, 9, 9, 9, 9, 9}), 4);
    W("weights as long as the series", DrawnColumn(9, Uniform(503, 0, 1)), DrawnColumn(9, Uniform(504, 0, 1)), 9);
    W("weights longer than the series", DrawnColumn(9, Uniform(503, 0, 1)), DrawnColumn(11, Uniform(504, 0, 1)), 9);
    for (int L : {1, 3, 5, 9, 15, 31})
        W("100 values, " + Num(L) + " weights", DrawnColumn(100, Uniform(505, -10, 10)),
          DrawnColumn(static_cast<std::uint16_t>(L), Uniform(506 + L, -1, 1)), 7);
    for (int n : {3, 4, 5, 10, 11, 18, 19, 20, 35})
        W(Num(n) + " values, 3 weights", DrawnColumn(static_cast<std::uint16_t>(n), Uniform(540 + n, -1, 1)), tilt, 6);
    W("special values by 1, 2, 1", Column({kTiny, kBigSubnormal, kMax, kMax, -kMax, 1e-300, 1e300, -0.0, -0.0, -0.0}),
      Column({1, 2, 1}), 4);
    W("8191 values, 7 weights", longest, DrawnColumn(7, Uniform(507, -1, 1)), 3);
    W("8191 values, 8191 weights", longest, DrawnColumn(8191, Uniform(508, -1, 1)), 8191);
    W("8192 weights: more than a record holds", random, DrawnColumn(8192, Uniform(509, -1, 1)), 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnex_golden_generate TABLE\n");
        return 2;
    }
    golden::InstallRecordingHost();
    FrequencyCases();
    DiagonalizeCases();
    PolycurvefitCases("POLYCURVEFIT");
    SplineCases();
    SmoothCases();
    AccurateDiagonalizeCases();
    PolycurvefitCases("tarnex_polycurvefit_accurate");
    AccurateFitCases();
    for (Case& c : cases) {
        std::string error;
        if (!golden::RunCase(c, c.expected, error)) {
            std::fprintf(stderr, "tarnex_golden_generate: %s %s: %s\n", c.exportName.c_str(), c.name.c_str(), error.c_str());
            return 1;
        }
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "tarnex_golden_generate: cannot write %s\n", argv[1]);
        return 1;
    }
    golden::WriteTable(out,
                       cases,
                       "# The golden table: written by tests/golden/generate.cpp from the x86-64 build, read by\n"
                       "# the golden test of every target. Do not edit by hand: add a case to generate.cpp and\n"
                       "# run the generator (docs/accuracy.md, \"The same bits everywhere\"). The format: tests/golden/table.h.\n");
    std::fclose(out);
    std::fprintf(stderr, "%zu cases written to %s\n", cases.size(), argv[1]);
    return EXITTARNEX() == 0 ? 0 : 1;
}
