/*
 * Adds one subcommand that turns points into a table of spline coefficients and another that
 * evaluates such a table at given abscissas, so the output of the first can be piped into the
 * second. Both take their knots from the same input and share one check that the knots increase,
 * which warns but lets the command go on. The first makes a single library call and prints its
 * record; the second splits its abscissas into batches that fit a record and gathers the values
 * before printing. As each closure runs after registration, it shares ownership of its parsed
 * arguments.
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
    // A single row of several values is refused as well, because the test is on the column count
    // and not on the shape's longer side. A lone value passes, being one row by one column.
    Input input = ReadInput(path, options);
    if (input.range.columns != 1)
        throw InputError(input.range.name + ": the abscissas must be one column, not " +
                         std::to_string(input.range.columns));
    return input.range.values;
}

// The knots the library reads: the first rows values, row after row. Warns where they do not increase.
std::vector<double> Knots(const Input& x) {
    // Only the row count decides how many values are taken. For a range of 3 rows and 2 columns
    // holding 1,2 / 3,4 / 5,6 the knots are 1, 2 and 3, not the first column 1, 3, 5; NoteSeries
    // is what tells the user about this reading.
    std::vector<double> knots(x.range.values.begin(), x.range.values.begin() + x.range.rows);
    for (std::size_t i = 1; i < knots.size(); ++i) {
        // Written as a negated "greater" so that a NaN on either side fails it too, as do equal
        // knots. Only the first offence is reported, with knots counted from 1: for 0, 2, 2, 1 the
        // message names knot 3, and the last step down goes unmentioned.
        if (!(knots[i] > knots[i - 1])) {
            Warn(x.range.name + ": the knots do not increase (knot " + std::to_string(i + 1) + ", " +
                 FormatNumber(knots[i]) + ", follows " + FormatNumber(knots[i - 1]) +
                 "): the table is not a spline through the points");
            break;
        }
    }
    return knots;
}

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
        "The number of points is the row count of X: 2 to 2047. Knots that do not increase get\n"
        "a warning: the table is then no spline through the points.\n\n"
        "Examples:\n"
        "  tarnex cubicsplines examples/spline/x.csv examples/spline/y.csv > table.csv\n"
        "  tarnex cubicsplines --header points.csv:x points.csv:y");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            Input x = ReadInput(args->x, args->csv);
                            NoteSeries(x, x.range.rows);
                            Input y = ReadInput(args->y, args->csv);
                            // The count comes from X, not from Y, because X's rows set the number
                            // of points. With 5 knots and a Y of several columns, the warning
                            // speaks of the 5 values taken from Y.
                            NoteSeries(y, x.range.rows);
                            // Called for its warning alone; the library reads the knots from the
                            // record.
                            Knots(x);
                            const ValueArray* result = CUBICSPLINES(x.array.get(), y.array.get());
                            const int status = PrintResult(result, "cubicsplines", args->csv);
                            // The two empty lists stand for abscissas and values, as this command
                            // evaluates the spline nowhere. The status test keeps a null table
                            // away from the plot.
                            if (status == kExitResult && plot)
                                PlotSpline(plot, x.array.get(), result, {}, {}, "cubicsplines: natural cubic spline");
                            return status;
                        }});
}

void AddCalcSplineCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string knots, table, atFile, plot;
        // Held as text so that ParseNumber can name --at and quote the word in its error.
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
    // The pointer is kept because the closure later asks this option whether it was given. The
    // parser owns the option, so the app must still exist when the command runs.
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
                            for (const std::string& text : args->at) at.push_back(ParseNumber(text, "--at"));
                            // The group admits exactly one of --at and --at-file, so when this
                            // assignment happens the list it replaces is still empty.
                            if (atFile->count() > 0) at = ReadAbscissas(args->atFile, args->csv);
                            Input knots = ReadInput(args->knots, args->csv);
                            // Unlike the knots, the table is used as a real grid of rows and
                            // columns, so there is no NoteSeries warning for having several
                            // columns.
                            ValueArrayBuffer table = ReadArray(args->table, args->csv);
                            const std::vector<double> k = Knots(knots);
                            // Fewer than two knots enclose no interval, so there is no range to
                            // compare with. The test also keeps front() and back() away from an
                            // empty list.
                            if (k.size() >= 2) {
                                std::size_t outside = 0;
                                double first = 0;
                                // The last knot itself is not counted as outside, although its
                                // value comes from the last interval's cubic. With knots from 0 to
                                // 10, abscissas -1, 5, 10 and 12 give a count of 2 and a first of
                                // -1. A NaN fails both comparisons and is not counted.
                                for (double t : at)
                                    if (t < k.front() || t > k.back())
                                        if (outside++ == 0) first = t;
                                if (outside > 0)
                                    Warn(std::to_string(outside) + " abscissa" + (outside > 1 ? "s lie" : " lies") +
                                         " outside the knots " + FormatNumber(k.front()) + " to " +
                                         FormatNumber(k.back()) + " (the first: " + FormatNumber(first) +
                                         "): evaluated on the last interval's cubic");
                            }
                            // One call per record's worth of abscissas; each result is valid until the next call.
                            std::string out;
                            // The longest number, such as -1.7976931348623157e+308, takes 24
                            // characters; the newline makes 25.
                            out.reserve(at.size() * 25);
                            std::vector<double> values;
                            values.reserve(at.size());
                            // If the maximum were 1000, then 2500 abscissas would make calls of
                            // 1000, 1000 and 500. With no abscissas the loop is skipped and
                            // nothing is printed.
                            for (std::size_t first = 0; first < at.size(); first += TARNEX_MAX_VALUES) {
                                const std::size_t count = std::min<std::size_t>(TARNEX_MAX_VALUES, at.size() - first);
                                ValueArrayBuffer ts(static_cast<std::uint16_t>(count), 1,
                                                    std::vector<double>(at.begin() + first, at.begin() + first + count));
                                const ValueArray* result =
                                    tarnex_calcspline_many(knots.array.get(), table.get(), ts.get());
                                // Output is written only after the loop, so a failure in a later
                                // batch leaves standard output empty instead of holding part of
                                // the answer.
                                if (result == nullptr) return ReportNoResult("calcspline");
                                // The view holds its values in a vector of its own, and they are
                                // added to the text and the list before the next call replaces the
                                // record.
                                const ResultView view = ViewResult(result);
                                for (std::size_t i = 0; i < count; ++i) {
                                    const double value = view.values[i];
                                    AppendNumber(out, value, args->csv);
                                    out += '\n';
                                    values.push_back(value);
                                }
                            }
                            WriteOut(out);
                            // Abscissas and values go to the plot as parallel lists: values[i]
                            // belongs to at[i], since the batches were appended in order.
                            if (plot)
                                PlotSpline(plot, knots.array.get(), table.get(), at, values,
                                           "calcspline: the spline at " + std::to_string(at.size()) +
                                               (at.size() == 1 ? " abscissa" : " abscissas"));
                            return kExitResult;
                        }});
}

}  // namespace

// Registration order is also listing order, so the table maker comes before the evaluator that
// uses its output.
void AddSplineCommands(CLI::App& app, CommandList& commands) {
    AddCubicSplinesCommand(app, commands);
    AddCalcSplineCommand(app, commands);
}

}  // namespace tarnex::cli
