// The golden table's array column: each array function on the cases of its
// record export, its outputs put back into the record's shape. An array
// function joins the column through its manifest entry (array_of) and an
// adapter here: a takes and a run, named after it.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "golden/table.h"
#include "tarnex.h"

namespace golden {
namespace {

// A result the record export gave without a box: a case the array form must match.
bool RecordGaveResult(const Case& c) { return !c.expected.null && c.expected.boxes.empty(); }

// A row or a column holding its values: the one series the array forms take.
bool IsSeries(const Array& a) { return (a.rows == 1 || a.columns == 1) && a.values.size() == std::size_t{a.rows} * a.columns; }

// The record's result shape with the array function's values in it.
void PutResult(Outcome& outcome, const Array& shape, std::vector<double> values) {
    outcome = Outcome{};
    outcome.null = false;
    outcome.result.rows = shape.rows;
    outcome.result.columns = shape.columns;
    outcome.result.values = std::move(values);
}

bool Refused(tarnex_status status, std::string& error) {
    if (status >= 0) return false;
    char why[256];
    tarnex_last_reason(why, sizeof why);
    error = "the array function refused the case (" + std::to_string(static_cast<int>(status)) + "): " + why;
    return true;
}

// SMOOTHSG: one series, the window and order as the case has them.
bool TakesSmoothsgArray(const Case& c) { return RecordGaveResult(c) && IsSeries(c.arguments[0].array); }
bool RunSmoothsgArray(const Case& c, Outcome& outcome, std::string& error) {
    const Array& data = c.arguments[0].array;
    std::vector<double> result(data.values.size());
    const tarnex_status s = tarnex_smoothsg_array(data.values.data(), data.values.size(),
                                                  static_cast<int>(c.arguments[1].integer),
                                                  static_cast<int>(c.arguments[2].integer), result.data());
    if (Refused(s, error)) return false;
    PutResult(outcome, data, std::move(result));
    return true;
}

// SMOOTHWEIGHTS: the series and the weights each one row or column.
bool TakesSmoothweightsArray(const Case& c) {
    return RecordGaveResult(c) && IsSeries(c.arguments[0].array) && IsSeries(c.arguments[1].array);
}
bool RunSmoothweightsArray(const Case& c, Outcome& outcome, std::string& error) {
    const Array& data = c.arguments[0].array;
    const Array& weights = c.arguments[1].array;
    std::vector<double> result(data.values.size());
    const tarnex_status s = tarnex_smoothweights_array(data.values.data(), data.values.size(), weights.values.data(),
                                                       weights.values.size(), c.arguments[2].real, result.data());
    if (Refused(s, error)) return false;
    PutResult(outcome, data, std::move(result));
    return true;
}

// FREQUENCY: one column of bounds (a row of bounds is as many one-bound columns);
// the record counts the data's first rows values.
bool TakesFrequencyArray(const Case& c) { return RecordGaveResult(c) && c.arguments[1].array.columns == 1; }
bool RunFrequencyArray(const Case& c, Outcome& outcome, std::string& error) {
    const Array& data = c.arguments[0].array;
    const Array& bins = c.arguments[1].array;
    const std::size_t n = std::min<std::size_t>(data.rows, data.values.size());
    std::vector<double> counts(bins.values.size() + 1);
    const tarnex_status s = tarnex_frequency_array(data.values.data(), n, bins.values.data(), bins.values.size(),
                                                   counts.data(), nullptr, 0);
    if (Refused(s, error)) return false;
    Array shape = bins;
    shape.rows = static_cast<std::uint16_t>(bins.rows + 1);
    PutResult(outcome, shape, std::move(counts));
    return true;
}

// CUBICSPLINES: the record's rows(x) points, the first values of x and y in
// storage order; the table is the record's (n - 1) x 4, row after row.
bool TakesCubicsplinesArray(const Case& c) { return RecordGaveResult(c); }
bool RunCubicsplinesArray(const Case& c, Outcome& outcome, std::string& error) {
    const Array& x = c.arguments[0].array;
    const std::size_t n = x.rows;
    std::vector<double> table(4 * (n - 1));
    // A workspace one byte in, as the diagonalizers'.
    std::vector<unsigned char> work(tarnex_cubicsplines_work_bytes(n) + 1);
    const tarnex_status s = tarnex_cubicsplines_array(x.values.data(), c.arguments[1].array.values.data(), n,
                                                      table.data(), work.data() + 1, work.size() - 1);
    if (Refused(s, error)) return false;
    Array shape;
    shape.rows = static_cast<std::uint16_t>(n - 1);
    shape.columns = 4;
    PutResult(outcome, shape, std::move(table));
    return true;
}

// CALCSPLINE: rows(knots) knots and the table's first values; the result is 1 x 1.
Array OneByOne() {
    Array shape;
    shape.rows = shape.columns = 1;
    return shape;
}
bool TakesCalcsplineArray(const Case& c) { return RecordGaveResult(c); }
bool RunCalcsplineArray(const Case& c, Outcome& outcome, std::string& error) {
    const Array& knots = c.arguments[0].array;
    double value = 0.0;
    const tarnex_status s = tarnex_calcspline_array(knots.values.data(), knots.rows, c.arguments[1].array.values.data(),
                                                    c.arguments[2].real, &value);
    if (Refused(s, error)) return false;
    PutResult(outcome, OneByOne(), {value});
    return true;
}

// The batch form on the same case: its one t among others, so that the value
// read back is the case's own and not the first one of a batch.
bool TakesCalcsplineManyArray(const Case& c) { return RecordGaveResult(c); }
bool RunCalcsplineManyArray(const Case& c, Outcome& outcome, std::string& error) {
    const Array& knots = c.arguments[0].array;
    const double t[3] = {-1e300, c.arguments[2].real, 1e300};
    double values[3] = {};
    const tarnex_status s = tarnex_calcspline_many_array(knots.values.data(), knots.rows,
                                                         c.arguments[1].array.values.data(), t, 3, values);
    if (Refused(s, error)) return false;
    PutResult(outcome, OneByOne(), {values[1]});
    return true;
}

// Either fit: the first max(rows, columns) values of x and y, the named
// outputs laid back into the record's three columns.
using Fitter = tarnex_status (*)(const double*, const double*, size_t, int, double*, double*, double*, double*,
                                 double*, void*, size_t);
bool RunFitter(Fitter fit, const Case& c, Outcome& outcome, std::string& error) {
    const Array& x = c.arguments[0].array;
    const std::size_t n = std::max(x.rows, x.columns);
    const int degree = static_cast<int>(c.arguments[2].integer);
    const auto D = static_cast<std::uint32_t>(degree);
    std::vector<double> coefficients(D + 1), errors(D + 1), statistics(TARNEX_ARRAY_FIT_STATISTICS), fitted(n),
        residuals(n);
    const tarnex_status s = fit(x.values.data(), c.arguments[1].array.values.data(), n, degree, coefficients.data(),
                                errors.data(), statistics.data(), fitted.data(), residuals.data(), nullptr, 0);
    if (Refused(s, error)) return false;
    const std::uint32_t rows = tarnex_fit_rows(static_cast<std::uint32_t>(n), D);
    std::vector<double> cells(std::size_t{rows} * TARNEX_FIT_COLUMNS, 0.0);
    const auto put = [&](std::size_t row, int column, double value) { cells[row * TARNEX_FIT_COLUMNS + column] = value; };
    for (std::size_t i = 0; i < n; ++i) {
        put(i, TARNEX_FIT_FITTED_COLUMN, fitted[i]);
        put(i, TARNEX_FIT_RESIDUAL_COLUMN, residuals[i]);
    }
    for (std::uint32_t k = 0; k <= D; ++k) {
        put(tarnex_fit_coefficient_row(D, k), TARNEX_FIT_STATISTICS_COLUMN, coefficients[k]);
        put(tarnex_fit_error_row(D, k), TARNEX_FIT_STATISTICS_COLUMN, errors[k]);
    }
    put(tarnex_fit_std_error_row(D), TARNEX_FIT_STATISTICS_COLUMN, statistics[TARNEX_ARRAY_FIT_STD_ERROR]);
    put(tarnex_fit_r_squared_row(D), TARNEX_FIT_STATISTICS_COLUMN, statistics[TARNEX_ARRAY_FIT_R_SQUARED]);
    put(tarnex_fit_correlation_row(D), TARNEX_FIT_STATISTICS_COLUMN, statistics[TARNEX_ARRAY_FIT_CORRELATION]);
    put(tarnex_fit_singular_row(D), TARNEX_FIT_STATISTICS_COLUMN, statistics[TARNEX_ARRAY_FIT_SINGULAR]);
    Array shape;
    shape.rows = static_cast<std::uint16_t>(rows);
    shape.columns = TARNEX_FIT_COLUMNS;
    PutResult(outcome, shape, std::move(cells));
    return true;
}
bool TakesPolycurvefitArray(const Case& c) { return RecordGaveResult(c); }
bool RunPolycurvefitArray(const Case& c, Outcome& outcome, std::string& error) {
    return RunFitter(tarnex_polycurvefit_array, c, outcome, error);
}
bool TakesPolycurvefitAccurateArray(const Case& c) { return RecordGaveResult(c); }
bool RunPolycurvefitAccurateArray(const Case& c, Outcome& outcome, std::string& error) {
    return RunFitter(tarnex_polycurvefit_accurate_array, c, outcome, error);
}

// Either diagonalizer: the eigenvectors' rows and the eigenvalues' row as the
// record's result, and the rotated matrix as the matrix after the call.
using Diagonalizer = tarnex_status (*)(const double*, size_t, double*, double*, double*, void*, size_t);
bool TakesSquare(const Case& c) {
    const Array& m = c.arguments[0].array;
    return RecordGaveResult(c) && m.rows == m.columns;
}
bool RunDiagonalizer(Diagonalizer solve, const Case& c, Outcome& outcome, std::string& error) {
    const Array& matrix = c.arguments[0].array;
    const std::size_t n = matrix.rows;
    std::vector<double> result(n * n + n), rotated(n * n);
    // A workspace one byte in: the call may not assume its alignment.
    std::vector<unsigned char> work(tarnex_diagonalize_work_bytes(n) + 1);
    const tarnex_status s = solve(matrix.values.data(), n, result.data(), result.data() + n * n, rotated.data(),
                                  work.data() + 1, work.size() - 1);
    if (Refused(s, error)) return false;
    Array shape = matrix;
    shape.rows = static_cast<std::uint16_t>(n + 1);
    PutResult(outcome, shape, std::move(result));
    outcome.hasAfter = true;
    outcome.after.rows = matrix.rows;
    outcome.after.columns = matrix.columns;
    outcome.after.values = std::move(rotated);
    return true;
}

bool TakesDiagonalizeArray(const Case& c) { return TakesSquare(c); }
bool RunDiagonalizeArray(const Case& c, Outcome& outcome, std::string& error) {
    return RunDiagonalizer(tarnex_diagonalize_array, c, outcome, error);
}
bool TakesDiagonalizeAccurateArray(const Case& c) { return TakesSquare(c); }
bool RunDiagonalizeAccurateArray(const Case& c, Outcome& outcome, std::string& error) {
    return RunDiagonalizer(tarnex_diagonalize_accurate_array, c, outcome, error);
}

}  // namespace

const std::vector<ArrayColumn>& ArrayColumns() {
    static const std::vector<ArrayColumn> columns = {
#define GOLDEN_ARRAY(record, array, adapter) {#record, #array, Takes##adapter, Run##adapter},
#include "golden_arrays.inc"
#undef GOLDEN_ARRAY
    };
    return columns;
}

}  // namespace golden
