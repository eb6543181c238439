#include <cstdio>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// The abscissas of --at-file: one column, every row a value.
std::vector<double> ReadAbscissas(const std::string& path, const CsvOptions& options) {
    Range range = ReadRange(path, options);
    if (range.columns != 1)
        throw InputError((path == "-" ? std::string("<stdin>") : path) + ": the abscissas must be one column, not " +
                         std::to_string(range.columns));
    return range.values;
}

void AddCubicSplinesCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string x, y, plot;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        app.add_subcommand("cubicsplines", "Coefficient table of the natural cubic spline through the points");
    command->add_option("X", args->x, "CSV column of the knots' abscissas, increasing ('-' for standard input)")
        ->required();
    command->add_option("Y", args->y, "CSV column (or row) of the ordinates, one per knot")->required();
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the knots and the spline, dashed beyond the knots");
    command->footer(
        "Prints one row a,b,c,d per interval [x(i), x(i+1)]: the cubic there is\n"
        "a + b*u + c*u^2 + d*u^3 with u = x - x(i). The curvature is 0 at both ends.\n"
        "The number of points is the row count of X: 2 to 2047.\n\n"
        "Example:\n"
        "  tarnex cubicsplines examples/spline/x.csv examples/spline/y.csv > table.csv");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            ValueArrayBuffer x = ReadArray(args->x, args->csv);
                            ValueArrayBuffer y = ReadArray(args->y, args->csv);
                            const ValueArray* result = CUBICSPLINES(x.get(), y.get());
                            const int status = PrintResult(result, "cubicsplines");
                            if (status == kExitResult && plot)
                                PlotSpline(plot, x.get(), result, {}, {}, "cubicsplines: natural cubic spline");
                            return status;
                        }});
}

void AddCalcSplineCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string knots, table, atFile, plot;
        std::vector<std::string> at;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = app.add_subcommand("calcspline", "Value of a cubic spline at one or more abscissas");
    command->add_option("KNOTS", args->knots, "CSV column of the knots the table was made from")->required();
    command->add_option("TABLE", args->table, "the coefficient table that cubicsplines printed ('-' for standard input)")
        ->required();
    CLI::Option_group* where = command->add_option_group("abscissas", "Where to evaluate (give one of these)");
    where->add_option("--at", args->at, "An abscissa; may be given several times")->type_name("T")->allow_extra_args(false);
    where->add_option("--at-file", args->atFile, "CSV column of abscissas")->type_name("FILE");
    where->require_option(1);
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the knots, the spline dashed beyond them, and the values asked for");
    command->footer(
        "Prints the spline's value at each abscissa, one per line, in the order given.\n"
        "A knot belongs to the interval on its right; an abscissa below the first knot, at or\n"
        "above the last one takes the last interval's cubic (extrapolation).\n\n"
        "Examples:\n"
        "  tarnex calcspline examples/spline/x.csv examples/spline/table.csv --at 2.5 --at 7\n"
        "  tarnex calcspline examples/spline/x.csv examples/spline/table.csv --at-file examples/spline/grid.csv\n"
        "  tarnex cubicsplines x.csv y.csv | tarnex calcspline x.csv - --at 4.25");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            std::vector<double> at;
                            for (const std::string& text : args->at) at.push_back(ParseNumber(text, "--at"));
                            if (!args->atFile.empty()) at = ReadAbscissas(args->atFile, args->csv);
                            ValueArrayBuffer knots = ReadArray(args->knots, args->csv);
                            ValueArrayBuffer table = ReadArray(args->table, args->csv);
                            // Each call returns a fresh 1 x 1 record, valid until the next call.
                            std::string out;
                            std::vector<double> values;
                            for (double t : at) {
                                const ValueArray* result = CALCSPLINE(knots.get(), table.get(), &t);
                                if (result == nullptr) return PrintResult(nullptr, "calcspline");
                                const double value = tarnex_record_value(result, 0, 0);
                                out += FormatNumber(value) + '\n';
                                values.push_back(value);
                            }
                            std::fwrite(out.data(), 1, out.size(), stdout);
                            if (plot)
                                PlotSpline(plot, knots.get(), table.get(), at, values,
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
