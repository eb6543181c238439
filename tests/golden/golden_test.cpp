// The golden test: runs every case of the golden table through this build and
// compares each result cell's bits with the table's. A plain program, so that
// every target builds it (cross-compilers have no test framework).
//
//   tarnex_golden_test TABLE TARGET [--paths]
//
// TARGET names the build in every difference printed. --paths runs the cases
// again with each run-time choice pinned: FREQUENCY and both diagonalizers with their
// optional work blocks refused (the passes, the in-place rotations), and, where
// the build reaches the library's internals, through the dispatch: every method
// at every size, and every kernel family at every width, natively where the
// processor has the width and in its portable form everywhere. Exit status 0
// when every case agrees.
//
// A NaN cell matches any NaN: its sign and payload come from the processor (x86
// sets the sign of the NaN that inf - inf gives, aarch64 does not) and from the
// compiler's choice of operand order, so only "not a number" is the same
// everywhere. Every other cell must match to the bit, the sign of zero included.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "golden/table.h"
#include "tarnex.h"

#if defined(TARNEX_GOLDEN_SCHEDULES)
#include "common/dispatch.h"
#endif

namespace {

using golden::Array;
using golden::Case;
using golden::Outcome;

// One Tally runs through all the variants of a run of the program, so its counts are of runs and
// not of cases: a case that three variants take adds three to passed or failed.
struct Tally {
    int passed = 0;
    int failed = 0;
    long cells = 0;
    // Cells that make a run fail. A run can also fail with nothing added here, through a wrong
    // shape, different boxes or a null result where one was not expected.
    long differing = 0;
    // Counted for the report alone: two NaNs of different bits add here and leave the run passing.
    long nanBitsDiffer = 0;
    std::vector<std::string> nanExamples;  // the first few, to show what differs
    std::string current;                   // the run under way, for those examples
};

// Gives the bits first, since the decimal text cannot tell one NaN payload from another. The
// longest decimal is 24 characters, as in -1.7976931348623157e+308, so the text with its end takes
// at most 44 of the 64.
std::string Cell(std::uint64_t bits) {
    char text[64];
    std::snprintf(text, sizeof text, "%016" PRIx64 " (%.17g)", bits, golden::FromBits(bits));
    return text;
}

// Appends the differences between two arrays, at most a few cells named.
void CompareArrays(const char* what, const Array& want, const Array& got, std::vector<std::string>& out, Tally& tally) {
    // The loop below indexes both arrays by want's size, so arrays of unequal size must leave
    // here, before got.values is read past its end.
    if (want.rows != got.rows || want.columns != got.columns || want.values.size() != got.values.size()) {
        out.push_back(std::string(what) + " is " + std::to_string(got.rows) + "x" + std::to_string(got.columns) +
                      ", expected " + std::to_string(want.rows) + "x" + std::to_string(want.columns));
        return;
    }
    int differing = 0;
    for (std::size_t i = 0; i < want.values.size(); ++i) {
        ++tally.cells;
        // The comparison is of bits because == on doubles would let -0.0 pass for 0.0 and would
        // find every NaN different from itself.
        const std::uint64_t w = golden::Bits(want.values[i]), g = golden::Bits(got.values[i]);
        if (w == g) continue;
        // Both sides must be NaN to be let through. A NaN against a number goes on to be counted
        // as a difference.
        if (std::isnan(want.values[i]) && std::isnan(got.values[i])) {
            // The limit is on the whole tally and not on this array: three examples are kept
            // across all cases and variants, while the count goes on.
            if (++tally.nanBitsDiffer <= 3)
                tally.nanExamples.push_back(tally.current + ": " + what + " cell " + std::to_string(i) + ": " + Cell(g) +
                                            " where the table has " + Cell(w));
            continue;
        }
        ++tally.differing;
        // Five cells are named for each array; tally.differing has already counted this one, so
        // the totals stay complete however many go unnamed.
        if (++differing <= 5) {
            // Turns the flat index into row and column, the values lying row by row: in an array
            // of 3 columns, i = 5 is cell (1, 2). The 1 in place of zero columns keeps the
            // division defined.
            const std::size_t columns = want.columns == 0 ? 1 : want.columns;
            out.push_back(std::string(what) + " cell (" + std::to_string(i / columns) + ", " +
                          std::to_string(i % columns) + "): expected " + Cell(w) + ", got " + Cell(g));
        }
    }
    if (differing > 5) out.push_back(std::string(what) + ": " + std::to_string(differing) + " cells differ in all");
}

// An empty list means that the run agrees; RunVariant decides pass or fail by that alone. The
// boxes, the result and the matrix after the call are checked independently, so one run can report
// differences in all three.
std::vector<std::string> Differences(const Outcome& want, const Outcome& got, Tally& tally) {
    std::vector<std::string> out;
    if (want.boxes != got.boxes) {
        std::string w, g;
        for (const auto& b : want.boxes) w += " [" + b + "]";
        for (const auto& b : got.boxes) g += " [" + b + "]";
        out.push_back("boxes:" + (g.empty() ? std::string(" none") : g) + ", expected" +
                      (w.empty() ? std::string(" none") : w));
    }
    // The cells are compared only when both sides have a result. When the expected outcome and
    // this one are both null, there is nothing further to compare here.
    if (want.null != got.null)
        out.push_back(got.null ? "null, expected a result" : "a result, expected null");
    else if (!want.null)
        CompareArrays("result", want.result, got.result, out, tally);
    // Checked whether or not the result was null, since the table can hold an expected matrix for
    // either outcome.
    if (want.hasAfter) CompareArrays("matrix after the call", want.after, got.after, out, tally);
    return out;
}

bool IsDiagonalizing(const Case& c) {
    return c.exportName == "DIAGONALIZE" || c.exportName == "tarnex_diagonalize_accurate";
}

// Refuses the optional work blocks: FREQUENCY's sorted copy (its only
// ScratchPool block) and the two n x n working blocks of either diagonalizer.
struct Refusal {
    // The case about to run, set by the variant's applies function. While it is null the hook lets
    // every request through.
    const Case* current = nullptr;
    long refused = 0;
};
// Returns 0 to refuse a block and 1 to let it be taken. Requests from any pool but 1 pass, so the
// blocks a call cannot do without are not touched by this test.
int RefuseOptionalBlocks(void* context, int pool, std::uint16_t size, int) {
    auto* r = static_cast<Refusal*>(context);
    if (r->current == nullptr || pool != 1) return 1;
    bool refuse = false;
    if (r->current->exportName == "FREQUENCY") {
        refuse = true;
    } else if (IsDiagonalizing(*r->current)) {
        // The working blocks are known by their exact size, n * n doubles of 8 bytes: 32 for order
        // 2, 64800 for order 90. The product is formed in 32 bits, so order 91 gives 66248, which
        // no 16-bit size can equal, instead of wrapping to a small number that might match.
        const std::uint32_t n = r->current->arguments[0].array.rows;
        refuse = n >= 2 && size == n * n * 8;
    }
    if (refuse) ++r->refused;
    return refuse ? 0 : 1;
}

struct Variant {
    std::string name;
    std::function<bool(const Case&)> applies;
    std::function<void()> before, after;
    // The call: RunCase, or an array function of the array column.
    std::function<bool(const Case&, Outcome&, std::string&)> run = golden::RunCase;
};

// Returns how many cases it ran.
int RunVariant(const std::string& target, const Variant& v, const std::vector<Case>& cases, Tally& tally) {
    const std::string where = v.name.empty() ? target : target + "/" + v.name;
    if (v.before) v.before();
    int runs = 0;
    for (const Case& c : cases) {
        if (v.applies && !v.applies(c)) continue;
        ++runs;
        Outcome got;
        std::string error;
        tally.current = where + ": " + c.exportName + " \"" + c.name + "\"";
        if (!v.run(c, got, error)) {
            std::printf("%s: %s \"%s\" (line %d): %s\n", where.c_str(), c.exportName.c_str(), c.name.c_str(), c.line,
                        error.c_str());
            ++tally.failed;
            continue;
        }
        const std::vector<std::string> diffs = Differences(c.expected, got, tally);
        if (diffs.empty()) {
            ++tally.passed;
            continue;
        }
        ++tally.failed;
        for (const std::string& d : diffs)
            std::printf("%s: %s \"%s\" (line %d): %s\n", where.c_str(), c.exportName.c_str(), c.name.c_str(), c.line,
                        d.c_str());
    }
    if (v.after) v.after();
    return runs;
}

#if defined(TARNEX_GOLDEN_SCHEDULES)
bool IsSmoothing(const Case& c) { return c.exportName == "SMOOTHSG" || c.exportName == "SMOOTHWEIGHTS"; }
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--paths") != 0)) {
        std::fprintf(stderr, "usage: tarnex_golden_test TABLE TARGET [--paths]\n");
        return 2;
    }
    const std::string target = argv[2];
    std::vector<Case> cases;
    std::string error;
    if (!golden::ReadTable(argv[1], cases, error)) {
        std::printf("%s: %s\n", target.c_str(), error.c_str());
        return 2;
    }
    golden::InstallRecordingHost();

    std::vector<Variant> variants{{"", nullptr, nullptr, nullptr}};
    // The array column: every case an array function can take, through it, against the same cells.
    for (const golden::ArrayColumn& column : golden::ArrayColumns()) {
        const std::string record = column.recordName;
        const auto takes = column.takes;
        variants.push_back({std::string("array ") + column.arrayName,
                            [record, takes](const Case& c) { return c.exportName == record && takes(c); }, nullptr,
                            nullptr, column.run});
    }
    static Refusal refusal;
    if (argc == 4) {
        variants.push_back({"optional blocks refused",
                            [](const Case& c) {
                                refusal.current = &c;
                                return c.exportName == "FREQUENCY" || IsDiagonalizing(c);
                            },
                            [] { tarnex_set_alloc_hook(RefuseOptionalBlocks, &refusal); },
                            [] {
                                tarnex_set_alloc_hook(nullptr, nullptr);
                                refusal.current = nullptr;
                            }});
#if defined(TARNEX_GOLDEN_SCHEDULES)
        using tarnex::CountMethod;
        using tarnex::FastPath;
        using tarnex::Form;
        using tarnex::KernelFamily;
        using tarnex::PathPin;
        using tarnex::Width;
        const auto isFrequency = [](const Case& c) { return c.exportName == "FREQUENCY"; };
        const auto isCalcSpline = [](const Case& c) { return c.exportName == "CALCSPLINE"; };
        const auto unpin = [] {
            tarnex::UnpinAll();
            golden::calcSplineThroughMany = false;
        };
        const auto countBy = [](CountMethod method) { return [method] { tarnex::PinCountMethod(method); }; };
        variants.push_back({"sorted copy at every size", isFrequency, countBy(CountMethod::kSortedCopy), unpin});
        variants.push_back({"bound table at every size", isFrequency, countBy(CountMethod::kBoundTable), unpin});
        variants.push_back({"working copy at every order", IsDiagonalizing,
                            [] { tarnex::PinPath(FastPath::kMirroredSolve, PathPin::kFast); }, unpin});
        variants.push_back({"passes and in-place rotations at every size",
                            [](const Case& c) { return c.exportName == "FREQUENCY" || IsDiagonalizing(c); },
                            [] {
                                tarnex::PinCountMethod(CountMethod::kPasses);
                                tarnex::PinPath(FastPath::kMirroredSolve, PathPin::kFallback);
                            },
                            unpin});
        variants.push_back({"CALCSPLINE through tarnex_calcspline_many", isCalcSpline,
                            [] { golden::calcSplineThroughMany = true; }, unpin});
        variants.push_back({"CALCSPLINE through tarnex_calcspline_many, scanned", isCalcSpline,
                            [] {
                                golden::calcSplineThroughMany = true;
                                tarnex::PinPath(FastPath::kSplineBisection, PathPin::kFallback);
                            },
                            unpin});
        // Every width of every kernel family: the native form where the processor
        // has it, and the portable form of the wide ones everywhere.
        const struct {
            KernelFamily family;
            const char* what;
            std::function<bool(const Case&)> applies;
            std::function<void()> route;  // onto the path that runs the family's kernels
        } families[] = {
            {KernelFamily::kCounts, "counts", isFrequency, [] { tarnex::PinCountMethod(CountMethod::kLanes); }},
            {KernelFamily::kRotations, "working copy", IsDiagonalizing,
             [] { tarnex::PinPath(FastPath::kMirroredSolve, PathPin::kFast); }},
            {KernelFamily::kScan, "CALCSPLINE scanned", isCalcSpline, [] {}},
            {KernelFamily::kWindows, "windows", IsSmoothing, [] {}},
        };
        for (const auto& f : families) {
            for (Width width : {Width::kOne, Width::k16Bytes, Width::k32Bytes, Width::k64Bytes}) {
                for (Form form : {Form::kNative, Form::kPortable}) {
                    const bool wide = width == Width::k32Bytes || width == Width::k64Bytes;
                    if (form == Form::kPortable && !wide) continue;  // the native form is the portable one
                    std::string name = std::string(f.what) + " " + tarnex::NameOf(width);
                    if (form == Form::kPortable) name += ", portable";
                    if (form == Form::kNative && !tarnex::HaveNativeWidth(f.family, width)) {
                        std::printf("%s: %s: not on this processor or build, its portable form runs instead\n",
                                    target.c_str(), name.c_str());
                        continue;
                    }
                    const KernelFamily family = f.family;
                    const auto route = f.route;
                    variants.push_back({name, f.applies,
                                        [family, width, form, route] {
                                            route();
                                            tarnex::PinWidth(family, width, form);
                                        },
                                        unpin});
                }
            }
        }
#else
        std::printf("%s: the smoothing schedules are pinned only where the library's internals are linked\n",
                    target.c_str());
#endif
    }

    Tally tally;
    for (const Variant& v : variants) {
        const int runs = RunVariant(target, v, cases, tally);
        // A column that runs no case would pass unseen.
        if (v.name.rfind("array ", 0) == 0) {
            std::printf("%s: %s: %d cases\n", target.c_str(), v.name.c_str(), runs);
            if (runs == 0) ++tally.failed;
        }
    }
    if (argc == 4)
        std::printf("%s: %ld optional work blocks refused, so their fallbacks ran\n", target.c_str(), refusal.refused);
    for (const std::string& e : tally.nanExamples) std::printf("%s\n", e.c_str());
    if (tally.nanBitsDiffer > 0)
        std::printf("%s: %ld NaN cells differ in sign or payload, compared as NaN\n", target.c_str(), tally.nanBitsDiffer);
    if (tally.differing > 0) std::printf("%s: %ld cells differ\n", target.c_str(), tally.differing);
    std::printf("%s: %zu cases, %zu runs, %ld cells: %d passed, %d failed\n", target.c_str(), cases.size(),
                std::size_t(tally.passed + tally.failed), tally.cells, tally.passed, tally.failed);
    return tally.failed == 0 && EXITTARNEX() == 0 ? 0 : 1;
}
