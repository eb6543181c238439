// The shared table of cases, built for Linux and for Windows from this one
// source: it runs every export over the same inputs and prints the bits of
// every value it gets back, so that the two builds can be compared line by
// line. A case prints its label, any message box ("box <style> <text>"), then
// "null" or the result's shape and its values as 64-bit patterns in hex.
// DIAGONALIZE's input, which it rotates in place, is printed after it too.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/arrays.h"
#include "tarnex.h"

namespace {

using tarnex::testing::Bits;
using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;
using tarnex::testing::Result;

// A fixed pseudo-random sequence (splitmix64): integer arithmetic, then exact
// scaling, so both builds draw the same doubles.
std::uint64_t randomState = 0x7A12E3;
// Each draw advances the one shared state, with unsigned wrap-around, and mixes a copy of it.
// Adding, dropping or reordering a draw anywhere therefore changes the inputs of all the cases
// after it.
std::uint64_t nextRandom() {
    std::uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// The shift leaves 53 bits, which a double holds exactly, and the factor 2^-53 brings them into
// [0, 1). With lo -5 and hi 5, a fraction of 0.75 gives 2.5.
double uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(nextRandom() >> 11) * 0x1.0p-53); }
std::vector<double> uniforms(int n, double lo, double hi) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(uniform(lo, hi));
    return v;
}
// Takes the same n draws as uniforms and sorts afterwards, so the order of the result has no
// effect on later draws.
std::vector<double> ascending(int n, double lo, double hi) {
    std::vector<double> v = uniforms(n, lo, hi);
    std::sort(v.begin(), v.end());
    return v;
}
// Draws once for each cell on or above the diagonal, row by row, and mirrors it below. That makes
// n(n + 1)/2 draws: 21 for 6x6, 4095 for 90x90.
HostArray symmetric(int n) {
    std::vector<double> v(static_cast<std::size_t>(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = r; c < n; ++c) v[r * n + c] = v[c * n + r] = uniform(-5, 5);
    return HostArray(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), v);
}
std::vector<double> series(int n, const std::function<double(int)>& f) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(f(i));
    return v;
}

// Prints four values to a line whatever the shape: a 3x2 result has six values, so a line of four
// and a line of two. The last value ends its line even when the line is short, and an empty result
// prints its shape alone.
void printValues(const Result& r) {
    std::printf("  %ux%u\n", unsigned{r.rows}, unsigned{r.columns});
    for (std::size_t i = 0; i < r.values.size(); ++i)
        std::printf("%s%016" PRIx64 "%s", i % 4 == 0 ? "  " : " ", Bits(r.values[i]),
                    i % 4 == 3 || i + 1 == r.values.size() ? "\n" : "");
}

// The label is printed before the call, so that a box shown during the call lands beneath it. The
// result is read before the next export runs. The input, when given, is printed even if the call
// returned null, which shows what a refused matrix looks like afterwards.
void run(const std::string& label, const std::function<ValueArray*()>& call, const HostArray* input = nullptr) {
    std::printf("%s\n", label.c_str());
    ValueArray* result = call();
    if (result == nullptr) {
        std::printf("  null\n");
    } else {
        printValues(ReadResult(result));
    }
    if (input != nullptr) {
        std::printf("  input after the call:\n");
        printValues(ReadResult(input->get()));
    }
}

// The boxes go to the output, answered OK; no real box blocks the run on Windows.
std::int16_t printBox(void*, const char* text, const char*, std::uint16_t style) {
    std::printf("  box %04x %s\n", unsigned{style}, text);
    return 1;
}
void noBeep(void*, std::uint16_t) {}

// A copy of a result, as a host keeps it for a later call; 0 x 0 for null.
HostArray keep(const ValueArray* result) {
    // A null table becomes an empty array, so the cases that use it still run and print their
    // lines.
    if (result == nullptr) return HostArray(0, 0, {});
    Result r = ReadResult(result);
    return HostArray(r.rows, r.columns, r.values);
}

