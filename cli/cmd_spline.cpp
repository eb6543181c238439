/*
 * Adds the two spline commands: cubicsplines turns knots and ordinates into a coefficient table,
 * and calcspline evaluates such a table at given abscissas. The table is the link between them,
 * four values per interval, row after row, so one command's output can be piped into the other.
 * Both pass their knots through the same check, which warns about a bad order but lets the run go
 * on. Sizes are checked before the library is called, because it gets bare pointers and counts.
 * Options live in a shared Args that the stored lambda reads after parsing.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// The abscissas of --at-file: one column, every row a value.
std::vector<double> ReadAbscissas(const std::string& path, const CsvOptions& options) {
    // Not const, so that the values can be moved out at the end instead of copied.
    Range input = ReadInput(path, options);
    // Judged by columns alone: a single row of 3 abscissas has 3 columns and is refused, while a
    // column of 3 passes.
    if (input.columns != 1)
        throw InputError(input.name + ": the abscissas must be one column, not " + std::to_string(input.columns));
    return std::move(input.values);
}

// The knots the library reads: the first rows values, row after row. Warns where they do not increase.
std::vector<double> Knots(const Range& x) {
    // With one column this is the whole column. A grid of 3 rows and 2 columns holding 1 2, 3 4, 5
    // 6 yields the knots 1 2 3, not 1 3 5, the same values the library would take from the start
    // of the array.
    std::vector<double> knots(x.values.begin(), x.values.begin() + static_cast<std::ptrdiff_t>(x.rows));
    for (std::size_t i = 1; i < knots.size(); ++i) {
        // Written as a negated comparison so that a nan, which compares false with everything, is
        // caught along with equal and falling knots. For 1 3 2 it stops at i = 2 and names knot 3,
        // counted from 1.
        if (!(knots[i] > knots[i - 1])) {
            Warn(x.name + ": the knots do not increase (knot " + std::to_string(i + 1) + ", " +
                 FormatNumber(knots[i]) + ", follows " + FormatNumber(knots[i - 1]) +
                 "): the table is not a spline through the points");
            // One warning is enough: the first break in the order already spoils the spline.
            break;
        }
    }
    return knots;
}

// The row count of X decides the number of points, and Y only has to hold at least that many
// values, in a column or a row. An X laid out as one row therefore counts as a single point and is
// refused.
void AddCubicSplinesCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string x, y, plot;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddSubcommand(app, "cubicsplines", "Coefficient table of the natural cubic spline through the points");
    if (command == nullptr) return;
    command->add_option("X", args->x, "CSV column of the knots' abscissas, increasing ('-' for standard input)")
        ->required();
    command->add_option("Y", args->y, "CSV column (or row) of the ordinates, one per knot")->required();
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the knots and the spline, dashed beyond the knots");
    command->footer(
        "Prints one row a,b,c,d per interval [x(i), x(i+1)]: the cubic there is\n"
        "a + b*u + c*u^2 + d*u^3 with u = x - x(i). The curvature is 0 at both ends.\n"
        "The number of points is the row count of X, 2 or more. Knots that do not increase get\n"
        "a warning: the table is then no spline through the points.\n\n"
        "Examples:\n"
        "  tarnex cubicsplines examples/spline/x.csv examples/spline/y.csv > table.csv\n"
        "  tarnex cubicsplines --header points.csv:x points.csv:y");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            const std::vector<Range> ranges = ReadInputs({args->x, args->y}, args->csv);
                            const Range& x = ranges[0];
                            NoteSeries(x, x.rows);
                            const Range& y = ranges[1];
                            NoteSeries(y, x.rows);
                            // Called for its warning alone. The library reads the same first n
                            // values straight from x.
                            Knots(x);
                            const std::size_t n = x.rows;
                            // The function's own refusals, in the words the tool has always given.
                            if (n < 2)
                                return ReportNoResult("cubicsplines", "x has " + std::to_string(n) +
                                                                          " rows: a spline needs at least 2 points");
                            // Counts values rather than rows, so a Y given as one row works.
                            // Values beyond the first n are not used, since the library is told
                            // only n.
                            if (y.values.size() < n)
                                return ReportNoResult("cubicsplines", "y holds " + std::to_string(y.values.size()) +
                                                                          " values; x gives " + std::to_string(n) +
                                                                          " points");
                            Grid table;
                            // One row per interval: 3 knots give 2 rows and 8 values. The check
                            // for n < 2 must stay above, because n is unsigned and n - 1 would
                            // wrap around at 0.
                            table.rows = n - 1;
                            table.columns = 4;
                            table.values.resize(4 * (n - 1));
                            const tarnex_status status = tarnex_cubicsplines_array(
                                x.values.data(), y.values.data(), n, table.values.data(), nullptr, 0);
                            if (status < 0) return ReportRefusal(status, "cubicsplines");
                            // AppendNumber writes digits that read back to the same double, so
                            // calcspline gets these very coefficients when the table is piped or
                            // saved.
                            PrintResult(table, args->csv);
                            plot.decimal = args->csv.decimal;
                            plot.xName = x.columnName;
                            plot.yName = y.columnName;
                            // The two empty lists stand for the abscissas and values that
                            // calcspline passes; there are none here.
                            if (plot) PlotSpline(plot, x, table, {}, {}, "cubicsplines: natural cubic spline");
                            return kExitResult;
                        }});
}

// Collects the abscissas from --at or --at-file, checks knots and table against each other by
// size, and evaluates the abscissas in one library call. Whether the table was really made from
// these knots is not tested.
void AddCalcSplineCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string knots, table, atFile, plot;
        std::vector<std::string> at;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddSubcommand(app, "calcspline", "Value of a cubic spline at one or more abscissas");
    if (command == nullptr) return;
    command->add_option("KNOTS", args->knots, "CSV column of the knots the table was made from")->required();
    command->add_option("TABLE", args->table, "the coefficient table that cubicsplines printed ('-' for standard input)")
        ->required();
    CLI::Option_group* where = command->add_option_group("abscissas", "Where to evaluate (give one of these)");
    where->add_option("--at", args->at, "One or more abscissas (--at 1 2 3); may be given several times")
        ->type_name("T")
        ->allow_extra_args(true);
    // The pointer is kept so that the lambda can ask whether the option was given. The option
    // belongs to the app, which must still exist when the lambda runs.
    CLI::Option* atFile = where->add_option("--at-file", args->atFile, "CSV column of abscissas ('-' for standard input)")->type_name("FILE");
    where->require_option(1);
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the knots, the spline dashed beyond them, and the values asked for");
    command->footer(
        "Prints the spline's value at each abscissa, one per line, in the order given.\n"
        "A knot belongs to the interval on its right; an abscissa below the first knot, at or\n"
        "above the last one takes the last interval's cubic (extrapolation); a warning says when\n"
        "an abscissa lies outside the knots.\n\n"
        "Examples:\n"
        "  tarnex calcspline examples/spline/x.csv examples/spline/table.csv --at 2.5 7\n"
        "  tarnex calcspline examples/spline/x.csv examples/spline/table.csv --at-file examples/spline/grid.csv\n"
        "  tarnex cubicsplines x.csv y.csv | tarnex calcspline x.csv - --at 4.25");
    commands.push_back({command, [args, atFile] {
                            PlotFile plot(args->plot);
                            std::vector<double> at;
                            // Parsed before any file is read, so a bad number stops the run early.
                            // The numbers use '.' whatever --decimal says, unlike those of
                            // --at-file.
                            for (const std::string& text : args->at) at.push_back(ParseNumber(text, "--at"));
                            if (atFile->count() > 0) at = ReadAbscissas(args->atFile, args->csv);
                            const Range knots = ReadInput(args->knots, args->csv);
                            const Range table = ReadInput(args->table, args->csv);
                            const std::vector<double> k = Knots(knots);
                            // front() and back() need a knot to exist. Fewer than two knots are
                            // refused further down, so no warning is lost.
                            if (k.size() >= 2) {
                                std::size_t outside = 0;
                                double first = 0;
                                // The last knot itself is not counted as outside, though it too
                                // uses the last interval's cubic. With knots 1 3 7 and abscissas 7
                                // 8 0, outside ends at 2 and first is 8. A nan fails both
                                // comparisons and is not counted.
                                for (double t : at)
                                    if (t < k.front() || t > k.back())
                                        if (outside++ == 0) first = t;
                                if (outside > 0)
                                    Warn(std::to_string(outside) + " abscissa" + (outside > 1 ? "s lie" : " lies") +
                                         " outside the knots " + FormatNumber(k.front()) + " to " +
                                         FormatNumber(k.back()) + " (the first: " + FormatNumber(first) +
                                         "): evaluated on the last interval's cubic");
                            }
                            // The function's own refusals, in the words the tool has always given.
                            if (k.size() < 2)
                                return ReportNoResult("calcspline", "knots have " + std::to_string(k.size()) +
                                                                        " rows: a spline needs at least 2 knots");
                            const std::size_t m = k.size() - 1;
                            // Tested by the number of values, not by shape: 3 knots have 2
                            // intervals and need 8. The library reads the table through a bare
                            // pointer, so a short one must not get past here.
                            if (table.values.size() < 4 * m)
                                return ReportNoResult("calcspline", "the table holds " +
                                                                        std::to_string(table.values.size()) + " values; " +
                                                                        std::to_string(k.size()) + " knots need 4 x " +
                                                                        std::to_string(m));
                            std::vector<double> values(at.size());
                            const tarnex_status status = tarnex_calcspline_many_array(
                                k.data(), k.size(), table.values.data(), at.data(), at.size(), values.data());
                            if (status < 0) return ReportRefusal(status, "calcspline");
                            Grid printed;
                            printed.rows = values.size();
                            printed.columns = 1;
                            // After the move the results live in printed.values, which the plot
                            // below uses as well.
                            printed.values = std::move(values);
                            PrintResult(printed, args->csv);
                            plot.decimal = args->csv.decimal;
                            plot.xName = knots.columnName;
                            if (plot)
                                PlotSpline(plot, knots, table, at, printed.values,
                                           "calcspline: the spline at " + std::to_string(at.size()) +
                                               (at.size() == 1 ? " abscissa" : " abscissas"));
                            return kExitResult;
                        }});
}

}  // namespace

void AddSplineCommands(CLI::App& app, CommandList& commands) {
    AddCubicSplinesCommand(app, commands);
    AddCalcSplineCommand(app, commands);
}

}  // namespace tarnex::cli
