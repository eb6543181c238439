#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

void AddSmoothSgCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string data, plot;
        std::uint16_t window = 0;
        std::uint16_t order = 0;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        app.add_subcommand("smoothsg", "Savitzky-Golay smoothing, or first or second derivative, of a series");
    command->add_option("DATA", args->data, "CSV column (or row) of evenly spaced values ('-' for standard input)")
        ->required();
    command->add_option("--window", args->window, "Window selector 1 to 5: 5, 7, 9, 11 or 13 points")
        ->type_name("W")
        ->required()
        ->check(CLI::Range(1, 5));
    command->add_option("--order", args->order, "0 smooths (the default), 1 the first derivative, 2 the second")
        ->type_name("O")
        ->check(CLI::Range(0, 2));
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot,
                  "the raw and the smoothed series; a derivative on its own axis below them");
    command->footer(
        "  --window W     1    2    3    4    5\n"
        "  points         5    7    9   11   13\n\n"
        "Each point is replaced by the value (order 0), slope (order 1) or curvature (order 2)\n"
        "of the least-squares quadratic through the window centred on it; derivatives are per\n"
        "step of the index. The (points - 1) / 2 values at each end copy the nearest computed\n"
        "one, and a series shorter than the window gives zeros. The series is DATA's longer\n"
        "side, its first values row after row; the result has DATA's shape.\n\n"
        "Examples:\n"
        "  tarnex smoothsg examples/smooth/noisy.csv --window 2\n"
        "  tarnex smoothsg examples/smooth/noisy.csv --window 3 --order 1");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            ValueArrayBuffer data = ReadArray(args->data, args->csv);
                            const ValueArray* result = SMOOTHSG(data.get(), args->window, args->order);
                            const int status = PrintResult(result, "smoothsg");
                            if (status == kExitResult && plot)
                                PlotSmoothSg(plot, data.get(), result, args->window, args->order);
                            return status;
                        }});
}

void AddSmoothWeightsCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string data, weights, divisor, plot;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = app.add_subcommand("smoothweights", "Centred smoothing of a series with your own weights");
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
        "a divisor of 0 gives infinities or nan.\n\n"
        "Example (a triangular window, 1 2 3 2 1, which sums to 9):\n"
        "  tarnex smoothweights examples/smooth/noisy.csv examples/smooth/weights.csv --divisor 9");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            const double divisor = ParseNumber(args->divisor, "--divisor");
                            ValueArrayBuffer data = ReadArray(args->data, args->csv);
                            ValueArrayBuffer weights = ReadArray(args->weights, args->csv);
                            const ValueArray* result = SMOOTHWEIGHTS(data.get(), weights.get(), &divisor);
                            const int status = PrintResult(result, "smoothweights");
                            if (status == kExitResult && plot) PlotSmoothWeights(plot, data.get(), result, divisor);
                            return status;
                        }});
}

}  // namespace

void AddSmoothCommands(CLI::App& app, CommandList& commands) {
    AddSmoothSgCommand(app, commands);
    AddSmoothWeightsCommand(app, commands);
}

}  // namespace tarnex::cli
