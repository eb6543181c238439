// An export call described by its inputs, run on fresh host records every
// time: DIAGONALIZE rotates its input, so no two runs may share one.
#ifndef TARNEX_TESTS_HARDENING_CALLS_H
#define TARNEX_TESTS_HARDENING_CALLS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/arrays.h"
#include "tarnex.h"

namespace tarnex::testing {

struct Input {
    std::uint16_t rows, columns;
    std::vector<double> values;  // rows x columns, row after row
};

struct ExportCall {
    std::string label;
    std::vector<Input> inputs;
    // Calls the export on one record per input, in order; scalars are captured.
    std::function<ValueArray*(const std::vector<ValueArray*>&)> invoke;
};

// What a run gave: the result copied out at once (the task's next call moves it)
// and each input as the call left it.
struct Outcome {
    bool null = true;
    Result result;
    std::vector<std::vector<double>> inputsAfter;
};
Outcome RunCall(const ExportCall& call);

// Same nullness, shape and bits.
bool SameBits(const Outcome& a, const Outcome& b);
bool SameBits(const Result& a, const Result& b);

ExportCall FrequencyCall(std::string label, Input data, Input bins);
ExportCall DiagonalizeCall(std::string label, Input matrix);
ExportCall DiagonalizeAccurateCall(std::string label, Input matrix);
ExportCall PolyCurveFitCall(std::string label, Input x, Input y, std::int16_t degree);
ExportCall CubicSplinesCall(std::string label, Input x, Input y);
ExportCall CalcSplineCall(std::string label, Input knots, Input table, double t);
ExportCall SmoothSgCall(std::string label, Input data, std::uint16_t window, std::uint16_t order);
ExportCall SmoothWeightsCall(std::string label, Input data, Input weights, double divisor);

Input ColumnOf(std::vector<double> values);
Input RowOf(std::vector<double> values);

// Every export (FREQUENCY twice, once with enough bounds for its bound table)
// on inputs of its own for seed: sizes, values, degree, window and weights all
// differ from one seed to the next; matrices of order 3 to 13.
std::vector<ExportCall> CallsOf(int seed);

}  // namespace tarnex::testing

#endif
