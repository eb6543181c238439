/*
 * Adds the frequency subcommand, whose callback reads the data and the bounds, counts with
 * FREQUENCY and prints the counts. The option values live in a shared Args that the callback keeps
 * alive after this function returns. The status from PrintResult decides whether a plot is drawn
 * and is also what the command returns.
 */
#include "common.h"
#include "plot.h"

namespace tarnex::cli {

void AddFrequencyCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string data, bins, plot;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddSubcommand(app, "frequency", "Count the data values up to, between and above the bounds");
    if (command == nullptr) return;
    command->add_option("DATA", args->data, "CSV column of data values ('-' for standard input, FILE:COLUMN to pick one)")
        ->required();
    command->add_option("BINS", args->bins, "CSV column of ascending bin bounds")->required();
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "bars of the counts over their intervals");
    command->footer(
        "Prints one more count than there are bounds: the values up to and including the first\n"
        "bound, those above each bound up to and including the next, and those above the last.\n"
        "Only the first column of DATA is counted when it has one value per row; BINS given as a\n"
        "row uses its first bound only.\n\n"
        "Examples:\n"
        "  tarnex frequency examples/frequency/data.csv examples/frequency/bins.csv\n"
        "  tarnex frequency measurements.csv:weight bins.csv");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            Input data = ReadInput(args->data, args->csv);
                            // The length passed is the number of rows, not the longer side that
                            // polycurvefit uses: a range of 1 row and 5 columns passes 1 here.
                            NoteSeries(data, data.range.rows);
                            ValueArrayBuffer bins = ReadArray(args->bins, args->csv);
                            const ValueArray* result = FREQUENCY(data.array.get(), bins.get());
                            const int status = PrintResult(result, "frequency", args->csv);
                            // There is no null test of result in this callback: it goes to
                            // PrintResult as it is, and the plot is reached only when that reports
                            // kExitResult.
                            if (status == kExitResult && plot) PlotFrequency(plot, data.array.get(), bins.get(), result);
                            return status;
                        }});
}

}  // namespace tarnex::cli