void frequencyCases() {
    // With bounds 2 and 4 the data splits into 1, 2, 2 up to 2, then 3 up to 4, then 5 above:
    // counts 3, 1, 1.
    const HostArray data = HostArray::Column({1, 2, 2, 3, 5}), bins = HostArray::Column({2, 4});
    run("FREQUENCY worked example", [&] { return FREQUENCY(data.get(), bins.get()); });
    const HostArray rowBins = HostArray::Row({2, 10, 20});
    run("FREQUENCY bins as a row", [&] { return FREQUENCY(data.get(), rowBins.get()); });
    // One column but no rows, so there is no bound to read.
    const HostArray noRows(0, 1, {});
    run("FREQUENCY no bins", [&] { return FREQUENCY(data.get(), noRows.get()); });
    const HostArray random = HostArray::Column(uniforms(300, -10, 10));
    // Declarators are initialised from left to right, so few draws its 5 values before many draws
    // its 40. Splitting or swapping them must keep that order.
    const HostArray few = HostArray::Column(ascending(5, -8, 8)), many = HostArray::Column(ascending(40, -9, 9));
    run("FREQUENCY random, 5 bounds", [&] { return FREQUENCY(random.get(), few.get()); });
    run("FREQUENCY random, 40 bounds", [&] { return FREQUENCY(random.get(), many.get()); });
}

void diagonalizeCases() {
    // Each matrix is built in a statement of its own, which fixes the order of the random draws.
    // All of them are drawn before the first DIAGONALIZE call.
    std::vector<std::pair<std::string, HostArray>> matrices;
    matrices.emplace_back("DIAGONALIZE [[3, 1], [1, 1]]", HostArray(2, 2, {3, 1, 1, 1}));
    matrices.emplace_back("DIAGONALIZE [[2, 1], [1, 2]]", HostArray(2, 2, {2, 1, 1, 2}));
    matrices.emplace_back("DIAGONALIZE [[1, 2], [5, 1]]", HostArray(2, 2, {1, 2, 5, 1}));
    matrices.emplace_back("DIAGONALIZE diag(1, 3, 2)", HostArray(3, 3, {1, 0, 0, 0, 3, 0, 0, 0, 2}));
    matrices.emplace_back("DIAGONALIZE diag(2, 2, 5)", HostArray(3, 3, {2, 0, 0, 0, 2, 0, 0, 0, 5}));
    matrices.emplace_back("DIAGONALIZE zero 3x3", HostArray(3, 3, std::vector<double>(9, 0.0)));
    matrices.emplace_back("DIAGONALIZE [7]", HostArray(1, 1, {7}));
    matrices.emplace_back("DIAGONALIZE 2x3", HostArray(2, 3, {1, 2, 3, 4, 5, 6}));
    matrices.emplace_back("DIAGONALIZE random 6x6", symmetric(6));
    matrices.emplace_back("DIAGONALIZE random 12x12", symmetric(12));
    matrices.emplace_back("DIAGONALIZE random 90x90, the largest", symmetric(90));
    matrices.emplace_back("DIAGONALIZE random 91x91, too large", symmetric(91));
    for (const auto& [label, matrix] : matrices) run(label, [&] { return DIAGONALIZE(matrix.get()); }, &matrix);
    // These matrices are built afresh, because the calls above have already rotated theirs. The
    // 12x12 one is a new draw, not the matrix DIAGONALIZE was given.
    std::vector<std::pair<std::string, HostArray>> accurate;
    accurate.emplace_back("tarnex_diagonalize_accurate [[2, 1], [1, 2]]", HostArray(2, 2, {2, 1, 1, 2}));
    accurate.emplace_back("tarnex_diagonalize_accurate random 12x12", symmetric(12));
    accurate.emplace_back("tarnex_diagonalize_accurate 2x3", HostArray(2, 3, {1, 2, 3, 4, 5, 6}));
    for (const auto& [label, matrix] : accurate)
        run(label, [&] { return tarnex_diagonalize_accurate(matrix.get()); }, &matrix);
}

