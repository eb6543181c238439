// tarnex diagonalize end to end: eigenvectors over eigenvalues, refused shapes, help.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Checks the printed eigenvectors and eigenvalues, the warnings on matrices that are not symmetric
// and the refusals, by running the tool on files or standard input. Where no literal result is
// given, the expected output comes from a second run on an equivalent matrix or from the array
// functions called directly. Symmetric makes the large input for that last comparison, once as
// text for the tool and once as doubles for the functions. Status 1 stands for a matrix that was
// read but gave no result.
TEST(ToolDiagonalize, OnTheShippedExamplePrintsEigenvectorsOverSortedEigenvalues) {
    ToolRun run = RunTool("diagonalize '" + Example("diagonalize/matrix.csv") + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // Each column is an eigenvector with its eigenvalue in the last row. The order is by signed
    // value and not by size: -2.1975 comes after 1.0844.
    EXPECT_EQ(ReadBack(run.out),
              ReadBack("0.71804595945067962,0.20171109662094275,0.64226000676603279,-0.17670517062447649\n"
              "0.22115298815518064,0.78944991248743934,-0.54418784819468669,-0.1781004699063006\n"
              "-0.55735137713750948,0.57963416931678768,0.52022185093861506,0.28766803431970095\n"
              "0.35335647489399291,0.010280998686330369,-0.14398227457619125,0.92428491674611279\n"
              "6.8446211072349659,2.2685314064312414,1.0843644637732166,-2.1975169774394252\n"));
    EXPECT_EQ(run.err, "");
}

TEST(ToolDiagonalize, ReadsOnlyTheUpperTriangle) {
    ToolRun symmetric = RunTool("diagonalize -", "3,1\n1,1\n");
    ToolRun lower = RunTool("diagonalize -", "3,1\n-7,1\n");
    EXPECT_EQ(symmetric.status, 0) << symmetric.err;
    // Only standard output is compared, since the -7 against the 1 above the diagonal also brings
    // a warning on standard error.
    EXPECT_EQ(lower.out, symmetric.out);
    // A single number is its own eigenvalue, with the eigenvector 1.
    EXPECT_EQ(RunTool("diagonalize -", "7.5\n").out, "1\n7.5\n");
}

TEST(ToolDiagonalize, ANonSquareMatrixShowsTheMessageAndExitsWithOne) {
    ToolRun run = RunTool("diagonalize '" + WriteFile("matrix.csv", "1,2,3\n4,5,6\n") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The refusal is told twice, first as the library's message and then on the tool's own line
    // with the command's name.
    EXPECT_EQ(run.err, "TARNEX.DLL: Symmetric matrix must be square\ntarnex: diagonalize: no result: Symmetric matrix must be square\n");
}

// A symmetric n x n matrix of fixed pseudo-random values off a diagonal of ones (where the two
// solvers part), as CSV and as doubles.
struct Matrix {
    // Row after row, n * n of them.
    std::vector<double> values;
    // The same numbers as text. The tool reads this while the array functions get the doubles, so
    // the bits can agree only if the text reads back exactly.
    std::string csv;
};

Matrix Symmetric(std::size_t n) {
    Matrix m;
    m.values.resize(n * n);
    // A fixed start and unsigned arithmetic, which wraps by definition, give the same matrix on
    // every run.
    std::uint64_t state = 91;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = r; c < n; ++c) {
            // The state also advances on the diagonal, where its value is not used; skipping that
            // step would change every element after the first.
            state = state * 6364136223846793005u + 1442695040888963407u;
            // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2 to
            // the 53rd. The quotient lies in [0, 1) and the result in [-1, 1): a quotient of 0.25
            // gives -0.5.
            m.values[r * n + c] = m.values[c * n + r] =
                r == c ? 1.0 : static_cast<double>(state >> 11) / 9007199254740992.0 * 2 - 1;
        }
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c) m.csv += cli::FormatNumber(m.values[r * n + c]) + (c + 1 < n ? "," : "\n");
    return m;
}

// Past the 90 x 90 a record's result holds: the tool prints the array functions' bits, both solvers.
TEST(ToolDiagonalize, A120By120MatrixGivesTheArrayFunctionsBits) {
    constexpr std::size_t n = 120;
    const Matrix m = Symmetric(n);
    const std::string file = WriteFile("m120.csv", m.csv);
    std::vector<std::string> printed;
    for (const bool accurate : {false, true}) {
        // 14 400 vector elements and then 120 eigenvalues, the order in which the tool prints
        // them, so one loop can format the whole buffer as 121 lines.
        std::vector<double> out(n * n + n);
        const auto solve = accurate ? tarnex_diagonalize_accurate_array : tarnex_diagonalize_array;
        ASSERT_EQ(solve(m.values.data(), n, out.data(), out.data() + n * n, nullptr, nullptr, 0), TARNEX_OK);
        std::string want;
        for (std::size_t i = 0; i < out.size(); ++i) want += cli::FormatNumber(out[i]) + ((i + 1) % n ? "," : "\n");
        // Either branch ends with the opening quote of the file name, which the last piece closes.
        const ToolRun run = RunTool(std::string("diagonalize ") + (accurate ? "--accurate '" : "'") + file + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == want) << "accurate: " << accurate;  // 14 520 numbers: no diff printed
        printed.push_back(run.out);
    }
    // If both solvers gave the same bits, a tool that ignored --accurate would pass the
    // comparisons above.
    EXPECT_NE(printed[0], printed[1]) << "the matrix takes no 45-degree rotation: --accurate is not tested";
}

