// A tool built without PLplot: every command still computes, and --plot is refused in one
// line before anything is computed, leaving no file behind.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

namespace fs = std::filesystem;

TEST(ToolWithoutPlot, ComputesAndRefusesPicturesInOneLine) {
    const std::string args = "frequency '" + Example("frequency/data.csv") + "' '" + Example("frequency/bins.csv") + "'";
    const ToolRun plain = RunTool(args);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "4\n6\n5\n3\n2\n");

    const fs::path folder = fs::temp_directory_path() / ("tarnex-without-plot-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string svg = (folder / "counts.svg").string();
    const ToolRun drawn = RunTool(args + " --plot '" + svg + "'");
    EXPECT_EQ(drawn.status, 2);
    EXPECT_EQ(drawn.out, "");
    EXPECT_EQ(std::count(drawn.err.begin(), drawn.err.end(), '\n'), 1) << drawn.err;
    EXPECT_EQ(drawn.err, "tarnex: --plot " + svg + ": pictures are not available, this tool was built without PLplot\n");
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tarnex::testing