void polycurvefitCases() {
    // The least-squares line is y = 1.2 + 1.2x: the means are 1.5 and 3, and the slope is 6 / 5.
    const HostArray x = HostArray::Column({0, 1, 2, 3}), y = HostArray::Column({1, 3, 3, 5});
    const HostArray xRow = HostArray::Row({0, 1, 2, 3});
    run("POLYCURVEFIT line through four points", [&] { return POLYCURVEFIT(x.get(), y.get(), 1); });
    run("POLYCURVEFIT x as a row", [&] { return POLYCURVEFIT(xRow.get(), y.get(), 1); });
    const HostArray five = HostArray::Column({1, 2, 3, 4, 5}), squares = HostArray::Column({1, 4, 9, 16, 25});
    run("POLYCURVEFIT squares, degree 2", [&] { return POLYCURVEFIT(five.get(), squares.get(), 2); });
    const HostArray three = HostArray::Column({1, 2, 3});
    run("POLYCURVEFIT three points, degree 2", [&] { return POLYCURVEFIT(three.get(), squares.get(), 2); });
    // The abscissas are 5e-5 times 0, 1, 2, 3. Their squared deviations from the mean add up to 5
    // * (5e-5)^2 = 1.25e-8, so the 2x2 matrix of a least-squares line has the determinant 4 *
    // 1.25e-8 = 5e-8.
    const HostArray tiny = HostArray::Column({0, 5e-5, 1e-4, 1.5e-4});
    run("POLYCURVEFIT nearly singular", [&] { return POLYCURVEFIT(tiny.get(), y.get(), 1); });
    // With all y at 2 the total variation about the mean is 0, so a ratio of explained to total
    // variation has a zero divisor.
    const HostArray flat = HostArray::Column({2, 2, 2, 2});
    run("POLYCURVEFIT all y equal", [&] { return POLYCURVEFIT(x.get(), flat.get(), 1); });
    run("POLYCURVEFIT degree 0", [&] { return POLYCURVEFIT(x.get(), y.get(), 0); });
    run("POLYCURVEFIT degree -1", [&] { return POLYCURVEFIT(x.get(), y.get(), -1); });
    // rx is drawn and sorted before ry is drawn. The three fits below share these points, so only
    // the degree differs between them.
    const HostArray rx = HostArray::Column(ascending(25, -3, 3)), ry = HostArray::Column(uniforms(25, -20, 20));
    run("POLYCURVEFIT random, degree 3", [&] { return POLYCURVEFIT(rx.get(), ry.get(), 3); });
    run("POLYCURVEFIT random, degree 6", [&] { return POLYCURVEFIT(rx.get(), ry.get(), 6); });
    // Ill-conditioned: any change in the order of operations shows in the last bits.
    run("POLYCURVEFIT random, degree 12", [&] { return POLYCURVEFIT(rx.get(), ry.get(), 12); });
}

