// tarnex.hpp - the worksheet functions for C++20, over the plain-array functions of tarnex.h.
//
// Header-only. Inputs are std::span<const double> (a std::vector, a std::array or a C array
// converts by itself); each function comes in two forms:
//   - returning the result (a std::vector<double>, or a small struct for the fit and the
//     eigen-solver), with an optional tarnex::status& out-parameter;
//   - writing into the caller's std::span<double> buffers (each at least the size the result
//     needs; only that much is written) and returning the tarnex::status, for callers who
//     keep their buffers. Those that need work memory take an optional std::span<std::byte>
//     workspace (empty: the call takes it from malloc); tarnex_*_work_bytes give its size.
//
// A refusal throws tarnex::error, carrying the C status (negative) and the library's sentence;
// nothing is written then. The defined degenerate result (the zeros of a series shorter than
// the window, say) is returned as a result, and its status is TARNEX_DEGENERATE with the
// reason naming the case: pass a tarnex::status to see it.
//
// The numbers are the C functions' to the bit. Any number of threads may call at once.
#ifndef TARNEX_HPP
#define TARNEX_HPP

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tarnex.h"

namespace tarnex {

// A refusal: code() is the C status (TARNEX_ERROR_*), what() the sentence.
class error : public std::runtime_error {
public:
    error(tarnex_status code, const std::string& sentence) : std::runtime_error(sentence), code_(code) {}
    tarnex_status code() const noexcept { return code_; }

private:
    tarnex_status code_;
};

// What a call gave: TARNEX_OK with no reason, or TARNEX_DEGENERATE with the sentence naming
// the degenerate case.
struct status {
    tarnex_status code = TARNEX_OK;
    std::string reason;
    bool degenerate() const noexcept { return code == TARNEX_DEGENERATE; }
};

// POLYCURVEFIT's outputs by name. singular is the fit's indicator: too few points (every
// other output 0) or a singular normal matrix (the fit as computed).
struct fit {
    std::vector<double> coefficients;  // c0 first, degree + 1 of them
    std::vector<double> errors;        // their standard errors
    std::vector<double> fitted;        // the polynomial at each x
    std::vector<double> residuals;     // fitted minus observed
    double std_error = 0.0;            // the standard error of estimate
    double r_squared = 0.0;
    double correlation = 0.0;          // the root of r_squared
    bool singular = false;
};

// The buffers polycurvefit writes into; an empty span is an output not wanted.
struct fit_outputs {
    std::span<double> coefficients{};  // degree + 1
    std::span<double> errors{};      // degree + 1
    std::span<double> statistics{};  // TARNEX_ARRAY_FIT_STATISTICS, at the TARNEX_ARRAY_FIT_* indexes
    std::span<double> fitted{};      // n
    std::span<double> residuals{};   // n
};

// DIAGONALIZE's outputs: the n eigenvalues descending, and the eigenvectors as columns of an
// n x n matrix, row after row: vectors[l * n + k] is element l of the eigenvector of values[k].
struct eigen {
    std::size_t n = 0;
    std::vector<double> values;
    std::vector<double> vectors;
    double vector(std::size_t k, std::size_t l) const { return vectors[l * n + k]; }
};

namespace detail {

inline std::string last_reason() {
    char text[512];
    tarnex_last_reason(text, sizeof text);
    return text;
}

// Throws on a refusal; otherwise the status with its reason.
inline status checked(tarnex_status code) {
    if (code < 0) throw error(code, last_reason());
    return status{code, code == TARNEX_OK ? std::string() : last_reason()};
}

inline void require_size(std::span<const double> buffer, std::size_t needed, const char* name) {
    if (buffer.size() < needed)
        throw error(TARNEX_ERROR_LENGTH, std::string(name) + " holds " + std::to_string(buffer.size()) +
                                             " values: the result needs " + std::to_string(needed));
}

inline void require_same_length(std::span<const double> x, std::span<const double> y) {
    if (x.size() != y.size())
        throw error(TARNEX_ERROR_LENGTH, "x has " + std::to_string(x.size()) + " values and y " +
                                             std::to_string(y.size()) + ": they must be as long");
}

// The table a spline of n knots needs, 4 (n - 1) doubles (n < 2 is the C function's to refuse).
inline std::size_t table_size(std::size_t n) { return n < 2 ? 0 : 4 * (n - 1); }

inline void* work_pointer(std::span<std::byte> work) { return work.empty() ? nullptr : work.data(); }

// An output's pointer, NULL when the caller does not want it.
inline double* wanted(std::span<double> out, std::size_t needed, const char* name) {
    if (out.empty()) return nullptr;
    require_size(out, needed, name);
    return out.data();
}

inline void require_square(std::span<const double> matrix, std::size_t n) {
    if (n == 0 ? !matrix.empty() : matrix.size() / n != n || matrix.size() % n != 0)
        throw error(TARNEX_ERROR_LENGTH, "the matrix holds " + std::to_string(matrix.size()) +
                                             " values, not " + std::to_string(n) + " x " + std::to_string(n));
}

// Either eigen-solver on arrays: the one place the C call is made.
inline tarnex_status diagonalize_into(const double* matrix, std::size_t n, double* vectors, double* values,
                                      double* rotated, std::span<std::byte> work, bool accurate) {
    const auto solve = accurate ? tarnex_diagonalize_accurate_array : tarnex_diagonalize_array;
    return solve(matrix, n, vectors, values, rotated, work_pointer(work), work.size());
}

inline status diagonalize_spans(std::span<const double> matrix, std::size_t n, std::span<double> vectors,
                                std::span<double> values, std::span<double> rotated, std::span<std::byte> work,
                                bool accurate) {
    require_square(matrix, n);
    require_size(vectors, n * n, "vectors");
    require_size(values, n, "values");
    double* rotated_out = wanted(rotated, n * n, "rotated");
    return checked(diagonalize_into(matrix.data(), n, vectors.data(), values.data(), rotated_out, work, accurate));
}

inline eigen diagonalize_value(std::span<const double> matrix, std::size_t n, status* out, bool accurate) {
    require_square(matrix, n);
    eigen e{n, std::vector<double>(n), std::vector<double>(n * n)};
    status s = diagonalize_spans(matrix, n, e.vectors, e.values, {}, {}, accurate);
    if (out != nullptr) *out = std::move(s);
    return e;
}

}  // namespace detail

// SMOOTHSG: window 1..5 selects 5, 7, 9, 11 or 13 points, order 0, 1 or 2 the smoothed value,
// slope or curvature. A series shorter than the window gives zeros (TARNEX_DEGENERATE).
inline status smoothsg(std::span<const double> data, int window, int order, std::span<double> result) {
    detail::require_size(result, data.size(), "result");
    return detail::checked(tarnex_smoothsg_array(data.data(), data.size(), window, order, result.data()));
}
inline std::vector<double> smoothsg(std::span<const double> data, int window, int order, status& out) {
    std::vector<double> result(data.size());
    out = smoothsg(data, window, order, std::span<double>(result));
    return result;
}
[[nodiscard]] inline std::vector<double> smoothsg(std::span<const double> data, int window, int order = 0) {
    status ignored;
    return smoothsg(data, window, order, ignored);
}

// SMOOTHWEIGHTS: each point the sum of the weights times the window around it, divided by
// divisor. No weights, an even number of them or a series shorter than them give zeros
// (TARNEX_DEGENERATE).
inline status smoothweights(std::span<const double> data, std::span<const double> weights, double divisor,
                            std::span<double> result) {
    detail::require_size(result, data.size(), "result");
    return detail::checked(tarnex_smoothweights_array(data.data(), data.size(), weights.data(), weights.size(),
                                                      divisor, result.data()));
}
inline std::vector<double> smoothweights(std::span<const double> data, std::span<const double> weights,
                                         double divisor, status& out) {
    std::vector<double> result(data.size());
    out = smoothweights(data, weights, divisor, std::span<double>(result));
    return result;
}
[[nodiscard]] inline std::vector<double> smoothweights(std::span<const double> data, std::span<const double> weights,
                                                       double divisor) {
    status ignored;
    return smoothweights(data, weights, divisor, ignored);
}

// FREQUENCY: bounds.size() + 1 counts, as whole doubles: the values up to bounds[0] (NaN
// among them), those in each (bounds[i-1], bounds[i]], those above the last bound. The bounds
// should ascend. Work: tarnex_frequency_work_bytes(data.size(), bounds.size()).
inline status frequency(std::span<const double> data, std::span<const double> bounds, std::span<double> counts,
                        std::span<std::byte> work = {}) {
    detail::require_size(counts, bounds.size() + 1, "counts");
    return detail::checked(tarnex_frequency_array(data.data(), data.size(), bounds.data(), bounds.size(),
                                                  counts.data(), detail::work_pointer(work), work.size()));
}
inline std::vector<double> frequency(std::span<const double> data, std::span<const double> bounds, status& out) {
    std::vector<double> counts(bounds.size() + 1);
    out = frequency(data, bounds, std::span<double>(counts));
    return counts;
}
[[nodiscard]] inline std::vector<double> frequency(std::span<const double> data, std::span<const double> bounds) {
    status ignored;
    return frequency(data, bounds, ignored);
}

// CUBICSPLINES: the natural cubic spline through (x[i], y[i]), x increasing (not checked).
// The table has 4 (n - 1) doubles: row i's a, b, c, d of a + b u + c u^2 + d u^3,
// u = t - x[i], on [x[i], x[i+1]]. Work: tarnex_cubicsplines_work_bytes(x.size()).
inline status cubicsplines(std::span<const double> x, std::span<const double> y, std::span<double> table,
                           std::span<std::byte> work = {}) {
    detail::require_same_length(x, y);
    detail::require_size(table, detail::table_size(x.size()), "table");
    return detail::checked(tarnex_cubicsplines_array(x.data(), y.data(), x.size(), table.data(),
                                                     detail::work_pointer(work), work.size()));
}
inline std::vector<double> cubicsplines(std::span<const double> x, std::span<const double> y, status& out) {
    detail::require_same_length(x, y);
    std::vector<double> table(detail::table_size(x.size()));
    out = cubicsplines(x, y, std::span<double>(table));
    return table;
}
[[nodiscard]] inline std::vector<double> cubicsplines(std::span<const double> x, std::span<const double> y) {
    status ignored;
    return cubicsplines(x, y, ignored);
}

// CALCSPLINE: the spline of the knots and their cubicsplines table at t. The interval is the
// first with knots[i] <= t < knots[i+1]; any other t takes the last interval's cubic.
[[nodiscard]] inline double calcspline(std::span<const double> knots, std::span<const double> table, double t) {
    detail::require_size(table, detail::table_size(knots.size()), "table");
    double value = 0.0;
    detail::checked(tarnex_calcspline_array(knots.data(), knots.size(), table.data(), t, &value));
    return value;
}
// The same at each t: values[i] has the bits of calcspline(knots, table, t[i]).
inline status calcspline(std::span<const double> knots, std::span<const double> table, std::span<const double> t,
                         std::span<double> values) {
    detail::require_size(table, detail::table_size(knots.size()), "table");
    detail::require_size(values, t.size(), "values");
    return detail::checked(
        tarnex_calcspline_many_array(knots.data(), knots.size(), table.data(), t.data(), t.size(), values.data()));
}
[[nodiscard]] inline std::vector<double> calcspline(std::span<const double> knots, std::span<const double> table,
                                                    std::span<const double> t) {
    std::vector<double> values(t.size());
    calcspline(knots, table, t, std::span<double>(values));
    return values;
}

namespace detail {
using fit_function = tarnex_status (*)(const double*, const double*, std::size_t, int, double*, double*, double*,
                                       double*, double*, void*, std::size_t);
inline status fit_spans(fit_function solve, std::span<const double> x, std::span<const double> y, int degree,
                        const fit_outputs& out, std::span<std::byte> work) {
    require_same_length(x, y);
    const std::size_t terms = degree < 1 ? 0 : static_cast<std::size_t>(degree) + 1;
    double* coefficients = wanted(out.coefficients, terms, "coefficients");
    double* errors = wanted(out.errors, terms, "errors");
    double* statistics = wanted(out.statistics, TARNEX_ARRAY_FIT_STATISTICS, "statistics");
    double* fitted = wanted(out.fitted, x.size(), "fitted");
    double* residuals = wanted(out.residuals, x.size(), "residuals");
    return checked(solve(x.data(), y.data(), x.size(), degree, coefficients, errors, statistics, fitted, residuals,
                         work_pointer(work), work.size()));
}
inline fit fit_value(fit_function solve, std::span<const double> x, std::span<const double> y, int degree,
                     status& out) {
    require_same_length(x, y);
    // A degree beyond the largest is the C function's to refuse before anything is sized by it.
    if (degree > TARNEX_ARRAY_MAX_DEGREE) fit_spans(solve, x, y, degree, fit_outputs{}, {});
    const std::size_t terms = degree < 1 ? 1 : static_cast<std::size_t>(degree) + 1;
    fit f;
    f.coefficients.resize(terms);
    f.errors.resize(terms);
    f.fitted.resize(x.size());
    f.residuals.resize(x.size());
    double statistics[TARNEX_ARRAY_FIT_STATISTICS] = {};
    out = fit_spans(solve, x, y, degree, {f.coefficients, f.errors, statistics, f.fitted, f.residuals}, {});
    f.std_error = statistics[TARNEX_ARRAY_FIT_STD_ERROR];
    f.r_squared = statistics[TARNEX_ARRAY_FIT_R_SQUARED];
    f.correlation = statistics[TARNEX_ARRAY_FIT_CORRELATION];
    f.singular = statistics[TARNEX_ARRAY_FIT_SINGULAR] != 0.0;
    return f;
}
}  // namespace detail

// POLYCURVEFIT: the least-squares polynomial of the degree (>= 1) through (x[i], y[i]).
// TARNEX_DEGENERATE when there are too few points (n <= degree + 1) or the normal matrix is
// singular; fit::singular says so too. Work: tarnex_polycurvefit_work_bytes(x.size(), degree).
inline status polycurvefit(std::span<const double> x, std::span<const double> y, int degree,
                           const fit_outputs& out, std::span<std::byte> work = {}) {
    return detail::fit_spans(tarnex_polycurvefit_array, x, y, degree, out, work);
}
inline fit polycurvefit(std::span<const double> x, std::span<const double> y, int degree, status& out) {
    return detail::fit_value(tarnex_polycurvefit_array, x, y, degree, out);
}
[[nodiscard]] inline fit polycurvefit(std::span<const double> x, std::span<const double> y, int degree) {
    status ignored;
    return polycurvefit(x, y, degree, ignored);
}

// polycurvefit by an orthogonal factorisation in double-double arithmetic: about 15 digits
// where the design's condition number is below 1e16. TARNEX_DEGENERATE when there are too few
// points or the design is rank deficient at its own scale.
// Work: tarnex_polycurvefit_accurate_work_bytes(x.size(), degree).
inline status polycurvefit_accurate(std::span<const double> x, std::span<const double> y, int degree,
                                    const fit_outputs& out, std::span<std::byte> work = {}) {
    return detail::fit_spans(tarnex_polycurvefit_accurate_array, x, y, degree, out, work);
}
inline fit polycurvefit_accurate(std::span<const double> x, std::span<const double> y, int degree, status& out) {
    return detail::fit_value(tarnex_polycurvefit_accurate_array, x, y, degree, out);
}
[[nodiscard]] inline fit polycurvefit_accurate(std::span<const double> x, std::span<const double> y, int degree) {
    status ignored;
    return polycurvefit_accurate(x, y, degree, ignored);
}

// DIAGONALIZE of the symmetric n x n matrix (row after row, its upper triangle read, left
// unchanged). rotated, when given, gets the matrix the record export leaves in place of its
// input (the upper triangle rotated, the unsorted eigenvalues on its diagonal). The time grows
// as n^3; n above TARNEX_ARRAY_MAX_ORDER is refused. Work: tarnex_diagonalize_work_bytes(n).
inline status diagonalize(std::span<const double> matrix, std::size_t n, std::span<double> vectors,
                          std::span<double> values, std::span<double> rotated = {},
                          std::span<std::byte> work = {}) {
    return detail::diagonalize_spans(matrix, n, vectors, values, rotated, work, false);
}
inline eigen diagonalize(std::span<const double> matrix, std::size_t n, status& out) {
    return detail::diagonalize_value(matrix, n, &out, false);
}
[[nodiscard]] inline eigen diagonalize(std::span<const double> matrix, std::size_t n) {
    return detail::diagonalize_value(matrix, n, nullptr, false);
}

// diagonalize with the rotation between equal diagonals exactly orthogonal: values and vectors
// within a few units of rounding.
inline status diagonalize_accurate(std::span<const double> matrix, std::size_t n, std::span<double> vectors,
                                   std::span<double> values, std::span<double> rotated = {},
                                   std::span<std::byte> work = {}) {
    return detail::diagonalize_spans(matrix, n, vectors, values, rotated, work, true);
}
inline eigen diagonalize_accurate(std::span<const double> matrix, std::size_t n, status& out) {
    return detail::diagonalize_value(matrix, n, &out, true);
}
[[nodiscard]] inline eigen diagonalize_accurate(std::span<const double> matrix, std::size_t n) {
    return detail::diagonalize_value(matrix, n, nullptr, true);
}

}  // namespace tarnex

#endif  // TARNEX_HPP
