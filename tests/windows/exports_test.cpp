// The module as Windows sees it: its names, version block and string table, its
// exports by name and by ordinal, the lifecycle exports, and a table of cases
// through each numerical function.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "library.h"
#include "sections.h"

namespace tarnex::windows_test {
namespace {

using testing::HostArray;

void checkModule(const Library& lib) {
    Check(GetModuleHandleA("TARNEX") == lib.module, "the module is known as TARNEX");
    char path[MAX_PATH] = {};
    GetModuleFileNameA(lib.module, path, MAX_PATH);
    std::string file(path);
    // The suffix is 11 characters with its backslash, which rules out a longer name that merely
    // ends in TARNEX.DLL. The size test keeps the subtraction from wrapping on a short path.
    Check(file.size() >= 11 && file.substr(file.size() - 11) == "\\TARNEX.DLL", "the file is TARNEX.DLL: " + file);

    DWORD ignored = 0;
    // The size is 0 when there is no version block; the empty vector then makes found false
    // without any further call.
    std::vector<char> info(GetFileVersionInfoSizeA(path, &ignored));
    void* description = nullptr;
    UINT length = 0;
    bool found = !info.empty() && GetFileVersionInfoA(path, 0, static_cast<DWORD>(info.size()), info.data()) &&
                 VerQueryValueA(info.data(), "\\StringFileInfo\\040904E4\\FileDescription", &description, &length);
    // description points into info, so it is read while info is alive, and only when found is
    // true; otherwise it is still null.
    Check(found && std::string(static_cast<const char*>(description)) ==
                       "Excel frequency, diagonalization & curve fitting DLL",
          "the version block's FileDescription is the module description");
}

void checkStringTable(const Library& lib) {
    const char* const messages[] = {
        "Invalid task. Cannot initiate TARNEX",
        "Out of memory",
        "Memory error",
        "Symmetric matrix must be square",
        "Unable to find active task. Call InitTarnex!",
        "Internal memory error in ScratchPool",
        "Internal memory error in ReturnPool",
    };
    // Strings are stored in blocks of 16, so ids 7 to 15 are the rest of the first block and 16
    // starts the next. All of them must be absent, for which LoadStringA returns 0.
    for (UINT id = 0; id <= 16; ++id) {
        // Zeroed on each pass, so an absent string compares as empty rather than as the one before
        // it.
        char buffer[96] = {};
        int length = LoadStringA(lib.module, id, buffer, sizeof buffer);
        std::string expected = id < 7 ? messages[id] : "";
        Check(length == static_cast<int>(expected.size()) && expected == buffer,
              "string " + std::to_string(id) + " reads \"" + expected + "\", not \"" + buffer + "\"");
    }
}

void checkExportTable(const Library& lib) {
    for (const Export& e : kExports) {
        FARPROC byName = GetProcAddress(lib.module, e.name);
        FARPROC byOrdinal = GetProcAddress(lib.module, MAKEINTRESOURCEA(e.ordinal));
        // The null test is needed because two failed lookups would also compare equal.
        Check(byName != nullptr && byName == byOrdinal,
              std::string(e.name) + " resolves by name and by ordinal " + std::to_string(e.ordinal) + " alike");
    }
    WORD last = 0;
    // Finds the highest ordinal in the table, whatever its order, so that the first probe below
    // lies just past it.
    for (const Export& e : kExports) last = e.ordinal > last ? e.ordinal : last;
    for (WORD unused : {static_cast<WORD>(last + 1), WORD{100}, WORD{0xFFFF}})
        Check(GetProcAddress(lib.module, MAKEINTRESOURCEA(unused)) == nullptr,
              "ordinal " + std::to_string(unused) + " is not exported");
    // The stdcall symbols must not be exported beside the plain names, nor the entry point.
    for (const char* hidden : {"FREQUENCY@8", "_FREQUENCY@8", "INITTARNEX@0", "DllMain", "DllMain@12"})
        Check(GetProcAddress(lib.module, hidden) == nullptr, std::string(hidden) + " is not exported");
}

// The steps build on each other: the block counts hold only if this thread starts without results
// and nothing else calls an export in between.
void checkLifecycle(const Library& lib) {
    const HostArray data = HostArray::Column({1, 2, 2, 3, 5});
    const HostArray bins = HostArray::Column({2, 4});
    // Registering twice doesn't nest: the single EXITTARNEX below is expected to undo both.
    Check(lib.INITTARNEX() == 1 && lib.INITTARNEX() == 1, "INITTARNEX registers the thread, twice alike");
    Check(lib.FREQUENCY(data.get(), bins.get()) != nullptr, "FREQUENCY gives a result");
    Check(lib.tarnex_pool_block_count(0) == 1, "the thread holds one result block");
    Check(lib.LIBMAIN(1, 0, 10000, "") == 1, "LIBMAIN returns 1");
    // The count is read again to show that LIBMAIN neither freed the block of the FREQUENCY result
    // nor added one.
    Check(lib.tarnex_pool_block_count(0) == 1, "LIBMAIN on the loaded library keeps the task's block");
    Check(lib.WEP(0) == 0, "WEP returns 0");
    Check(lib.EXITTARNEX() == 0, "EXITTARNEX of the only task returns 0");
    Check(lib.tarnex_pool_block_count(0) == 0 && lib.tarnex_pool_block_count(1) == 0, "both pools are empty");
}

// tarnex_last_reason through the DLL, called with the C convention on both builds.
void checkReason(const Library& lib) {
    const HostArray one = HostArray::Column({1});
    char text[64] = {};
    // The thread has not registered again since checkLifecycle ended it; the numerical exports are
    // expected to work all the same.
    Check(lib.CUBICSPLINES(one.get(), one.get()) == nullptr, "CUBICSPLINES refuses one point");
    Check(lib.tarnex_last_reason(text, sizeof text) == TARNEX_REASON_TOO_FEW_VALUES &&
              std::string(text) == "x has 1 rows: a spline needs at least 2 points",
          std::string("the reason names the rows: ") + text);
    // The smallest valid pair: two knots and one row of coefficients. Only the presence of a
    // result is checked, not its value.
    const HostArray knots = HostArray::Column({0, 1}), table(1, 4, {1, 2, 3, 4});
    const double t = 0.5;
    Check(lib.CALCSPLINE(knots.get(), table.get(), &t) != nullptr, "CALCSPLINE gives a result");
    // text still holds the earlier message, so an empty string here shows that the call wrote to
    // the buffer.
    Check(lib.tarnex_last_reason(text, sizeof text) == TARNEX_REASON_NONE && text[0] == '\0',
          "a result leaves no reason");
    // Ends the task so that checkFunctions starts without its blocks.
    lib.EXITTARNEX();
}

// One row of the table in checkFunctions. The call is stored rather than made, so each export runs
// only when its row is checked.
struct FunctionCase {
    std::string label;
    std::function<ValueArray*()> call;
    std::uint16_t rows, columns;
    std::vector<double> expected;  // every value, row after row
    double tolerance;
};

void checkFunctions(const Library& lib) {
    const double pi = std::acos(-1.0);
    // The matrix [[3, 1], [1, 1]] is diagonalised by a rotation of half the angle whose tangent is
    // 2 * 1 / (3 - 1) = 1, so by pi / 8. Its eigenvalues are 2 + sqrt(2) and 2 - sqrt(2).
    const double c = std::cos(pi / 8), s = std::sin(pi / 8);
    const HostArray freqData = HostArray::Column({1, 2, 2, 3, 5}), freqBins = HostArray::Column({2, 4});
    // Of 1, 2, 3, two are at most 2 and one more is at most 10. The expected 2x3 result has one
    // row more than the bins and is filled with zeros after those counts.
    const HostArray freqRowBins = HostArray::Row({2, 10, 20}), freqSmall = HostArray::Column({1, 2, 3});
    // Not const, as DIAGONALIZE rotates them in place; each serves one case only. The expected
    // results hold the eigenvectors as columns with the eigenvalues below them, largest first: for
    // diag(1, 3, 2) the last row is 3, 2, 1 and the first column picks the second axis.
    HostArray tilted(2, 2, {3, 1, 1, 1}), diagonal(3, 3, {1, 0, 0, 0, 3, 0, 0, 0, 2}), single(1, 1, {7});
    // The first expected column is the fitted line and the second is fit minus y, such as 1.2 - 1
    // = 0.2. The third starts with the two coefficients. The squared residuals add up to 0.8, so
    // the variance is 0.8 / 2 = 0.4, and the coefficients' variances are 0.28 and 0.08. The total
    // variation is 8, which gives 1 - 0.8 / 8 = 0.9.
    const HostArray fitX = HostArray::Column({0, 1, 2, 3}), fitY = HostArray::Column({1, 3, 3, 5});
    const HostArray knots = HostArray::Column({0, 1, 2}), heights = HostArray::Column({0, 1, 0});
    const HostArray table(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    // Beyond either end the last row of the table applies, measured from its knot at 1. At 3 the
    // distance is 2: 1 - 6 + 4 = -1. At -1 it is -2: 1 - 6 - 4 = -9, where the first row would
    // give -1.
    const double half = 0.5, three = 3, minusOne = -1, six = 6;
    const HostArray ramp = HostArray::Column({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Divided by 6, the inner values are 3, 2 and 1; the expected result repeats the nearest of
    // them at each end.
    const HostArray spike = HostArray::Column({0, 0, 6, 0, 0}), weights = HostArray::Row({1, 2, 3});

    // The lambdas capture the arrays above by reference, so the table must not outlive this
    // function. A tolerance of 0 demands equal values and is kept for results that come out exact.
    const FunctionCase cases[] = {
        {"FREQUENCY of the worked example", [&] { return lib.FREQUENCY(freqData.get(), freqBins.get()); }, 3, 1,
         {3, 1, 1}, 0},
        {"FREQUENCY with bins as a row", [&] { return lib.FREQUENCY(freqSmall.get(), freqRowBins.get()); }, 2, 3,
         {2, 1, 0, 0, 0, 0}, 0},
        {"DIAGONALIZE [[3, 1], [1, 1]]", [&] { return lib.DIAGONALIZE(tilted.get()); }, 3, 2,
         {c, -s, s, c, 2 + std::sqrt(2.0), 2 - std::sqrt(2.0)}, 1e-12},
        {"DIAGONALIZE diag(1, 3, 2)", [&] { return lib.DIAGONALIZE(diagonal.get()); }, 4, 3,
         {0, 0, 1, 1, 0, 0, 0, 1, 0, 3, 2, 1}, 0},
        {"DIAGONALIZE [7]", [&] { return lib.DIAGONALIZE(single.get()); }, 2, 1, {1, 7}, 0},
        {"POLYCURVEFIT of a line through four points", [&] { return lib.POLYCURVEFIT(fitX.get(), fitY.get(), 1); },
         8, 3,
         {1.2, 0.2, 1.2, 2.4, -0.6, 1.2, 3.6, 0.6, std::sqrt(0.28), 4.8, -0.2, std::sqrt(0.08), 0, 0,
          std::sqrt(0.4), 0, 0, 0.9, 0, 0, std::sqrt(0.9), 0, 0, 0},
         1e-12},
        {"CUBICSPLINES through (0, 0), (1, 1), (2, 0)", [&] { return lib.CUBICSPLINES(knots.get(), heights.get()); },
         2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}, 1e-15},
        {"CALCSPLINE at 0.5", [&] { return lib.CALCSPLINE(knots.get(), table.get(), &half); }, 1, 1, {0.6875}, 1e-15},
        {"CALCSPLINE at 3 continues the last cubic", [&] { return lib.CALCSPLINE(knots.get(), table.get(), &three); },
         1, 1, {-1}, 1e-15},
        {"CALCSPLINE at -1", [&] { return lib.CALCSPLINE(knots.get(), table.get(), &minusOne); }, 1, 1, {-9}, 1e-15},
        {"SMOOTHSG slope of a ramp", [&] { return lib.SMOOTHSG(ramp.get(), 1, 1); }, 13, 1,
         std::vector<double>(13, 1.0), 1e-12},
        {"SMOOTHWEIGHTS (1, 2, 3) / 6 of a spike", [&] { return lib.SMOOTHWEIGHTS(spike.get(), weights.get(), &six); },
         5, 1, {3, 3, 2, 1, 1}, 0},
    };
    for (const FunctionCase& fc : cases) CheckResult(fc.label, fc.call(), fc.rows, fc.columns, fc.expected, fc.tolerance);
    Check(lib.EXITTARNEX() == 0, "EXITTARNEX after the cases returns 0");
}

}  // namespace

void CheckResult(const std::string& label, const ValueArray* result, std::uint16_t rows, std::uint16_t columns,
                 const std::vector<double>& expected, double tolerance) {
    // A null result has no shape to read, so it is reported as its own failure and the comparison
    // is skipped.
    if (!Check(result != nullptr, label + ": the export returned null")) return;
    testing::Result r = testing::ReadResult(result);
    bool same = r.rows == rows && r.columns == columns && r.values.size() == expected.size();
    // The sizes were compared first, so r.values[i] stays in range; the loop stops at the first
    // value that differs.
    for (std::size_t i = 0; same && i < expected.size(); ++i) same = Near(r.values[i], expected[i], tolerance);
    std::string got;
    for (double v : r.values) {
        // Appended in two steps: " " + std::to_string trips GCC 12's -Wrestrict at -O3.
        got += ' ';
        got += std::to_string(v);
    }
    Check(same, label + ": got " + std::to_string(r.rows) + "x" + std::to_string(r.columns) + got);
}

// The first three checks only look at the module and leave no results behind, which checkLifecycle
// relies on for its block counts. The last two each end their own task.
void RunExportTests() {
    const Library& lib = Tarnex();
    checkModule(lib);
    checkStringTable(lib);
    checkExportTable(lib);
    checkLifecycle(lib);
    checkReason(lib);
    checkFunctions(lib);
}

}  // namespace tarnex::windows_test
