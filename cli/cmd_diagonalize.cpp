#include <cmath>
#include <cstdio>

#include "common.h"
#include "plot.h"

namespace tarnex::cli {
namespace {

// An element and its mirror differ when further apart than this many times the larger magnitude:
// four units of rounding, so that a matrix computed symmetric up to rounding is not told.
constexpr double kAsymmetryTolerance = 4 * 0x1p-52;

// Says the pair i < j of the square matrix whose element and mirror differ most: a NaN against
// a number counts as the most, then the largest difference; among equals the first row after row.
void SayAsymmetry(const Range& matrix, const CsvOptions& csv) {
    const std::size_t n = matrix.rows;
    bool found = false, nan = false;
    double largest = -1;
    std::size_t row = 0, column = 0;
    for (std::size_t i = 0; i < n && !nan; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const double a = matrix.at(i, j), b = matrix.at(j, i);
            if (a == b || (std::isnan(a) && std::isnan(b))) continue;
            if (std::isnan(a) || std::isnan(b)) {
                found = nan = true;
                row = i, column = j;
                break;
            }
            const double d = std::abs(a - b);
            // An infinity against anything else differs: its tolerance would be infinite too.
            if (std::isfinite(d) && !(d > kAsymmetryTolerance * std::max(std::abs(a), std::abs(b)))) continue;
            if (d > largest) {
                found = true;
                largest = d;
                row = i, column = j;
            }
        }
    }
    if (!found) return;
    Warn(matrix.name + ": not symmetric: row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
         " holds " + FormatNumber(matrix.at(row, column), csv) + " but row " + std::to_string(column + 1) +
         ", column " + std::to_string(row + 1) + " holds " + FormatNumber(matrix.at(column, row), csv) +
         "; the upper triangle is used");
}

// The eigenvalues, then each eigenvector under its value.
void PrintSummary(const Grid& r, const CsvOptions& csv) {
    const std::size_t n = r.columns;
    std::string out = "eigenvalues (largest first)\n";
    for (std::size_t k = 0; k < n; ++k) out += "  " + std::to_string(k + 1) + "  " + FormatNumber(r.at(n, k), csv) + "\n";
    for (std::size_t k = 0; k < n; ++k) {
        out += "eigenvector " + std::to_string(k + 1) + " (eigenvalue " + FormatNumber(r.at(n, k), csv) + ")\n";
        for (std::size_t i = 0; i < n; ++i) out += "  " + FormatNumber(r.at(i, k), csv) + "\n";
    }
    WriteOut(out);
}

// The eigenvectors over the eigenvalues, n + 1 rows of n; false when the library gave none (its
// reason stands, or the not-square refusal's, said as the library says it).
bool Diagonalize(const Range& matrix, bool accurate, Grid& result, int& status) {
    if (matrix.rows != matrix.columns) {
        // The array form takes only square matrices: this refusal and its message are the tool's now.
        const char* const kNotSquare = "Symmetric matrix must be square";
        std::fprintf(stderr, "TARNEX.DLL: %s\n", kNotSquare);
        status = ReportNoResult("diagonalize", kNotSquare);
        return false;
    }
    const std::size_t n = matrix.rows;
    result.rows = n + 1;
    result.columns = n;
    result.values.assign(n * n + n, 0.0);
    double* vectors = result.values.data();
    const auto solve = accurate ? tarnex_diagonalize_accurate_array : tarnex_diagonalize_array;
    const tarnex_status solved = solve(matrix.values.data(), n, vectors, vectors + n * n, nullptr, nullptr, 0);
    if (solved < 0) {
        status = ReportRefusal(solved, "diagonalize");
        return false;
    }
    return true;
}

}  // namespace

void AddDiagonalizeCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string matrix, plot;
        bool accurate = false, summary = false;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddSubcommand(app, "diagonalize", "Eigenvalues and eigenvectors of a symmetric matrix (Jacobi rotations)");
    if (command == nullptr) return;
    const std::string most = std::to_string(TARNEX_ARRAY_MAX_ORDER);
    command->add_option("MATRIX", args->matrix,
                        "CSV of a square matrix, at most " + most + " x " + most + " ('-' for standard input)")
        ->required();
    command->add_flag("--accurate", args->accurate,
                      "Rotate with c = s = 1/sqrt(2) in full where two diagonal values are equal (see below)");
    command->add_flag("--summary", args->summary, "Print the eigenvalues, then each eigenvector under its value");
    AddInputOptions(*command, args->csv);
    AddPlotOption(*command, args->plot, "the eigenvalues in order (scree) and the eigenvectors as a heat map");
    command->footer(
        "Prints n + 1 rows of n values for an n x n MATRIX: the first n rows hold the\n"
        "eigenvectors, one per column, and the last row the eigenvalues, largest first; each\n"
        "column's eigenvector belongs to the eigenvalue below it. Only the upper triangle and the\n"
        "diagonal are read: a matrix that is not symmetric is taken as the symmetric matrix of\n"
        "its upper triangle, with a warning naming the element and mirror that differ most (they\n"
        "differ when further apart than 4 * 2^-52 times the larger magnitude, or one is infinite\n"
        "or NaN). The signs of the eigenvectors are as the rotations leave them.\n\n"
        "Accuracy: where two diagonal values are equal the rotation is by 45 degrees, and the\n"
        "function has always used the nine-digit cosine 0.707106781 there. Such a rotation is\n"
        "not quite orthogonal: the 2 x 2 matrix 3,1 / 1,3 gives 3.999999997889456 and\n"
        "1.9999999989447277 for 4 and 2, and on correlation matrices (a diagonal of ones, the\n"
        "input of a principal-component analysis) the eigenvalues are off by about 4e-10\n"
        "relative and the residuals |Av - lv| / max|l| reach 1e-6. --accurate uses 1/sqrt(2) to\n"
        "the last bit and is otherwise the same method: residuals and orthogonality within a\n"
        "few units of rounding (about 1e-15). Without a 45-degree rotation both give the same bits.\n\n"
        "Examples:\n"
        "  tarnex diagonalize examples/diagonalize/matrix.csv\n"
        "  tarnex diagonalize --accurate --summary correlations.csv");
    commands.push_back({command, [args] {
                            PlotFile plot(args->plot);
                            const Range matrix = ReadInput(args->matrix, args->csv);
                            Grid result;
                            int status = kExitResult;
                            if (!Diagonalize(matrix, args->accurate, result, status)) return status;
                            SayAsymmetry(matrix, args->csv);
                            plot.decimal = args->csv.decimal;
                            if (args->summary)
                                PrintSummary(result, args->csv);
                            else
                                PrintResult(result, args->csv);
                            if (plot) PlotDiagonalize(plot, result);
                            return kExitResult;
                        }});
}

}  // namespace tarnex::cli
