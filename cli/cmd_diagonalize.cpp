#include "common.h"
#include "plot.h"

namespace tarnex::cli {

void AddDiagonalizeCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string matrix, plot;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        app.add_subcommand("diagonalize", "Eigenvalues and eigenvectors of a symmetric matrix (Jacobi rotations)");
    command->add_option("MATRIX", args->matrix, "CSV of a square matrix, at most 90 x 90 ('-' for standard input)")
        ->required();
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the eigenvalues in order (scree) and the eigenvectors as a heat map");
    command->footer(
        "Prints n + 1 rows of n values for an n x n MATRIX: the first n rows hold the\n"
        "eigenvectors, one per column, and the last row the eigenvalues, largest first; each\n"
        "column's eigenvector belongs to the eigenvalue below it. Only the upper triangle and the diagonal are read: the\n"
        "values below the diagonal are ignored, so a matrix that is not symmetric is taken as\n"
        "the symmetric matrix of its upper triangle. The signs of the eigenvectors are as the\n"
        "rotations leave them.\n\n"
        "Example:\n"
        "  tarnex diagonalize examples/diagonalize/matrix.csv");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            ValueArrayBuffer matrix = ReadArray(args->matrix, args->csv);
                            const ValueArray* result = DIAGONALIZE(matrix.get());
                            const int status = PrintResult(result, "diagonalize");
                            if (status == kExitResult && plot) PlotDiagonalize(plot, result);
                            return status;
                        }});
}

}  // namespace tarnex::cli
