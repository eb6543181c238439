// SMOOTHWEIGHTS: worked cases, the weights' orientation and shape, lists that
// filter nothing, an unchecked divisor, and agreement with SMOOTHSG's tables.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "smooth/sg_tables.h"
#include "smooth_support.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

TEST(SmoothWeights, FiltersTheWorkedCases) {
    TestHost host;
    struct Case {
        const char* label;
        HostArray data;
        HostArray weights;
        // Divides each window's sum. In the moving average, 3 + 6 + 9 = 18 gives 6, the following
        // windows give 18 / 3 = 6, 12 / 3 = 4 and 9 / 3 = 3, and the two end points copy their
        // neighbours.
        double divisor;
        // The orientation case tells the two directions apart: the window 0, 0, 6 meets weights 1,
        // 2, 3 and gives 18 / 6 = 3 at point 1. A reversed list would give 1 there, and 1, 1, 2,
        // 3, 3 overall.
        std::vector<double> expected;
    } cases[] = {
        {"moving average of three", HostArray::Column({3, 6, 9, 3, 0, 6}), HostArray::Column({1, 1, 1}), 3,
         {6, 6, 6, 4, 3, 3}},
        {"a single weight: no window, no edge", HostArray::Column({1, -2, 4.5}), HostArray::Column({3}), 2,
         {1.5, -3, 6.75}},
        // The first weight meets the earliest point of the window: the list is not reversed.
        {"orientation", HostArray::Column({0, 0, 6, 0, 0}), HostArray::Column({1, 2, 3}), 6, {3, 3, 2, 1, 1}},
        {"weights as a row", HostArray::Column({0, 0, 6, 0, 0}), HostArray::Row({1, 2, 3}), 6, {3, 3, 2, 1, 1}},
        {"the first three of a 2 x 3 block", HostArray::Column({0, 0, 6, 0, 0}), HostArray(2, 3, {1, 2, 3, 9, 9, 9}),
         6, {3, 3, 2, 1, 1}},
        {"data as a row", HostArray::Row({0, 0, 6, 0, 0}), HostArray::Column({1, 2, 3}), 6, {3, 3, 2, 1, 1}},
        {"exactly one window", HostArray::Column({1, 2, 3, 4, 5}), HostArray::Column({1, 1, 1, 1, 1}), 5,
         {3, 3, 3, 3, 3}},
        {"a 2 x 3 series is its first 3 values", HostArray(2, 3, {3, 6, 0, 9, 9, 9}), HostArray::Column({1, 1, 1}), 3,
         {3, 3, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ValueArray* result = SMOOTHWEIGHTS(c.data.get(), c.weights.get(), &c.divisor);
        ASSERT_NE(result, nullptr) << c.label;
        Result r = ReadResult(result);
        // The wanted shape is read from the input itself, so a case has to state just the values.
        Result d = ReadResult(c.data.get());
        EXPECT_EQ(r.rows, d.rows) << c.label;
        EXPECT_EQ(r.columns, d.columns) << c.label;
        EXPECT_EQ(r.values, c.expected) << c.label;
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(SmoothWeights, ListsThatCentreNoWindowGiveZerosOfTheDataShape) {
    TestHost host;
    // A 2 x 4 block is a series of 4 values, its longer side. Five weights are thus too many
    // although the block has 8 cells.
    HostArray data(2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    // An odd count, so that the length of the list and not its parity is what rules it out.
    std::vector<double> many(40001, 1.0);
    struct Case {
        const char* label;
        HostArray weights;
    } cases[] = {
        {"two weights", HostArray::Column({1, 1})},
        {"four weights", HostArray::Row({1, 1, 1, 1})},
        {"none", HostArray(0, 1, {})},
        {"a side of zero", HostArray(3, 0, {})},
        {"longer than any series", HostArray::Row(many)},
        {"longer than the data", HostArray::Column({1, 1, 1, 1, 1})},
    };
    // Data and weights are all positive, so a window filtered by mistake would leave a sum above
    // zero in the result.
    const double divisor = 1;
    for (const Case& c : cases) {
        ValueArray* result = SMOOTHWEIGHTS(data.get(), c.weights.get(), &divisor);
        ASSERT_NE(result, nullptr) << c.label;
        Result r = ReadResult(result);
        EXPECT_EQ(r.rows, 2) << c.label;
        EXPECT_EQ(r.columns, 4) << c.label;
        EXPECT_EQ(r.values, std::vector<double>(8, 0.0)) << c.label;
    }
    // Series too short for the window, down to no longer than the half-width, and series with a side of zero.
    HostArray seven = HostArray::Column({1, 1, 1, 1, 1, 1, 1});
    // Seven weights reach 3 points to each side. Lengths 0 to 3 are no longer than that reach,
    // where copying the ends without a check on the length would leave the array.
    for (std::uint16_t n = 0; n < 7; ++n) {
        HostArray shortData = HostArray::Column(std::vector<double>(n, 1.0));
        EXPECT_EQ(ReadResult(SMOOTHWEIGHTS(shortData.get(), seven.get(), &divisor)).values, std::vector<double>(n, 0.0));
    }
    // Nine would be long enough for seven weights, yet neither array has a cell. The result must
    // keep the side of 9 all the same.
    HostArray noColumns(9, 0, {}), noRows(0, 9, {});
    EXPECT_EQ(ReadResult(SMOOTHWEIGHTS(noColumns.get(), seven.get(), &divisor)).rows, 9);
    EXPECT_EQ(ReadResult(SMOOTHWEIGHTS(noRows.get(), seven.get(), &divisor)).columns, 9);
    EXPECT_TRUE(host.boxes.empty());
}

// A task's next result of the same size reuses its block, and the filters leave
// the zeroing of what they write to themselves: what they don't write must
// still come back zero, not the last call's values.
TEST(SmoothWeights, CellsNoFilterWritesAreZeroInAReusedResultBlock) {
    TestHost host;
    const double one = 1;
    // Six cells, like the result of each case below, so that the next call gets the same block
    // back. The 7s are what would show through if a cell were left unwritten.
    HostArray ones = HostArray::Column(std::vector<double>(6, 7.0));
    HostArray single = HostArray::Column({1});
    HostArray block(2, 3, {3, 6, 0, 9, 9, 9});
    struct Case {
        const char* label;
        // The weights built inside a lambda are gone when it returns, which does no harm: the
        // result is a separate array, and it is read before the next export is called.
        std::function<ValueArray*()> call;
        // The first case sums 3 + 6 + 0 = 9 over its one window and leaves the second half at
        // zero. SMOOTHSG on the same block needs 5 points and has 3, so there all six are zero.
        std::vector<double> expected;
    } cases[] = {
        {"a 2 x 3 series", [&] { return SMOOTHWEIGHTS(block.get(), HostArray::Column({1, 1, 1}).get(), &one); },
         {9, 9, 9, 0, 0, 0}},
        {"even weights", [&] { return SMOOTHWEIGHTS(ones.get(), HostArray::Column({1, 1}).get(), &one); },
         std::vector<double>(6, 0.0)},
        {"no weights", [&] { return SMOOTHWEIGHTS(ones.get(), HostArray(0, 1, {}).get(), &one); },
         std::vector<double>(6, 0.0)},
        {"a window longer than the series",
         [&] { return SMOOTHWEIGHTS(ones.get(), HostArray::Column(std::vector<double>(7, 1.0)).get(), &one); },
         std::vector<double>(6, 0.0)},
        {"SMOOTHSG on a series shorter than its window", [&] { return SMOOTHSG(ones.get(), 2, 0); },
         std::vector<double>(6, 0.0)},
        {"SMOOTHSG on a 2 x 3 series", [&] { return SMOOTHSG(block.get(), 1, 0); }, std::vector<double>(6, 0.0)},
    };
    for (const Case& c : cases) {
        // Has to run before each case, not once, since the case before it has overwritten the
        // block. The assertion makes sure that the 7s are really there.
        ASSERT_EQ(ReadResult(SMOOTHWEIGHTS(ones.get(), single.get(), &one)).values, std::vector<double>(6, 7.0));
        ValueArray* result = c.call();
        ASSERT_NE(result, nullptr) << c.label;
        EXPECT_EQ(ReadResult(result).values, c.expected) << c.label;
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(SmoothWeights, UsesTheDivisorAsItIsAndCopiesWhatItGivesOutward) {
    TestHost host;
    // The sums at points 1 to 4 are 0, 1, 2 and 1. Divided by zero they give one NaN and three
    // infinities, so both kinds are seen being copied to an end.
    HostArray data = HostArray::Column({0, 0, 0, 1, 1, -1});
    HostArray weights = HostArray::Column({1, 1, 1});
    // The temporary vector lives until the end of the full expression, so the divisor is still
    // there while the export reads it.
    Result zero = ReadResult(SMOOTHWEIGHTS(data.get(), weights.get(), std::vector<double>{0.0}.data()));
    ASSERT_EQ(zero.values.size(), 6u);
    EXPECT_TRUE(std::isnan(zero.values[0]));  // copied from 0 / 0
    EXPECT_TRUE(std::isnan(zero.values[1]));
    EXPECT_EQ(zero.values[2], kInf);
    EXPECT_EQ(zero.values[3], kInf);
    EXPECT_EQ(zero.values[4], kInf);
    EXPECT_EQ(zero.values[5], kInf);
    // Read from an unaligned address, as a host may hand it over.
    unsigned char bytes[9];
    const double minusZero = -0.0;
    // Copied bytewise because storing through a double pointer needs an aligned address.
    std::memcpy(bytes + 1, &minusZero, sizeof minusZero);
    Result negative = ReadResult(SMOOTHWEIGHTS(data.get(), weights.get(), reinterpret_cast<const double*>(bytes + 1)));
    ASSERT_EQ(negative.values.size(), 6u);
    // The sum 1 over -0.0 is minus infinity. This shows that the sign of a zero divisor counts and
    // that zero isn't replaced by some default.
    EXPECT_EQ(negative.values[4], -kInf);
    EXPECT_EQ(negative.values[5], -kInf);
    EXPECT_TRUE(host.boxes.empty());
}

TEST(SmoothWeights, GivesSmoothSgsBitsWithItsTables) {
    TestHost host;
    HostArray data = HostArray::Column(RoughSeries(120, 11));
    for (int order = 0; order < kSgOrders; ++order) {
        for (int w = 1; w <= kSgSelectors; ++w) {
            // The number of weights the selector uses, 5 for selector 1. Table rows are wider and
            // filled up with zeros; passing those too would widen the window, shift its centre and
            // lengthen the flat ends.
            const int L = 2 * w + 3;
            std::vector<double> row(SgWeights[order][w - 1], SgWeights[order][w - 1] + L);
            HostArray weights = HostArray::Row(row);
            const double divisor = SgNormalisers[order][w - 1];
            // Read out before SMOOTHSG is called, because the next result of the same size reuses
            // the block.
            Result mine = ReadResult(SMOOTHWEIGHTS(data.get(), weights.get(), &divisor));
            Result sg = ReadResult(SMOOTHSG(data.get(), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(order)));
            // Equal bits on rough data mean that both exports add in the same order and divide
            // once, after the sum.
            EXPECT_EQ(AllBits(mine.values), AllBits(sg.values)) << "order " << order << ", selector " << w;
        }
    }
}

TEST(SmoothWeights, NullArgumentsOrNoResultArrayGiveNull) {
    TestHost host;
    host.task = 5;
    HostArray data = HostArray::Column({1, 2, 3}), weights = HostArray::Column({1, 1, 1});
    const double divisor = 3;
    // Each pointer is null in turn with the other two valid, so no check can hide behind another.
    // None of the three calls may allocate or register the task.
    EXPECT_EQ(SMOOTHWEIGHTS(nullptr, weights.get(), &divisor), nullptr);
    EXPECT_EQ(SMOOTHWEIGHTS(data.get(), nullptr, &divisor), nullptr);
    EXPECT_EQ(SMOOTHWEIGHTS(data.get(), weights.get(), nullptr), nullptr);
    EXPECT_EQ(host.allocationsSeen(), 0);
    EXPECT_EQ(EXITTARNEX(), 0);  // never registered

    // The same arguments, now all valid, fail solely because the first allocation does. No block
    // may stay behind in pool 0.
    host.failAllocation(1);
    EXPECT_EQ(SMOOTHWEIGHTS(data.get(), weights.get(), &divisor), nullptr);
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
