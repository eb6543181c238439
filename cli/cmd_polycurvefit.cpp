#include <cstdint>

#include "common.h"

namespace tarnex::cli {

void AddPolyCurveFitCommand(CLI::App& app, CommandList& commands) {
    struct Args {
        std::string x, y;
        std::int16_t degree = 0;
        CsvOptions csv;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        app.add_subcommand("polycurvefit", "Fit a polynomial of degree D to the points (X, Y) by least squares");
    command->add_option("X", args->x, "CSV column (or row) of the points' x values ('-' for standard input)")
        ->required();
    command->add_option("Y", args->y, "CSV column (or row) of the points' y values, in the same order")->required();
    command->add_option("--degree,-d", args->degree, "Degree D of the polynomial, 1 to 32767")
        ->required()
        ->check(CLI::Range(1, 32767));
    AddInputOptions(*command, args->csv);
    command->footer(
        "Fits y = c0 + c1 x + ... + cD x^D to the n points through the normal equations and\n"
        "prints max(2D + 6, n) rows of three columns:\n"
        "  column 0, rows 0 to n-1       the fitted value at each point\n"
        "  column 1, rows 0 to n-1       the residual: fitted minus observed\n"
        "  column 2, rows 0 to D         the coefficients c0 (the constant term) to cD\n"
        "            rows D+1 to 2D+1    the standard error of each coefficient, in the same order\n"
        "            row 2D+2            the standard error of estimate, sqrt(SSE / (n - D - 1))\n"
        "            row 2D+3            R squared\n"
        "            row 2D+4            the square root of R squared (multiple correlation)\n"
        "            row 2D+5            1 when the fit was impossible (n <= D + 1: then every other\n"
        "                                cell is 0) or the normal matrix singular (its determinant\n"
        "                                below 1e-07), else 0\n"
        "Every other cell is 0. n is the longer side of X; a larger X range uses its first n\n"
        "values in row order, and Y gives its first n values in row order whatever its shape.\n"
        "No result (status 1) when Y holds fewer than n values or the fit needs more than " +
        std::to_string(TARNEX_MAX_VALUES) +
        "\nvalues (n (D + 1), or the result's 3 max(2D + 6, n)).\n\n"
        "Example (eight readings, degree 2: ten rows):\n"
        "  tarnex polycurvefit --header examples/polycurvefit/time.csv examples/polycurvefit/height.csv -d 2");
    commands.push_back({command, [args] {
                            ValueArrayBuffer x = ReadArray(args->x, args->csv);
                            ValueArrayBuffer y = ReadArray(args->y, args->csv);
                            return PrintResult(POLYCURVEFIT(x.get(), y.get(), args->degree), "polycurvefit");
                        }});
}

}  // namespace tarnex::cli
