// tarnex diagonalize end to end: eigenvectors over eigenvalues, refused shapes, help.
#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

// Runs the diagonalize command on a shipped file and on small matrices from standard input, and
// compares the printed text digit for digit. For an n x n input the output has n rows of
// eigenvectors, one vector to a column, and below them one row of eigenvalues in the same column
// order.
TEST(ToolDiagonalize, OnTheShippedExamplePrintsEigenvectorsOverSortedEigenvalues) {
    ToolRun run = RunTool("diagonalize '" + Example("diagonalize/matrix.csv") + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "0.71804595945067962,0.20171109662094275,0.64226000676603279,-0.17670517062447649\n"
              "0.22115298815518064,0.78944991248743934,-0.54418784819468669,-0.1781004699063006\n"
              "-0.55735137713750948,0.57963416931678768,0.52022185093861506,0.28766803431970095\n"
              "0.35335647489399291,0.010280998686330369,-0.14398227457619125,0.92428491674611279\n"
              "6.8446211072349659,2.2685314064312414,1.0843644637732166,-2.1975169774394252\n");
    EXPECT_EQ(run.err, "");
}

TEST(ToolDiagonalize, ReadsOnlyTheUpperTriangle) {
    ToolRun symmetric = RunTool("diagonalize -", "3,1\n1,1\n");
    // The -7 below the diagonal contradicts the 1 above it, yet the output must equal that of the
    // symmetric matrix.
    ToolRun lower = RunTool("diagonalize -", "3,1\n-7,1\n");
    EXPECT_EQ(symmetric.status, 0) << symmetric.err;
    EXPECT_EQ(lower.out, symmetric.out);
    EXPECT_EQ(RunTool("diagonalize -", "7.5\n").out, "1\n7.5\n");
}

// A 91 x 91 input, the first the library refuses for its size, is already more than a range holds.
TEST(ToolDiagonalize, ANonSquareMatrixShowsTheMessageAndExitsWithOne) {
    // The file reads well and it is the library that refuses the shape, so the status is 1, not
    // the 2 given for unreadable input. The library's message appears on its own line and again in
    // the tool's.
    ToolRun run = RunTool("diagonalize '" + WriteFile("matrix.csv", "1,2,3\n4,5,6\n") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "TARNEX.DLL: Symmetric matrix must be square\ntarnex: diagonalize: no result: Symmetric matrix must be square\n");
}

TEST(ToolDiagonalize, HelpSaysWhatTheRowsAreWithAnExample) {
    ToolRun help = RunTool("diagonalize --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("eigenvalues, largest first"), std::string::npos);
    EXPECT_NE(help.out.find("Example"), std::string::npos);
}

}  // namespace
}  // namespace tarnex::testing
