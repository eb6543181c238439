// tarnex polycurvefit end to end: the shipped example, the degree option, no result.
#include <algorithm>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

std::string ExampleArgs() {
    return "polycurvefit --header '" + Example("polycurvefit/time.csv") + "' '" + Example("polycurvefit/height.csv") +
           "'";
}

TEST(ToolPolyCurveFit, TheShippedExamplePrintsTenRowsOfThreeColumns) {
    ToolRun run = RunTool(ExampleArgs() + " --degree 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBack(run.out),
              ReadBack("1.5187500000000007,0.018750000000000711,1.5187500000000007\n"
              "3.4561309523809514,-0.053869047619048427,8.9697619047618957\n"
              "4.7833928571428554,0.053392857142855021,-4.8809523809523743\n"
              "5.5005357142857125,-0.039464285714287506,0.046273910593197791\n"
              "5.6075595238095222,0.027559523809522091,0.12352664570669031\n"
              "5.1044642857142852,0.034464285714284948,0.067870758867843536\n"
              "3.9912500000000026,-0.06874999999999698,0.054981598653332527\n"
              "2.2679166666666717,0.027916666666671475,0.99906296192521271\n"
              "0,0,0.99953137115610968\n"
              "0,0,0\n"));
}

TEST(ToolPolyCurveFit, TooFewPointsStillPrintTheIndicator) {
    std::string x = WriteFile("x.csv", "1\n2\n"), y = WriteFile("y.csv", "3\n5\n");
    ToolRun run = RunTool("polycurvefit '" + x + "' '" + y + "' -d 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n0,0,1\n");
}

TEST(ToolPolyCurveFit, ABadDegreeIsAUsageErrorOnOneLine) {
    for (const char* degree : {"", "--degree 0", "--degree -2", "--degree 32768", "--degree two"}) {
        ToolRun run = RunTool(ExampleArgs() + " " + degree);
        EXPECT_EQ(run.status, 2) << degree;
        EXPECT_EQ(run.out, "") << degree;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << degree << ": " << run.err;
        EXPECT_NE(run.err.find("--degree"), std::string::npos) << degree << ": " << run.err;
    }
}

TEST(ToolPolyCurveFit, YShorterThanXGivesNoResult) {
    std::string x = WriteFile("x.csv", "1\n2\n3\n4\n"), y = WriteFile("y.csv", "3\n5\n6\n");
    ToolRun run = RunTool("polycurvefit '" + x + "' '" + y + "' --degree 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnex: polycurvefit: no result: y holds 3 values; x gives 4 points\n");
}

TEST(ToolPolyCurveFit, HelpExplainsTheColumnsWithAnExample) {
    ToolRun run = RunTool("polycurvefit --help");
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"column 0", "column 1", "column 2", "row 2D+5", "Example", "--degree"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace tarnex::testing
