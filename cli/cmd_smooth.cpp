/*
 * Adds the two smoothing commands: smoothsg picks a built-in window, smoothweights reads its
 * weights from a file. Each builder ties options to a shared Args and stores a lambda beside the
 * command; parsing fills Args first, and the lambda reads it later. The lambda reads the CSV
 * input, lets the library write into a zeroed grid of the same shape, then prints that grid and
 * plots it if asked. A negative status ends the run with no result, while TARNEX_DEGENERATE only
 * warns and the zeros are still printed.
 */
#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// Zeros in data's shape: the filter writes the series, its first length() values; the rest stay 0.
Grid ShapedAs(const Grid& data) {
    Grid result;
    result.rows = data.rows;
    result.columns = data.columns;
    // Sized for the whole grid because PrintResult reads rows * columns cells, though the filter
    // may fill fewer. With 3 rows and 2 columns the longer side is 3, so 3 cells are written and
    // the other 3 print as 0.
    result.values.assign(data.values.size(), 0.0);
    return result;
}

// Takes the window as a selector or as a point count and reduces both to the selector the library
// wants. Limits are checked during parsing, oddness of the count in the lambda.
void AddSmoothSgCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string data, plot;
        // 0 lies outside the limits of --window and --points, so there it stands for an option not
        // given. For order it is the real default.
        long window = 0, points = 0, order = 0;
        CsvOptions csv;
    };
    // The options keep references into Args and the lambda copies the pointer, so Args outlives
    // this function; a local struct would be gone by the time parsing writes to it.
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddSubcommand(app, "smoothsg", "Savitzky-Golay smoothing, or first or second derivative, of a series");
    if (command == nullptr) return;
    command->add_option("DATA", args->data, "CSV column (or row) of evenly spaced values ('-' for standard input)")
        ->required();
    CLI::Option_group* size = command->add_option_group("window", "The window (give one of these)");
    AddIntegerOption(*command, "--window", args->window, 1, 5,
                     "Window selector 1 to 5: 5, 7, 9, 11 or 13 points (for 9 points: --window 3 or --points 9)",
                     ": it selects 5, 7, 9, 11 or 13 points; --points takes the number of points")
        ->type_name("W");
    AddIntegerOption(*command, "--points", args->points, 5, 13,
                     "Points in the window: 5, 7, 9, 11 or 13, another way to give --window")
        ->type_name("P");
    // Created on the command, then moved into the group, so that require_option(1) counts the two
    // together. Giving neither or both fails in parsing, and the lambda can rely on exactly one of
    // them being nonzero.
    size->add_option(command->get_option("--window"));
    size->add_option(command->get_option("--points"));
    size->require_option(1);
    AddIntegerOption(*command, "--order", args->order, 0, 2,
                     "0 smooths (the default), 1 the first derivative, 2 the second")
        ->type_name("O");
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot,
                  "the raw and the smoothed series; a derivative on its own axis below them");
    command->footer(
        "  --window W     1    2    3    4    5\n"
        "  --points P     5    7    9   11   13\n\n"
        "Each point is replaced by the value (order 0), slope (order 1) or curvature (order 2)\n"
        "of the least-squares quadratic through the window centred on it; derivatives are per\n"
        "step of the index. The (points - 1) / 2 values at each end copy the nearest computed\n"
        "one, and a series shorter than the window gives zeros (with a warning). The series\n"
        "is DATA's longer side, its first values row after row; the result has DATA's shape.\n\n"
        "Examples:\n"
        "  tarnex smoothsg examples/smooth/noisy.csv --window 2\n"
        "  tarnex smoothsg examples/smooth/noisy.csv --window 3 --order 1\n"
        "  tarnex smoothsg --header ts.csv:signal --points 9");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            // Parsing let through 5 to 13, so refusing even counts leaves the five
                            // valid ones. This has to precede the division below, which would turn
                            // 6 points into selector 1.
                            if (args->points % 2 == 0 && args->points != 0)
                                throw InputError("--points " + std::to_string(args->points) +
                                                 " is not 5, 7, 9, 11 or 13");
                            const Range data = ReadInput(args->data, args->csv);
                            NoteSeries(data, data.length());
                            // 5 points give (5 - 3) / 2 = 1, 9 give 3 and 13 give 5, as in the
                            // footer's table.
                            const int window = static_cast<int>(args->points != 0 ? (args->points - 3) / 2 : args->window);
                            const int order = static_cast<int>(args->order);
                            Grid result = ShapedAs(data);
                            const tarnex_status status =
                                tarnex_smoothsg_array(data.values.data(), data.length(), window, order, result.values.data());
                            if (status < 0) return ReportRefusal(status, "smoothsg");
                            if (status == TARNEX_DEGENERATE)
                                Warn("the series has " + std::to_string(data.length()) +
                                     (data.length() == 1 ? " value" : " values") + ", fewer than the " +
                                     std::to_string(tarnex_smoothsg_points(static_cast<std::uint16_t>(window))) +
                                     " points of the window: the result is all zeros");
                            PrintResult(result, args->csv);
                            plot.decimal = args->csv.decimal;
                            plot.yName = data.columnName;
                            if (plot) PlotSmoothSg(plot, data, result, window, order);
                            // A failed write does not show here: WriteOut remembers it and
                            // FinishOutput turns it into the exit status.
                            return kExitResult;
                        }});
}

