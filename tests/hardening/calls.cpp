#include "calls.h"

#include <memory>

namespace tarnex::testing {

Outcome RunCall(const ExportCall& call) {
    std::vector<HostArray> records;
    std::vector<ValueArray*> pointers;
    for (const Input& in : call.inputs) records.emplace_back(in.rows, in.columns, in.values);
    for (const HostArray& r : records) pointers.push_back(r.get());
    const ValueArray* result = call.invoke(pointers);
    Outcome out;
    out.null = result == nullptr;
    if (result != nullptr) out.result = ReadResult(result);
    for (std::size_t k = 0; k < records.size(); ++k) {
        std::vector<double> after(call.inputs[k].values.size());
        for (std::size_t i = 0; i < after.size(); ++i) after[i] = records[k].at(i);
        out.inputsAfter.push_back(std::move(after));
    }
    return out;
}

bool SameBits(const Result& a, const Result& b) {
    if (a.rows != b.rows || a.columns != b.columns || a.values.size() != b.values.size()) return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (Bits(a.values[i]) != Bits(b.values[i])) return false;
    return true;
}

bool SameBits(const Outcome& a, const Outcome& b) {
    if (a.null != b.null || !SameBits(a.result, b.result) || a.inputsAfter.size() != b.inputsAfter.size()) return false;
    for (std::size_t k = 0; k < a.inputsAfter.size(); ++k) {
        if (a.inputsAfter[k].size() != b.inputsAfter[k].size()) return false;
        for (std::size_t i = 0; i < a.inputsAfter[k].size(); ++i)
            if (Bits(a.inputsAfter[k][i]) != Bits(b.inputsAfter[k][i])) return false;
    }
    return true;
}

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

Input ColumnOf(std::vector<double> values) {
    const auto n = static_cast<std::uint16_t>(values.size());
    return {n, 1, std::move(values)};
}

Input RowOf(std::vector<double> values) {
    const auto n = static_cast<std::uint16_t>(values.size());
    return {1, n, std::move(values)};
}

}  // namespace tarnex::testing
