#include <new>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// The counts of the data's first rows values against the bins' first rows values, as
// rows + 1 by the bins' columns; empty when the library gave none (its reason stands).
Grid Count(const Range& data, const Range& bins) {
    Grid counts;
    if (bins.columns > 1) {
        // Bounds in several columns have no array form: the record's counts, within its limits.
        ValueArrayBuffer d(data, data.name), b(bins, bins.name);
        if (const ValueArray* result = FREQUENCY(d.get(), b.get())) counts = ViewResult(result);
        return counts;
    }
    const std::size_t m = bins.rows;
    std::vector<double> values(m + 1);
    const tarnex_status status =
        tarnex_frequency_array(data.values.data(), data.rows, bins.values.data(), m, values.data(), nullptr, 0);
    if (status == TARNEX_ERROR_NO_MEMORY) throw std::bad_alloc();
    if (status < 0) return counts;
    counts.rows = m + 1;
    counts.columns = 1;
    counts.values = std::move(values);
    return counts;
}

}  // namespace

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
                            const Range data = ReadInput(args->data, args->csv);
                            NoteSeries(data, data.rows);
                            const Range bins = ReadInput(args->bins, args->csv);
                            const Grid counts = Count(data, bins);
                            if (counts.values.empty()) return ReportNoResult("frequency");
                            PrintResult(counts, args->csv);
                            if (plot) PlotFrequency(plot, data, bins, counts);
                            return kExitResult;
                        }});
}

}  // namespace tarnex::cli
