// Every allocation of every export refused in turn, on a table of inputs: the
// 1st, the 2nd, ... until a call goes through untouched. Each time the boxes
// must be the ones the refused block calls for, the result null (or, for a
// block the export can do without, unchanged), no scratch block outstanding,
// the task's result block still the only one it holds, and the next call right.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calls.h"
#include "common/doubles.h"
#include "eigen/jacobi.h"
#include "stats/frequency.h"
#include "frame/state.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

constexpr std::uint16_t kTask = 7;
const std::string kOutOfMemory = "Out of memory";

// One allocation an export asks for, and what refusing it shows.
struct Allocation {
    int pool;            // 0: ReturnPool, 1: ScratchPool
    std::uint32_t size;  // bytes
    int boxes;           // "Out of memory" boxes when it is refused
    bool optional;       // refused, the export goes on to the same result
};

Allocation ResultArray(std::uint32_t rows, std::uint32_t columns) { return {0, rows * columns * 8 + 4, 0, false}; }
Allocation WorkBlock(std::uint32_t bytes) { return {1, bytes, 1, false}; }
// MakeRowTable shows "Out of memory" once more after ScratchAlloc's.
Allocation RowTable(std::uint32_t rows) { return {1, rows * static_cast<std::uint32_t>(sizeof(Doubles)), 2, false}; }
Allocation SilentBlock(std::uint32_t bytes) { return {1, bytes, 0, true}; }

struct OomCase {
    ExportCall call;
    std::vector<Allocation> allocations;  // in the order the export asks for them
    std::vector<std::string> messages;    // what an untouched call shows
};

std::vector<double> Ramp(int n, double from = 0.0) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from + i);
    return v;
}

// POLYCURVEFIT's blocks for n points and degree D: the export's four, the power
// table, and with more points than coefficients the fit's five and the solver's two.
std::vector<Allocation> FitAllocations(std::uint32_t n, std::uint32_t D) {
    const std::uint32_t d = D + 1;
    std::vector<Allocation> a = {ResultArray(std::max(2 * D + 6, n), 3), WorkBlock(8 * n), WorkBlock(8 * n),
                                 WorkBlock(8 * d), WorkBlock(8 * d), WorkBlock(8 * n * D)};
    if (n > d)
        for (std::uint32_t bytes : {8 * n * d, 8 * d * d, 8 * d * d, 8 * d, 4 * d, d}) a.push_back(WorkBlock(bytes));
    return a;
}

// From the order where it pays, the working copy's two blocks follow, taken
// silently: without either the rotations run in place, to the same bits.
std::vector<Allocation> DiagonalizeAllocations(std::uint32_t n) {
    std::vector<Allocation> a = {ResultArray(n + 1, n), RowTable(n + 1), RowTable(n), WorkBlock(8 * n)};
    if (PreferMirroredSolve(static_cast<std::int16_t>(n))) a.insert(a.end(), 2, SilentBlock(8 * n * n));
    return a;
}

std::vector<Allocation> SplineAllocations(std::uint32_t n) {
    return {ResultArray(n - 1, 4), WorkBlock(32 * n), WorkBlock(8 * n), WorkBlock(8 * n)};
}

