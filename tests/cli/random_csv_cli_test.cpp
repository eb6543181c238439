// The tool's front end on random CSV files, a fixed number of cases from a fixed seed (so a
// failure repeats): every command on files of random cells (numbers, special values, text,
// quotes, blanks, ragged rows, other delimiters and decimal marks). Each run ends with a
// status of the tool's own (0 to 3, never a signal or a sanitizer's report), within a
// generous bound, and says anything on standard error in the tool's or the library's lines.
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_tool.h"

namespace tarnex::testing {
namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// odd: the file's cells may be special values, text and broken numbers.
std::string RandomCell(std::mt19937& random, bool odd) {
    static const char* const kSpecial[] = {"nan", "-inf", "inf", "1e308", "-1e308", "4.9e-324", "-0", "0x10", "1,5",
                                           "\"2\"", "\"3\"\"\"", "abc", "", " ", "+-1", "1e", ".5", "5.", "١"};
    switch (random() % 12) {
        case 0:
            if (!odd) return "7";
            return kSpecial[random() % (sizeof kSpecial / sizeof *kSpecial)];
        case 1:
            return std::to_string(static_cast<int>(random() % 2001) - 1000);
        default: {
            std::ostringstream s;
            s.precision(17);
            s << std::uniform_real_distribution<double>(-100.0, 100.0)(random);
            return s.str();
        }
    }
}

std::string RandomCsv(std::mt19937& random) {
    const char delimiter = ",;\t"[random() % 3];
    const std::size_t rows = random() % 40, columns = 1 + random() % 4;
    const bool odd = random() % 3 == 0;
    std::string text = random() % 5 == 0 ? "a,b,c,d\n" : "";
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t width = odd && random() % 8 == 0 ? 1 + random() % 5 : columns;  // now and then ragged
        for (std::size_t c = 0; c < width; ++c) {
            if (c != 0) text += delimiter;
            text += RandomCell(random, odd);
        }
        text += random() % 10 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST(RandomCsv, EveryCommandEndsWithItsOwnStatusOnRandomFiles) {
    constexpr int kCases = 300;
    std::mt19937 random(97531);
    const char* const kCommands[] = {"frequency A B",
                                     "diagonalize A",
                                     "polycurvefit A B --degree 2",
                                     "cubicsplines A B",
                                     "calcspline A B --at 0.5",
                                     "smoothsg A --window 2 --order 1",
                                     "smoothweights A B --divisor 3"};
    const char* const kOptions[] = {"", "", " --header", " --delimiter ';'", " --decimal ,", " --quiet"};
    // The first range now and then picked by a column's number or name.
    const char* const kPicks[] = {"", "", "", ":1", ":2", ":a"};
    int results = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string a = WriteFile("random-a.csv", RandomCsv(random)), b = WriteFile("random-b.csv", RandomCsv(random));
        std::string args = kCommands[random() % (sizeof kCommands / sizeof *kCommands)];
        args += kOptions[random() % (sizeof kOptions / sizeof *kOptions)];
        const std::string pick = kPicks[random() % (sizeof kPicks / sizeof *kPicks)];
        for (std::size_t at; (at = args.find(" A")) != std::string::npos;) args.replace(at + 1, 1, Quoted(a) + pick);
        for (std::size_t at; (at = args.find(" B")) != std::string::npos;) args.replace(at + 1, 1, Quoted(b));
        const auto start = std::chrono::steady_clock::now();
        const ToolRun run = RunTool(args);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(run.status >= 0 && run.status <= 3) << "case " << i << ": tarnex " << args << "\n" << run.err;
        EXPECT_LT(seconds, 30.0) << "case " << i << ": tarnex " << args;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.rfind("tarnex: ", 0) == 0 || line.rfind("TARNEX.DLL: ", 0) == 0)
                << "case " << i << ": tarnex " << args << "\n" << run.err;
        if (run.status == 0) ++results;
    }
    std::printf("%d of %d random cases gave a result\n", results, kCases);
    EXPECT_GT(results, 0);
}

}  // namespace
}  // namespace tarnex::testing