void splineCases() {
    const HostArray knots = HostArray::Column({0, 1, 2}), heights = HostArray::Column({0, 1, 0});
    run("CUBICSPLINES (0, 0), (1, 1), (2, 0)", [&] { return CUBICSPLINES(knots.get(), heights.get()); });
    // A row holds the coefficients of one interval, constant term first, in powers of the distance
    // from its left knot. At 0.5 the first row gives 1.5 * 0.5 - 0.5 * 0.125 = 0.6875.
    const HostArray table(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    // Covers the inside of both intervals, the last knot, a point beyond each end, and the inner
    // knot, where the two rows meet at height 1.
    for (double t : {0.5, 1.5, 2.0, 3.0, -1.0, 1.0})
        run("CALCSPLINE worked table at " + std::to_string(t), [&] { return CALCSPLINE(knots.get(), table.get(), &t); });

    // Two points leave a single interval with no inner knot; the line between them has slope -3.
    const HostArray two = HostArray::Column({1, 3}), twoY = HostArray::Column({4, -2});
    run("CUBICSPLINES two points", [&] { return CUBICSPLINES(two.get(), twoY.get()); });
    // These heights are 2x + 1, so the second derivative is 0 at every knot.
    const HostArray line = HostArray::Column({0, 1, 2, 3, 4}), lineY = HostArray::Column({1, 3, 5, 7, 9});
    run("CUBICSPLINES a straight line", [&] { return CUBICSPLINES(line.get(), lineY.get()); });
    const HostArray one = HostArray::Column({1});
    run("CUBICSPLINES one point", [&] { return CUBICSPLINES(one.get(), one.get()); });
    // The middle interval has width 1 - 1 = 0 while its height rises from 1 to 2, so a slope over
    // it divides by zero.
    const HostArray repeated = HostArray::Column({0, 1, 1, 2}), repeatedY = HostArray::Column({0, 1, 2, 0});
    run("CUBICSPLINES a repeated abscissa (infinities and NaNs)",
        [&] { return CUBICSPLINES(repeated.get(), repeatedY.get()); });
    // CALCSPLINE takes its abscissa by address, hence the variable. NaN compares false with every
    // knot, so no ordering test can place it in an interval.
    const double nan = std::nan("");
    run("CALCSPLINE worked table at NaN", [&] { return CALCSPLINE(knots.get(), table.get(), &nan); });

    const HostArray rx = HostArray::Column(ascending(15, 0, 10)), ry = HostArray::Column(uniforms(15, -4, 4));
    run("CUBICSPLINES random, 15 points", [&] { return CUBICSPLINES(rx.get(), ry.get()); });
    // This call bypasses run, so it prints no label or values of its own; the case just above has
    // printed the same table.
    const HostArray randomTable = keep(CUBICSPLINES(rx.get(), ry.get()));
    // The range reaches 1 past each end of the interval the knots are drawn from. All six cases
    // share one label, so they are told apart by their order in the output.
    for (double t : uniforms(6, -1, 11))
        run("CALCSPLINE random table", [&] { return CALCSPLINE(rx.get(), randomTable.get(), &t); });
}

void smoothCases() {
    const HostArray random = HostArray::Column(uniforms(40, -3, 3));
    // Five windows by three orders over the same 40 values make 15 cases.
    for (std::uint16_t window = 1; window <= 5; ++window)
        for (std::uint16_t order = 0; order <= 2; ++order)
            run("SMOOTHSG random, window " + std::to_string(window) + ", order " + std::to_string(order),
                [&] { return SMOOTHSG(random.get(), window, order); });
    // A ramp has slope 1 throughout, and the squares have a second derivative of 2 throughout.
    const HostArray ramp = HostArray::Column(series(20, [](int i) { return i; }));
    const HostArray squares = HostArray::Column(series(20, [](int i) { return double(i) * i; }));
    run("SMOOTHSG ramp, slope", [&] { return SMOOTHSG(ramp.get(), 3, 1); });
    run("SMOOTHSG squares, curvature", [&] { return SMOOTHSG(squares.get(), 2, 2); });
    // This case and the next two step just outside the windows 1 to 5 and orders 0 to 2 used
    // above.
    run("SMOOTHSG window 0", [&] { return SMOOTHSG(ramp.get(), 0, 0); });
    run("SMOOTHSG window 6", [&] { return SMOOTHSG(ramp.get(), 6, 0); });
    run("SMOOTHSG order 3", [&] { return SMOOTHSG(ramp.get(), 1, 3); });
    // Two rows of seven, 0 to 3 and 3.5 to 6.5, so the input is neither a single row nor a single
    // column.
    const HostArray wide(2, 7, series(14, [](int i) { return i * 0.5; }));
    run("SMOOTHSG 2x7, window 1", [&] { return SMOOTHSG(wide.get(), 1, 0); });
    const HostArray longest = HostArray::Column(uniforms(8191, -100, 100));
    run("SMOOTHSG 8191 values, window 5, order 2", [&] { return SMOOTHSG(longest.get(), 5, 2); });

    // Weighted by (1, 2, 3) / 6, the spike shows the direction of the weights: the value before it
    // becomes 3 * 6 / 6 = 3, its own place 2, and the one after it 1.
    const HostArray spike = HostArray::Column({0, 0, 6, 0, 0});
    const HostArray ones = HostArray::Row({1, 1, 1}), tilt = HostArray::Column({1, 2, 3});
    // A single weight has no neighbours to reach for, and a pair has no middle weight.
    const HostArray single = HostArray::Column({2.5}), pair = HostArray::Column({1, 1});
    const double three = 3, six = 6, four = 4;
    run("SMOOTHWEIGHTS moving average", [&] { return SMOOTHWEIGHTS(random.get(), ones.get(), &three); });
    run("SMOOTHWEIGHTS (1, 2, 3) / 6 of a spike", [&] { return SMOOTHWEIGHTS(spike.get(), tilt.get(), &six); });
    run("SMOOTHWEIGHTS one weight", [&] { return SMOOTHWEIGHTS(random.get(), single.get(), &four); });
    run("SMOOTHWEIGHTS two weights", [&] { return SMOOTHWEIGHTS(random.get(), pair.get(), &three); });
    const HostArray seven = HostArray::Column(uniforms(7, -2, 2));
    // Drawn after the seven weights; the order of these two statements is part of the random
    // sequence.
    const double divisor = uniform(1, 9);
    run("SMOOTHWEIGHTS random seven weights", [&] { return SMOOTHWEIGHTS(random.get(), seven.get(), &divisor); });
    const double zero = 0;
    run("SMOOTHWEIGHTS divisor 0 (infinities and NaNs)", [&] { return SMOOTHWEIGHTS(spike.get(), tilt.get(), &zero); });
}

}  // namespace

int main() {
    // Value-initialised, so any member not set below is zero. It lives in main and so lasts for
    // the whole run.
    TarnexHost host{};
    host.message_beep = noBeep;
    host.message_box = printBox;
    tarnex_set_host(&host);
    // The order of these calls is fixed by the shared random state: moving one changes the inputs
    // of the others.
    frequencyCases();
    diagonalizeCases();
    polycurvefitCases();
    splineCases();
    smoothCases();
    // Comes last, once every result has been read and printed.
    std::printf("EXITTARNEX %d\n", int{EXITTARNEX()});
    return 0;
}