TEST(ToolDiagonalize, PastTheLargestOrderIsRefusedOnOneLine) {
    const std::size_t n = TARNEX_ARRAY_MAX_ORDER + 1;
    std::string row;
    for (std::size_t c = 0; c < n; ++c) row += c + 1 < n ? "0," : "0\n";
    std::string csv;
    for (std::size_t r = 0; r < n; ++r) csv += row;
    const ToolRun run = RunTool("diagonalize '" + WriteFile("zeros.csv", csv) + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string order = std::to_string(n) + " x " + std::to_string(n);
    // n is one above the limit, so n - 1 is the largest order the message has to name.
    EXPECT_EQ(run.err, "tarnex: diagonalize: no result: DIAGONALIZE: a " + order + " matrix; the solver takes at most " +
                           std::to_string(n - 1) + " x " + std::to_string(n - 1) + "\n");
}

TEST(ToolDiagonalize, HelpSaysWhatTheRowsAreWithAnExample) {
    ToolRun help = RunTool("diagonalize --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("eigenvalues, largest first"), std::string::npos);
    EXPECT_NE(help.out.find("Example"), std::string::npos);
}

// An element and its mirror that differ by more than four units of rounding of the larger are
// said, the largest of them named; the result is the upper triangle's, as without the warning.
TEST(ToolDiagonalize, AMatrixThatIsNotSymmetricIsSaidAndItsUpperTriangleUsed) {
    // In the second case 2 and 2.5 differ by 0.5 but 4 and 10 by 6, so the later pair is named. In
    // the third all three pairs differ by 1 and the first is kept. Near 1 a unit of rounding is 2
    // to the -52nd, about 2.2e-16: 1.0000000000000009 is four units up and 1.000000000000001 reads
    // as five.
    const struct {
        const char* label;
        std::string matrix, upper;  // the matrix, and the symmetric one of its upper triangle
        std::string warning;        // after "<stdin>: "
    } cases[] = {
        {"symmetric", "2,-1\n-1,3\n", "2,-1\n-1,3\n", ""},
        {"the largest asymmetry named", "1,2,3\n2.5,1,4\n3,10,1\n", "1,2,3\n2,1,4\n3,4,1\n",
         "row 2, column 3 holds 4 but row 3, column 2 holds 10"},
        {"equal asymmetries: the first row after row", "1,2,5\n3,1,0\n6,1,1\n", "1,2,5\n2,1,0\n5,0,1\n",
         "row 1, column 2 holds 2 but row 2, column 1 holds 3"},
        {"four units of rounding apart: symmetric", "1,1.0000000000000009\n1,2\n", "1,1.0000000000000009\n1.0000000000000009,2\n", ""},
        {"five units apart: said, in the shortest text", "1,1.000000000000001\n1,2\n", "1,1.000000000000001\n1.000000000000001,2\n",
         "row 1, column 2 holds 1.000000000000001 but row 2, column 1 holds 1"},
        {"a NaN against a number counts as the largest", "1,5,nan\n1,1,0\n0,0,1\n", "1,5,nan\n5,1,0\nnan,0,1\n",
         "row 1, column 3 holds nan but row 3, column 1 holds 0"},
        {"two NaNs are the same", "1,nan\nnan,1\n", "1,nan\nnan,1\n", ""},
        {"an infinity against a number", "1,inf\n1e308,1\n", "1,inf\ninf,1\n",
         "row 1, column 2 holds inf but row 2, column 1 holds 1e+308"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool("diagonalize -", c.matrix);
        // The symmetric twin runs with -q, so equal output shows that the lower triangle changes
        // nothing and that the warning leaves the result alone.
        const ToolRun upper = RunTool("diagonalize -q -", c.upper);
        EXPECT_EQ(run.status, 0) << c.label;
        EXPECT_EQ(run.out, upper.out) << c.label;
        const std::string said = c.warning.empty() ? ""
                                                   : "tarnex: warning: <stdin>: not symmetric: " + c.warning +
                                                         "; the upper triangle is used\n";
        std::string warnings = run.err;
        // The reader's own line on a NaN or infinity comes first.
        if (warnings.rfind("tarnex: warning: <stdin>:1:", 0) == 0) warnings = warnings.substr(warnings.find('\n') + 1);
        EXPECT_EQ(warnings, said) << c.label;
    }
    // With a decimal comma the numbers are said as the output writes them.
    const ToolRun comma = RunTool("diagonalize --delimiter ';' --decimal , -", "1;2,5\n0,5;1\n");
    EXPECT_NE(comma.err.find("holds 2,5 but row 2, column 1 holds 0,5"), std::string::npos) << comma.err;
    EXPECT_EQ(RunTool("diagonalize -q -", "1,2\n3,1\n").err, "");
}

}  // namespace
}  // namespace tarnex::testing