// Runs like smoothsg, but the window is a second input whose length is the number of weights.
// Nothing is normalised: weights 1 2 3 2 1 keep the level of a constant series only with a divisor
// of 9.
void AddSmoothWeightsCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string data, weights, divisor, plot;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddSubcommand(app, "smoothweights", "Centred smoothing of a series with your own weights");
    if (command == nullptr) return;
    command->add_option("DATA", args->data, "CSV column (or row) of values ('-' for standard input)")->required();
    command->add_option("WEIGHTS", args->weights, "CSV column (or row) of an odd number of weights")->required();
    command->add_option("--divisor", args->divisor, "What every weighted sum is divided by")
        ->type_name("V")
        ->required();
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the raw and the smoothed series");
    command->footer(
        "With L weights and H = (L - 1) / 2, point i becomes the sum of weight(j) * value(i - H + j)\n"
        "over j = 0..L-1, divided by V: the first weight meets the earliest value. The weights are\n"
        "used as given, neither reversed nor normalised. The H values at each end copy the nearest\n"
        "computed one. An even number of weights, or a series shorter than the weights, gives zeros;\n"
        "a divisor of 0 gives infinities or nan; a warning says so.\n\n"
        "Example (a triangular window, 1 2 3 2 1, which sums to 9):\n"
        "  tarnex smoothweights examples/smooth/noisy.csv examples/smooth/weights.csv --divisor 9");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            const double divisor = ParseNumber(args->divisor, "--divisor");
                            // Both arguments go through one call so that --complete-rows can drop
                            // the same rows from two columns of one file. The references below
                            // point into this vector, which must outlive them.
                            const std::vector<Range> ranges = ReadInputs({args->data, args->weights}, args->csv);
                            const Range& data = ranges[0];
                            NoteSeries(data, data.length());
                            const Range& weights = ranges[1];
                            const std::size_t L = weights.length();
                            Grid result = ShapedAs(data);
                            const tarnex_status status = tarnex_smoothweights_array(
                                data.values.data(), data.length(), weights.values.data(), L, divisor, result.values.data());
                            if (status < 0) return ReportRefusal(status, "smoothweights");
                            if (status == TARNEX_DEGENERATE) {
                                // Two causes share this status, and parity is tested first: 4
                                // weights on 3 values are reported as an even number, not as a
                                // short series.
                                if (L % 2 == 0)
                                    Warn(std::to_string(L) + " weights, an even number: the result is all zeros");
                                else
                                    Warn("the series has " + std::to_string(data.length()) +
                                         (data.length() == 1 ? " value" : " values") + ", fewer than the " +
                                         std::to_string(L) + " weights: the result is all zeros");
                            }
                            if (divisor == 0) Warn("--divisor is 0: the result is infinities or nan");
                            PrintResult(result, args->csv);
                            plot.decimal = args->csv.decimal;
                            plot.yName = data.columnName;
                            if (plot) PlotSmoothWeights(plot, data, result, divisor);
                            return kExitResult;
                        }});
}

}  // namespace

void AddSmoothCommands(CLI::App& app, CommandList& commands) {
    AddSmoothSgCommand(app, commands);
    AddSmoothWeightsCommand(app, commands);
}

}  // namespace tarnex::cli
