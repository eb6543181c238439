// A NaN in the tool's output is "nan" whatever its sign bit, which depends on how the NaN was
// made (the processor's inf - inf has it set, a compiler's folding may not): the text of a
// run is the same in every build.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common.h"
#include "run_tool.h"

namespace tarnex::testing {
namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(NanText, NanPrintsTheSameWhateverItsSignBit) {
    const double nan = std::nan(""), negative = std::copysign(nan, -1.0);
    ASSERT_TRUE(std::signbit(negative));
    cli::CsvOptions comma;
    comma.decimal = ',';
    for (const double value : {nan, negative}) {
        EXPECT_EQ(cli::FormatNumber(value), "nan");
        EXPECT_EQ(cli::FormatNumber(value, comma), "nan");
    }
    // inf + -inf: the processor's NaN, with its sign bit set on x86-64.
    const ToolRun run = RunTool("smoothweights --quiet " + Quoted(WriteFile("inf.csv", "inf\n-inf\n1\n2\n")) + " " +
                                Quoted(WriteFile("w3.csv", "1\n1\n1\n")) + " --divisor 3");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "nan\nnan\n-inf\n-inf\n");
}

}  // namespace
}  // namespace tarnex::testing
