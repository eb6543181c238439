/*
 * Registers a command that counts data values into the intervals cut by a list of ascending
 * bounds. Both inputs are flattened to one-column lists, the library's array call does the
 * counting, and the counts come back as a one-column grid to be printed and, if asked for,
 * plotted. The options live behind a shared pointer that the stored callback also holds, so the
 * callback may run only after parsing has filled them. An empty grid is the signal of failure
 * between the counting step and the callback.
 */
#include <new>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// A row of values is a list of them, as a column is.
Range AsList(Range range) {
    // Only the shape changes: 1 x 5 becomes 5 x 1 while the values stay where they are, since a
    // single row and a single column are stored in the same order.
    if (range.rows == 1 && range.columns > 1) std::swap(range.rows, range.columns);
    return range;
}

// Bounds of several rows and columns are one list of them too, row after row (as a spreadsheet's
// FREQUENCY reads its bins): said, with the first pair that then falls.
Range BoundsOf(Range bins) {
    if (bins.rows > 1 && bins.columns > 1) {
        std::string falls;
        // k runs over the flat list, and the message turns it back into a position: with 3
        // columns, k = 4 is row 4 / 3 + 1 = 2, column 4 % 3 + 1 = 2. Equal neighbours do not count
        // as a fall.
        for (std::size_t k = 1; k < bins.values.size() && falls.empty(); ++k)
            if (bins.values[k] < bins.values[k - 1])
                falls = "; they then fall at row " + std::to_string(k / bins.columns + 1) + ", column " +
                        std::to_string(k % bins.columns + 1) + " (" + FormatNumber(bins.values[k]) + " after " +
                        FormatNumber(bins.values[k - 1]) + "): give the bounds as one column or one row";
        Warn(bins.name + ": the " + std::to_string(bins.values.size()) + " bounds of " + std::to_string(bins.rows) +
             " rows and " + std::to_string(bins.columns) + " columns are read as one list, row after row" + falls);
        // The shape is replaced last, because the message above still needs the old rows and
        // columns.
        bins.rows = bins.values.size();
        bins.columns = 1;
    }
    return AsList(std::move(bins));
}

// The counts of the data's first rows values against the list of bounds, one more than the
// bounds; empty when the library gave none (its reason stands).
Grid Count(const Range& data, const Range& bins) {
    Grid counts;
    const std::size_t m = bins.rows;
    // m bounds make m + 1 intervals, so a successful result holds at least one count even for m =
    // 0; that is why the caller can take an empty grid as failure.
    std::vector<double> values(m + 1);
    const tarnex_status status =
        tarnex_frequency_array(data.values.data(), data.rows, bins.values.data(), m, values.data(), nullptr, 0);
    // Running out of memory leaves as an exception, so it is not mistaken for the empty grid of a
    // refusal.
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
        "DATA or BINS given as one row is a list of values, as one column is; BINS of several\n"
        "rows and columns is one list of bounds read row after row (a warning says so). DATA of\n"
        "several rows and columns gives its first rows values row after row (a warning says so).\n\n"
        "Examples:\n"
        "  tarnex frequency examples/frequency/data.csv examples/frequency/bins.csv\n"
        "  tarnex frequency measurements.csv:weight bins.csv");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            std::vector<Range> ranges = ReadInputs({args->data, args->bins}, args->csv);
                            Range data = AsList(std::move(ranges[0]));
                            // This must follow AsList: a one-row input then has as many rows as
                            // values. A 4 x 2 input keeps rows = 4, and the count takes the first
                            // 4 of its 8 values.
                            NoteSeries(data, data.rows);
                            const Range bins = BoundsOf(std::move(ranges[1]));
                            plot.decimal = args->csv.decimal;
                            const Grid counts = Count(data, bins);
                            if (counts.values.empty()) return ReportNoResult("frequency");
                            PrintResult(counts, args->csv);
                            if (plot) PlotFrequency(plot, data, bins, counts);
                            return kExitResult;
                        }});
}

}  // namespace tarnex::cli
