/*
 * Describes calls to the exports as values that can be run repeatedly and compared bit by bit.
 * Each builder stores a label, the array inputs and a function that passes them on, with scalar
 * arguments captured inside it. RunCall gives every run its own records and copies out the result
 * and the inputs as the call left them, and SameBits compares two such outcomes. CallsOf derives a
 * whole set of calls from one seed, so the same seed gives the same inputs again.
 */
#include "calls.h"

#include <cmath>
#include <memory>

namespace tarnex::testing {

// The inputs in call are only read. An export that writes into its argument changes the record
// made here, so the same call can be run again from the same start.
Outcome RunCall(const ExportCall& call) {
    std::vector<HostArray> records;
    std::vector<ValueArray*> pointers;
    for (const Input& in : call.inputs) records.emplace_back(in.rows, in.columns, in.values);
    // A second loop, because adding to records may move the elements already there. Pointers are
    // collected once the vector has stopped growing.
    for (const HostArray& r : records) pointers.push_back(r.get());
    const ValueArray* result = call.invoke(pointers);
    Outcome out;
    out.null = result == nullptr;
    if (result != nullptr) out.result = ReadResult(result);
    // Reads the records after the call, so a change the export made to an input becomes part of
    // the outcome.
    for (std::size_t k = 0; k < records.size(); ++k) {
        std::vector<double> after(call.inputs[k].values.size());
        for (std::size_t i = 0; i < after.size(); ++i) after[i] = records[k].at(i);
        out.inputsAfter.push_back(std::move(after));
    }
    return out;
}

// Compares patterns, not numbers: a NaN equals a NaN with the same bits, and 0.0 differs from
// -0.0, the reverse of what == says.
bool SameBits(const Result& a, const Result& b) {
    if (a.rows != b.rows || a.columns != b.columns || a.values.size() != b.values.size()) return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (Bits(a.values[i]) != Bits(b.values[i])) return false;
    return true;
}

// Two outcomes with equal results still differ if the calls left different values in any input.
bool SameBits(const Outcome& a, const Outcome& b) {
    if (a.null != b.null || !SameBits(a.result, b.result) || a.inputsAfter.size() != b.inputsAfter.size()) return false;
    for (std::size_t k = 0; k < a.inputsAfter.size(); ++k) {
        if (a.inputsAfter[k].size() != b.inputsAfter[k].size()) return false;
        for (std::size_t i = 0; i < a.inputsAfter[k].size(); ++i)
            if (Bits(a.inputsAfter[k][i]) != Bits(b.inputsAfter[k][i])) return false;
    }
    return true;
}

// The order of the inputs fixes the index in the function: data is a[0] and bins is a[1]. The
// other builders follow the same rule.
ExportCall FrequencyCall(std::string label, Input data, Input bins) {
    return {std::move(label), {std::move(data), std::move(bins)},
            [](const std::vector<ValueArray*>& a) { return FREQUENCY(a[0], a[1]); }};
}

ExportCall DiagonalizeCall(std::string label, Input matrix) {
    return {std::move(label), {std::move(matrix)}, [](const std::vector<ValueArray*>& a) { return DIAGONALIZE(a[0]); }};
}

ExportCall DiagonalizeAccurateCall(std::string label, Input matrix) {
    return {std::move(label), {std::move(matrix)},
            [](const std::vector<ValueArray*>& a) { return tarnex_diagonalize_accurate(a[0]); }};
}

// The degree is captured by value, since the function runs after this builder has returned.
ExportCall PolyCurveFitCall(std::string label, Input x, Input y, std::int16_t degree) {
    return {std::move(label), {std::move(x), std::move(y)},
            [degree](const std::vector<ValueArray*>& a) { return POLYCURVEFIT(a[0], a[1], degree); }};
}

ExportCall CubicSplinesCall(std::string label, Input x, Input y) {
    return {std::move(label), {std::move(x), std::move(y)},
            [](const std::vector<ValueArray*>& a) { return CUBICSPLINES(a[0], a[1]); }};
}

ExportCall CalcSplineCall(std::string label, Input knots, Input table, double t) {
    return {std::move(label), {std::move(knots), std::move(table)}, [t](const std::vector<ValueArray*>& a) {
                // The export takes an address, so each run points to a local of its own that lives
                // until the call returns.
                const double at = t;
                return CALCSPLINE(a[0], a[1], &at);
            }};
}

ExportCall SmoothSgCall(std::string label, Input data, std::uint16_t window, std::uint16_t order) {
    return {std::move(label), {std::move(data)},
            [window, order](const std::vector<ValueArray*>& a) { return SMOOTHSG(a[0], window, order); }};
}

ExportCall SmoothWeightsCall(std::string label, Input data, Input weights, double divisor) {
    return {std::move(label), {std::move(data), std::move(weights)}, [divisor](const std::vector<ValueArray*>& a) {
                const double d = divisor;
                return SMOOTHWEIGHTS(a[0], a[1], &d);
            }};
}

// The size is taken before the values are moved away. It must fit 16 bits: 65536 values would give
// a row count of 0.
Input ColumnOf(std::vector<double> values) {
    const auto n = static_cast<std::uint16_t>(values.size());
    return {n, 1, std::move(values)};
}

Input RowOf(std::vector<double> values) {
    const auto n = static_cast<std::uint16_t>(values.size());
    return {1, n, std::move(values)};
}

// Every export on inputs of its own for task seed: sizes, values, degree,
// window and weights all differ from one task to the next.
std::vector<ExportCall> CallsOf(int seed) {
    // Values stay within shift plus or minus scale, and the seed shifts the phase. A scale of 6
    // and a shift of 0 stay between -6 and 6.
    auto wave = [seed](int n, double scale, double shift) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) v.push_back(std::sin(i * 0.61 + seed) * scale + shift);
        return v;
    };
    auto ramp = [seed](int n) {
        std::vector<double> v;
        // The cosine term changes by less than 0.25 from one index to the next, so the values rise
        // strictly, by at least 0.75 a step.
        for (int i = 0; i < n; ++i) v.push_back(i + 0.25 * std::cos(i + seed));
        return v;
    };
    std::vector<double> bounds;
    // Five to eight bounds, two apart: seed 0 gives -4, -2, 0, 2, 4.
    for (int i = 0; i < 5 + seed % 4; ++i) bounds.push_back(-4.0 + 2.0 * i);
    std::vector<double> manyBounds;
    // Between 100 and 102 bounds, 0.16 apart, the first at -8 and the hundredth at about 7.84.
    for (int i = 0; i < 100 + seed % 3; ++i) manyBounds.push_back(-8.0 + 0.16 * i);

    // Orders 3 to 13: below and above the one where DIAGONALIZE rotates a working copy.
    const int n = 3 + seed % 11;
    std::vector<double> matrix(n * n);
    // The product (r + 1) * (c + 1) is the same with r and c swapped, so the matrix is symmetric.
    // Diagonal cells are scaled by 4.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) matrix[r * n + c] = std::cos((r + 1) * (c + 1) + seed) * (r == c ? 4 : 1);

    const int points = 9 + seed % 6;
    std::vector<double> table;
    // Four values for each interval between points: 9 points need 8 rows of 4, or 32 values, which
    // matches the shape given to CALCSPLINE below.
    for (int i = 0; i < 4 * (points - 1); ++i) table.push_back(std::sin(i + seed));

    // Sizes that belong together use the same expression, as x and y of POLYCURVEFIT do with 10 +
    // seed % 5. The seed must not be negative, or the remainders could make orders and counts too
    // small. Seed 4 gives a 7x7 matrix, 13 points, degree 2, window 5, order 1 and 5 weights; the
    // weight count is always odd.
    return {
        FrequencyCall("FREQUENCY", ColumnOf(wave(30 + seed, 6, 0)), ColumnOf(bounds)),
        FrequencyCall("FREQUENCY, bound table", ColumnOf(wave(80, 9, 1)), ColumnOf(manyBounds)),
        DiagonalizeCall("DIAGONALIZE", {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), matrix}),
        DiagonalizeAccurateCall("tarnex_diagonalize_accurate",
                                {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), matrix}),
        PolyCurveFitCall("POLYCURVEFIT", ColumnOf(ramp(10 + seed % 5)), ColumnOf(wave(10 + seed % 5, 3, 2)),
                         static_cast<std::int16_t>(1 + seed % 3)),
        CubicSplinesCall("CUBICSPLINES", ColumnOf(ramp(points)), ColumnOf(wave(points, 2, 0))),
        CalcSplineCall("CALCSPLINE", ColumnOf(ramp(points)), {static_cast<std::uint16_t>(points - 1), 4, table},
                       0.37 * seed),
        SmoothSgCall("SMOOTHSG", RowOf(wave(25 + seed, 5, 1)), static_cast<std::uint16_t>(1 + seed % 5),
                     static_cast<std::uint16_t>(seed % 3)),
        SmoothWeightsCall("SMOOTHWEIGHTS", ColumnOf(wave(25, 5, 1)), RowOf(wave(2 * (seed % 3) + 3, 1, 1)), 3.0 + seed),
    };
}

}  // namespace tarnex::testing