std::vector<OomCase> Cases(const std::string& name) {
    if (name == "FREQUENCY") {
        std::vector<double> many;
        for (int i = 0; i < 40; ++i) many.push_back(std::sin(i * 0.7) * 10);
        std::vector<double> many80;
        for (int i = 0; i < 80; ++i) many80.push_back(std::sin(i * 0.7) * 10);
        std::vector<double> wave450;
        for (int i = 0; i < 450; ++i) wave450.push_back(std::sin(i * 0.3) * 12);
        return {
            {FrequencyCall("worked example", ColumnOf({1, 2, 2, 3, 5}), ColumnOf({2, 4})), {ResultArray(3, 1)}, {}},
            {FrequencyCall("bins as a row", ColumnOf({1, 2, 3}), RowOf({2, 10, 20})), {ResultArray(2, 3)}, {}},
            {FrequencyCall("many values, few bounds", ColumnOf(many), ColumnOf(Ramp(16, -8))), {ResultArray(17, 1)}, {}},
            {FrequencyCall("many values and ascending bounds", ColumnOf(many80), ColumnOf(Ramp(100, -8))),
             {ResultArray(101, 1), SilentBlock(static_cast<std::uint16_t>(BoundTableBytes<std::uint16_t>(100)))}, {}},
            {FrequencyCall("many values and bounds in no order", ColumnOf(many80), ColumnOf(wave450)),
             {ResultArray(451, 1), SilentBlock(8 * 80)}, {}},
        };
    }
    if (name == "DIAGONALIZE") {
        std::vector<double> diagonal(90 * 90, 0.0);
        for (int i = 0; i < 90; ++i) diagonal[i * 91] = i % 7;
        std::vector<double> dense(12 * 12);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c) dense[r * 12 + c] = std::cos((r + 1) * (c + 2)) * (r == c ? 6 : 1);
        return {
            {DiagonalizeCall("1 x 1", {1, 1, {4}}), DiagonalizeAllocations(1), {}},
            {DiagonalizeCall("2 x 2", {2, 2, {3, 1, 1, 1}}), DiagonalizeAllocations(2), {}},
            {DiagonalizeCall("4 x 4", {4, 4, {4, 1, -2, 2, 1, 2, 0, 1, -2, 0, 3, -2, 2, 1, -2, -1}}),
             DiagonalizeAllocations(4), {}},
            {DiagonalizeCall("12 x 12, rotated on the working copy", {12, 12, dense}), DiagonalizeAllocations(12), {}},
            {DiagonalizeCall("90 x 90", {90, 90, diagonal}), DiagonalizeAllocations(90), {}},
            {DiagonalizeCall("not square", {2, 3, {1, 2, 3, 4, 5, 6}}), {}, {"Symmetric matrix must be square"}},
            // The accurate form takes the same blocks in the same order.
            {DiagonalizeAccurateCall("accurate 2 x 2", {2, 2, {2, 1, 1, 2}}), DiagonalizeAllocations(2), {}},
            {DiagonalizeAccurateCall("accurate 12 x 12, on the working copy", {12, 12, dense}),
             DiagonalizeAllocations(12), {}},
        };
    }
    if (name == "POLYCURVEFIT") {
        return {
            {PolyCurveFitCall("line through four points", ColumnOf({0, 1, 2, 3}), ColumnOf({1, 3, 3, 5}), 1),
             FitAllocations(4, 1), {}},
            {PolyCurveFitCall("quadratic through eight points", RowOf(Ramp(8)),
                              ColumnOf({1, 2, 5, 10, 17, 26, 37, 50}), 2),
             FitAllocations(8, 2), {}},
            {PolyCurveFitCall("too few points", ColumnOf({1, 2, 3}), ColumnOf({1, 4, 9}), 2), FitAllocations(3, 2), {}},
        };
    }
    if (name == "CUBICSPLINES") {
        return {
            {CubicSplinesCall("two points", ColumnOf({0, 2}), ColumnOf({1, 5})), SplineAllocations(2), {}},
            {CubicSplinesCall("three points", ColumnOf({0, 1, 2}), ColumnOf({0, 1, 0})), SplineAllocations(3), {}},
            {CubicSplinesCall("six points, y as a row", ColumnOf({0, 1, 3, 4, 7, 8}), RowOf({1, -1, 2, 0, 5, 5})),
             SplineAllocations(6), {}},
        };
    }
    if (name == "CALCSPLINE") {
        const Input table{2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5}};
        return {
            {CalcSplineCall("inside", ColumnOf({0, 1, 2}), table, 0.5), {ResultArray(1, 1), WorkBlock(32)}, {}},
            {CalcSplineCall("beyond the last knot", ColumnOf({0, 1, 2}), table, 3), {ResultArray(1, 1), WorkBlock(32)}, {}},
        };
    }
    if (name == "SMOOTHSG") {
        return {
            {SmoothSgCall("slope of a ramp", ColumnOf(Ramp(20)), 3, 1), {ResultArray(20, 1)}, {}},
            {SmoothSgCall("two rows", {2, 7, Ramp(14)}, 1, 0), {ResultArray(2, 7)}, {}},
            {SmoothSgCall("window out of range", ColumnOf(Ramp(9)), 6, 0), {ResultArray(9, 1)}, {}},
        };
    }
    if (name == "SMOOTHWEIGHTS") {
        return {
            {SmoothWeightsCall("orientation", ColumnOf({0, 0, 6, 0, 0}), ColumnOf({1, 2, 3}), 6), {ResultArray(5, 1)}, {}},
            {SmoothWeightsCall("even weights", RowOf({1, 2, 3, 4}), RowOf({1, 1}), 2), {ResultArray(1, 4)}, {}},
        };
    }
    return {};
}

struct Seen {
    int pool;
    std::uint16_t size;
    int resize;
};

class OutOfMemory : public ::testing::TestWithParam<const char*> {
protected:
    TestHost host;
    std::vector<Seen> seen;

    void SetUp() override { host.task = kTask; }

