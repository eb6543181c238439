/*
 * Registers a command that fits a polynomial to points by least squares and prints either a
 * three-column grid or a labelled table. The library's array call returns its results in separate
 * vectors, which are spread over one grid; the table and the singularity warning then read that
 * grid back through the same row helpers that placed the cells, so writer and readers must keep to
 * one layout. The accurate option selects another library routine and another meaning for the
 * singular flag, but leaves the layout as it is. A flagged fit is still printed and counts as a
 * result, while a negative status ends the command before any output.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// Scaling x by s multiplies the determinant by s^(D(D+1)): for degree 2, going from m to km
// multiplies it by (1e-3)^6 = 1e-18, which takes 1e9 down to 1e-9, below the threshold, though the
// fit is the same. The table and the warning share this text, so their wording agrees.
constexpr const char* kSingularMeaning =
    "the normal matrix's determinant fell below 1e-7; that threshold is absolute and depends on the units of x "
    "(x in km instead of m can set it while the coefficients are sound); judge the fit by its standard errors";
// The accurate fit's indicator is measured against the design's own scale: no units come into it.
constexpr const char* kRankDeficientMeaning =
    "the design is rank deficient at its own scale (a diagonal of R at most n * 2^-52 times the largest, its "
    "columns scaled alike): the data do not determine the coefficients, and its numbers mean nothing";

// A labelled table of the fit: coefficients with their standard errors and t values, then the
// statistics and the method that ran.
void PrintSummary(const Grid& r, std::size_t n, std::size_t degree, bool accurate, const CsvOptions& csv) {
    const std::size_t D = degree;
    const char sep = OutputDelimiter(csv);
    // The separator goes in only once the line holds something, so the first cell of a row must
    // not be empty or its separator would be lost; each row here starts with a label.
    auto row = [&](std::initializer_list<std::string> cells) {
        std::string line;
        for (const std::string& cell : cells) {
            if (!line.empty()) line += sep;
            line += cell;
        }
        return line + "\n";
    };
    const std::size_t column = TARNEX_FIT_STATISTICS_COLUMN;
    const double flag = r.at(tarnex_fit_singular_row(D), column);
    std::string out = row({"term", "coefficient", "standard error", "t value"});
    for (std::size_t k = 0; k <= D; ++k) {
        const double c = r.at(tarnex_fit_coefficient_row(D, k), column);
        const double se = r.at(tarnex_fit_error_row(D, k), column);
        // The t value is the coefficient over its standard error. A standard error of 0 gives an
        // infinity or NaN by floating-point division, and that is what gets formatted.
        out += row({k == 0 ? "1" : k == 1 ? "x" : "x^" + std::to_string(k), FormatNumber(c, csv),
                    FormatNumber(se, csv), FormatNumber(c / se, csv)});
    }
    out += row({"s", FormatNumber(r.at(tarnex_fit_std_error_row(D), column), csv)});
    out += row({"R squared", FormatNumber(r.at(tarnex_fit_r_squared_row(D), column), csv)});
    out += row({"r", FormatNumber(r.at(tarnex_fit_correlation_row(D), column), csv)});
    out += row({"n", std::to_string(n)});
    out += row({"degree", std::to_string(D)});
    out += row({"method", accurate ? "accurate: orthogonal factorisation in double-double"
                                   : "defined: the normal equations"});
    std::string fit;
    // The flag has one value for two causes, so n tells them apart. For degree 2, n = 3 meets 3 <=
    // 2 + 1 and is reported as too few, with D + 2 = 4 as the least; n = 4 or more with the flag
    // set is reported as singular.
    if (flag == 0)
        fit = "sound";
    else if (n <= D + 1)
        fit = "impossible: " + std::to_string(n) + " points are too few for degree " + std::to_string(D) +
              " (it needs at least " + std::to_string(D + 2) + "); every other cell is 0";
    else
        fit = std::string("flagged singular: ") + (accurate ? kRankDeficientMeaning : kSingularMeaning);
    out += row({"fit", fit});
    WriteOut(out);
}

// The fit of the first n = x.length() points in the three columns the tool prints: the fitted
// values and the residuals in rows 0 to n-1, then the coefficients, their errors and the
// statistics down the third column, every other cell 0, by the defined fit or the accurate one.
// Returns the array call's status.
tarnex_status Fit(const Grid& x, const Grid& y, int degree, bool accurate, Grid& grid) {
    // Only x sets n. The call below passes y as a bare pointer with no length of its own, so the
    // caller must have made sure that y holds at least n values.
    const std::size_t n = x.length(), D = static_cast<std::size_t>(degree);
    std::vector<double> coefficients(D + 1), errors(D + 1), statistics(TARNEX_ARRAY_FIT_STATISTICS), fitted(n),
        residuals(n);
    // Both routines are called through one pointer, so they must keep the same signature and
    // argument order.
    const auto fit = accurate ? tarnex_polycurvefit_accurate_array : tarnex_polycurvefit_array;
    const tarnex_status status = fit(x.values.data(), y.values.data(), n, degree, coefficients.data(), errors.data(),
                                     statistics.data(), fitted.data(), residuals.data(), nullptr, 0);
    // On failure the grid is left untouched, so a caller has to check the status before reading
    // any cell.
    if (status < 0) return status;
    // The third column needs D + 1 coefficients, D + 1 errors and 4 statistics, 2D + 6 cells in
    // all; the other two need n. Degree 2 with 8 points gives max(10, 8) = 10 rows, with 25 points
    // 25 rows.
    grid.rows = std::max(2 * D + 6, n);
    grid.columns = TARNEX_FIT_COLUMNS;
    // The columns differ in length, so the fill is what gives the cells not written below their 0.
    grid.values.assign(grid.rows * grid.columns, 0.0);
    // Cells are stored row after row: with three columns, row 2, column 1 is values[7]. The
    // reference points into the vector, which must not be resized while one is in use.
    auto cell = [&grid](std::size_t row, std::size_t column) -> double& {
        return grid.values[row * TARNEX_FIT_COLUMNS + column];
    };
    for (std::size_t i = 0; i < n; ++i) {
        cell(i, TARNEX_FIT_FITTED_COLUMN) = fitted[i];
        cell(i, TARNEX_FIT_RESIDUAL_COLUMN) = residuals[i];
    }
    // The row helpers take a 32-bit degree. Nothing is lost, since the command line admits only 1
    // to 32767.
    const auto d = static_cast<std::uint32_t>(D);
    const std::size_t column = TARNEX_FIT_STATISTICS_COLUMN;
    // For degree 2 the coefficients fill rows 0 to 2 and their errors rows 3 to 5, the order the
    // help text promises.
    for (std::uint32_t k = 0; k <= d; ++k) {
        cell(tarnex_fit_coefficient_row(d, k), column) = coefficients[k];
        cell(tarnex_fit_error_row(d, k), column) = errors[k];
    }
    // The library's statistics vector and the grid's rows are numbered separately, so each value
    // is moved by name and not by a common offset.
    cell(tarnex_fit_std_error_row(d), column) = statistics[TARNEX_ARRAY_FIT_STD_ERROR];
    cell(tarnex_fit_r_squared_row(d), column) = statistics[TARNEX_ARRAY_FIT_R_SQUARED];
    cell(tarnex_fit_correlation_row(d), column) = statistics[TARNEX_ARRAY_FIT_CORRELATION];
    cell(tarnex_fit_singular_row(d), column) = statistics[TARNEX_ARRAY_FIT_SINGULAR];
    return status;
}

}  // namespace

void AddPolyCurveFitCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string x, y, plot;
        long degree = 0;
        bool accurate = false, summary = false;
        CsvOptions csv;
    };
    // The option parser keeps references to these fields and the callback copies the pointer, so
    // the fields stay alive after this function returns.
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddSubcommand(app, "polycurvefit", "Fit a polynomial of degree D to the points (X, Y) by least squares");
    // Without a subcommand there is nothing to attach options to, and the command list stays as it
    // was.
    if (command == nullptr) return;
    command->add_option("X", args->x, "CSV column (or row) of the points' x values ('-' for standard input)")
        ->required();
    command->add_option("Y", args->y, "CSV column (or row) of the points' y values, in the same order")->required();
    // The upper limit keeps the later conversions to int and to 32 bits exact. A degree inside it
    // can still be refused by the library, which comes back as a negative status.
    AddIntegerOption(*command, "--degree,-d", args->degree, 1, 32767, "Degree D of the polynomial, 1 to 32767")
        ->type_name("D")
        ->required();
    command->add_flag("--accurate", args->accurate,
                      "Fit by an orthogonal factorisation in double-double arithmetic, not the normal equations");
    command->add_flag("--summary", args->summary,
                      "Print a labelled table: each coefficient with its standard error and t value, then s, "
                      "R squared, r, n, the degree, the method and whether the fit was sound");
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot,
                  "the points, the fitted polynomial, the residuals; coefficients, R squared and the "
                  "singularity flag in the legend");
    // This text spells out the grid layout that Fit builds, so a change to the rows or columns
    // there has to be made here too. The degree limit is spliced in from the library's constant
    // and follows it.
    command->footer(
        "Fits y = c0 + c1 x + ... + cD x^D to the n points through the normal equations and\n"
        "prints max(2D + 6, n) rows of three columns:\n"
        "  column 0, rows 0 to n-1       the fitted value at each point\n"
        "  column 1, rows 0 to n-1       the residual: fitted minus observed\n"
        "  column 2, rows 0 to D         the coefficients c0 (the constant term) to cD\n"
        "            rows D+1 to 2D+1    the standard error of each coefficient, in the same order\n"
        "            row 2D+2            the standard error of estimate, sqrt(SSE / (n - D - 1))\n"
        "            row 2D+3            R squared\n"
        "            row 2D+4            the square root of R squared (multiple correlation)\n"
        "            row 2D+5            1 when the fit was impossible (n <= D + 1: then every other\n"
        "                                cell is 0) or the normal matrix singular (its determinant\n"
        "                                below 1e-07), else 0\n"
        "Every other cell is 0. n is the longer side of X; a larger X range uses its first n\n"
        "values in row order, and Y gives its first n values in row order whatever its shape.\n"
        "No result (status 1) when Y holds fewer than n values, or for a degree above " +
        std::to_string(TARNEX_ARRAY_MAX_DEGREE) +
        "\nwith more than D + 1 points (the fit's time grows as D^3).\n\n"
        "The singular flag compares the normal matrix's determinant with an absolute 1e-07, so\n"
        "it depends on the units of x: the same data with x scaled by 1e-3 gives the same sound\n"
        "coefficients and the flag 1, and large x can hide a nearly singular fit. Judge a fit by\n"
        "its standard errors; a warning says when the flag is set.\n\n"
        "Accuracy: the normal equations square the condition number of the design, so a fit of\n"
        "high degree or of x far from 0 loses digits: on the NIST Wampler data the coefficients\n"
        "keep about 7 of 15, and Filip (degree 10) none, flagged singular. --accurate fits the\n"
        "same points in the same layout by Householder QR of the design, its columns scaled by\n"
        "powers of two, in double-double arithmetic rounded once at the end: about 15 digits\n"
        "where the design's condition number is below 1e16, the same bits on every machine, at\n"
        "about 11 times the time. Its flag in row 2D+5 is 1 for too few points or a design rank\n"
        "deficient at its own scale (a diagonal of R at most n * 2^-52 times the largest), so it\n"
        "does not depend on the units of x.\n\n"
        "Examples (eight readings, degree 2: ten rows; then one file with both columns):\n"
        "  tarnex polycurvefit --header examples/polycurvefit/time.csv examples/polycurvefit/height.csv -d 2\n"
        "  tarnex polycurvefit --summary data.csv:time data.csv:height -d 2\n"
        "  tarnex polycurvefit --accurate --summary filip.csv:x filip.csv:y -d 10");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            const std::vector<Range> ranges = ReadInputs({args->x, args->y}, args->csv);
                            // x and y are references into ranges, which therefore has to stay
                            // alive and unchanged until the callback ends.
                            const Range& x = ranges[0];
                            NoteSeries(x, x.length());
                            const Range& y = ranges[1];
                            // The length given is that of x, not of y, because x decides how many
                            // points there are.
                            NoteSeries(y, x.length());
                            const std::size_t n = x.length(), D = static_cast<std::size_t>(args->degree);
                            // Only a shortage stops the fit: with 8 points from x, a y of 6 values
                            // ends here, while a y of 10 goes on and its first 8 are used. The
                            // check has to come before Fit, which reads n values of y
                            // unconditionally.
                            if (y.values.size() < n)
                                return ReportNoResult("polycurvefit", "y holds " + std::to_string(y.values.size()) +
                                                                          " values; x gives " + std::to_string(n) +
                                                                          " points");
                            Grid grid;
                            const tarnex_status status = Fit(x, y, static_cast<int>(D), args->accurate, grid);
                            if (status < 0) return ReportRefusal(status, "polycurvefit");
                            // A set flag does not make the status negative, so it has to be looked
                            // up in the grid. The command only warns, then prints the numbers and
                            // exits as for any other result.
                            if (grid.at(tarnex_fit_singular_row(static_cast<std::uint32_t>(D)),
                                        TARNEX_FIT_STATISTICS_COLUMN) != 0) {
                                if (n <= D + 1)
                                    Warn(std::to_string(n) + " points are too few for degree " + std::to_string(D) +
                                         " (it needs at least " + std::to_string(D + 2) +
                                         "): every cell is 0 and the flag in row 2D+5 is 1");
                                else
                                    Warn(std::string("the fit is flagged singular: ") +
                                         (args->accurate ? kRankDeficientMeaning : kSingularMeaning));
                            }
                            if (args->summary)
                                PrintSummary(grid, n, D, args->accurate, args->csv);
                            else
                                PrintResult(grid, args->csv);
                            plot.decimal = args->csv.decimal;
                            // The plot takes its axis names from the input columns, set along with
                            // the decimal sign before anything is drawn.
                            plot.xName = x.columnName;
                            plot.yName = y.columnName;
                            if (plot) PlotPolyCurveFit(plot, x, y, grid, static_cast<int>(D));
                            return kExitResult;
                        }});
}

}  // namespace tarnex::cli