    // Runs the call with allocation refuse (1-based; 0 for none) refused, recording every one asked for.
    Outcome runRefusing(const ExportCall& call, int refuse) {
        seen.clear();
        host.clear();
        host.refuseWhere([this, refuse](int pool, std::uint16_t size, int resize) {
            seen.push_back({pool, size, resize});
            return static_cast<int>(seen.size()) == refuse;
        });
        Outcome out = RunCall(call);
        host.allowAll();
        return out;
    }

    static bool inputsUntouched(const ExportCall& call, const Outcome& out) {
        for (std::size_t k = 0; k < call.inputs.size(); ++k)
            for (std::size_t i = 0; i < call.inputs[k].values.size(); ++i)
                if (Bits(out.inputsAfter[k][i]) != Bits(call.inputs[k].values[i])) return false;
        return true;
    }
};

TEST_P(OutOfMemory, EveryAllocationRefusedInTurn) {
    int points = 0;
    const std::vector<OomCase> cases = Cases(GetParam());
    ASSERT_FALSE(cases.empty());
    for (const OomCase& c : cases) {
        SCOPED_TRACE(c.call.label);
        // Untouched, from a task that holds nothing: the blocks asked for, in order, and the answer.
        EXITTARNEX();
        const Outcome expected = runRefusing(c.call, 0);
        ASSERT_EQ(seen.size(), c.allocations.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].pool, c.allocations[i].pool) << "allocation " << i + 1;
            EXPECT_EQ(seen[i].size, c.allocations[i].size) << "allocation " << i + 1;
            EXPECT_EQ(seen[i].resize, 0) << "allocation " << i + 1;
        }
        EXPECT_EQ(host.texts(), c.messages);

        for (bool holding : {false, true}) {
            SCOPED_TRACE(holding ? "the task holds a result block" : "the task's first call");
            for (int k = 1;; ++k) {
                SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
                EXITTARNEX();
                if (holding) {
                    ASSERT_TRUE(SameBits(RunCall(c.call), expected));
                }
                const ValueArray* held = FindTaskSlot(kTask) != nullptr ? FindTaskSlot(kTask)->result : nullptr;

                const Outcome out = runRefusing(c.call, k);
                if (static_cast<int>(seen.size()) < k) {
                    EXPECT_TRUE(SameBits(out, expected));
                    EXPECT_EQ(host.texts(), c.messages);
                    break;
                }
                ++points;
                ASSERT_LE(static_cast<std::size_t>(k), c.allocations.size());
                const Allocation& refused = c.allocations[k - 1];
                if (k == 1) {
                    EXPECT_EQ(seen[0].resize, holding ? 1 : 0);
                }

                EXPECT_EQ(host.texts(), refused.optional ? c.messages : std::vector<std::string>(refused.boxes, kOutOfMemory));
                if (refused.optional) {
                    EXPECT_TRUE(SameBits(out, expected));
                } else {
                    EXPECT_TRUE(out.null);
                    EXPECT_TRUE(inputsUntouched(c.call, out));
                }
                EXPECT_EQ(tarnex_pool_block_count(1), 0u);
                EXPECT_EQ(tarnex_pool_block_count(0), k == 1 && !holding ? 0u : 1u);

                const TaskSlot* slot = FindTaskSlot(kTask);
                ASSERT_NE(slot, nullptr);
                if (k == 1) {
                    EXPECT_EQ(slot->result, held);  // a refused resize keeps the old block
                } else if (out.null) {
                    // The result array was made before the refused block: it stays, its shape set, all zeros.
                    const Result zeros = ReadResult(slot->result);
                    EXPECT_EQ(zeros.rows, expected.result.rows);
                    EXPECT_EQ(zeros.columns, expected.result.columns);
                    for (double v : zeros.values) EXPECT_EQ(Bits(v), Bits(0.0));
                }

                const Outcome next = runRefusing(c.call, 0);
                EXPECT_TRUE(SameBits(next, expected));
                EXPECT_EQ(host.texts(), c.messages);
                EXPECT_EQ(tarnex_pool_block_count(1), 0u);
                EXPECT_EQ(tarnex_pool_block_count(0), 1u);
            }
        }
    }
    EXITTARNEX();
    std::printf("%s: %d allocation points refused over %zu inputs\n", GetParam(), points, cases.size());
}

INSTANTIATE_TEST_SUITE_P(Exports, OutOfMemory,
                         ::testing::Values("FREQUENCY", "DIAGONALIZE", "POLYCURVEFIT", "CUBICSPLINES", "CALCSPLINE",
                                           "SMOOTHSG", "SMOOTHWEIGHTS"),
                         [](const ::testing::TestParamInfo<const char*>& exported) { return std::string(exported.param); });

}  // namespace
}  // namespace tarnex::testing
