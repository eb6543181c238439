// tarnex_calcspline_many: every value has CALCSPLINE's bits at its t, on ordered and
// unordered knots, by bisection and by the scan; its shape, refusals and work block.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "abscissas.h"
#include "spline/evaluate.h"
#include "spline/scan.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Checks tarnex_calcspline_many against CALCSPLINE, which serves as the reference for every
// abscissa. Random knots and coefficients go through the batch call once and through the single
// call once per t, and the two answers must agree in every bit. PinPath and PinWidth force the
// choice of search in both functions, so the comparison covers each pairing of the two settings.
// The remaining tests use the small table through (0, 0), (1, 1), (2, 0) to fix the result's
// shape, the reason given for each refusal and the two allocations a call makes.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A set of knots with the label printed when a comparison on it fails.
struct Knots {
    const char* label;
    std::vector<double> x;
};

// Knots of several kinds: the bisection is taken only where they ascend.
std::vector<Knots> RandomKnots(std::mt19937_64& random) {
    std::uniform_real_distribution<double> step(0.0, 2.0), value(-50.0, 50.0);
    std::vector<Knots> kinds;
    // Two knots are the fewest that form an interval, and 2047 give a long search.
    for (int n : {2, 3, 12, 97, 2047}) {
        std::vector<double> rising(n), unordered(n), repeated(n);
        double x = value(random);
        for (int i = 0; i < n; ++i) {
            rising[i] = x;
            // The random step may be 0, so the added 1e-3 keeps neighbours distinct and the order
            // strict.
            x += step(random) + 1e-3;
        }
        for (int i = 0; i < n; ++i) unordered[i] = value(random);
        // Steps average about 1, so neighbouring knots often fall on the same integer and leave
        // intervals of zero width.
        for (int i = 0; i < n; ++i) repeated[i] = std::floor(rising[i]);  // ascending, with equal neighbours
        kinds.push_back({"rising", rising});
        kinds.push_back({"unordered", unordered});
        kinds.push_back({"repeated", repeated});
        std::vector<double> falling(rising.rbegin(), rising.rend());
        kinds.push_back({"falling", falling});
        // With two knots the swap below would only repeat the falling case.
        if (n > 2) {
            std::vector<double> withNaN = rising;
            // A NaN compares false with everything, so the knots around it cannot be shown to
            // ascend.
            withNaN[n / 2] = kNaN;
            kinds.push_back({"a NaN knot", withNaN});
            std::vector<double> swapped = rising;
            // Only the last pair is out of order, so a check for ascending knots that stopped one
            // pair early would miss it.
            std::swap(swapped[n - 2], swapped[n - 1]);
            kinds.push_back({"the last two swapped", swapped});
        }
    }
    return kinds;
}

// The abscissas, as many as a record holds.
std::vector<double> Abscissas(const std::vector<double>& x, std::mt19937_64& random) {
    std::vector<double> t = SplineAbscissas(x, random, 300);
    // A longer list would be refused as too large, and there would be no values to compare.
    if (t.size() > TARNEX_MAX_VALUES) t.resize(TARNEX_MAX_VALUES);
    return t;
}

TEST(CalcSplineMany, GivesCalcSplinesBitsAtEveryTOnOrderedAndUnorderedKnots) {
    TestHost host;
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> coefficient(-10.0, 10.0);
    // CALCSPLINE's scan the widest the processor has and one interval at a time, against both of
    // tarnex_calcspline_many's paths.
    struct Paths {
        Width scan;
        PathPin pin;
    };
    // The scan width is meant for the reference and the pin for the batch call. All four pairings
    // must agree, so neither setting may affect a result.
    for (const Paths& paths : {Paths{Width::kWidest, PathPin::kBySize}, Paths{Width::kWidest, PathPin::kFallback},
                               Paths{Width::kOne, PathPin::kBySize}, Paths{Width::kOne, PathPin::kFallback}}) {
        const Width scan = paths.scan;
        const PathPin pin = paths.pin;
        PinPath(FastPath::kSplineBisection, pin);
        PinWidth(KernelFamily::kScan, scan);
        for (const Knots& k : RandomKnots(random)) {
            const std::size_t m = k.x.size() - 1;
            std::vector<double> rows(4 * m);
            // Random rows do not join at the knots, so taking a neighbouring interval changes the
            // value instead of passing unnoticed.
            for (double& c : rows) c = coefficient(random);
            HostArray knots = HostArray::Column(k.x), table(static_cast<std::uint16_t>(m), 4, rows);
            const std::vector<double> t = Abscissas(k.x, random);
            HostArray ts = HostArray::Column(t);
            // The values are read out here, before the single calls below replace the returned
            // array.
            Result many = ReadResult(tarnex_calcspline_many(knots.get(), table.get(), ts.get()));
            ASSERT_EQ(many.values.size(), t.size()) << k.label;
            for (std::size_t i = 0; i < t.size(); ++i) {
                const Result one = ReadResult(CALCSPLINE(knots.get(), table.get(), &t[i]));
                // Comparing bits also catches a zero of the wrong sign, and lets NaN results
                // match, which == would not.
                ASSERT_EQ(Bits(many.values[i]), Bits(one.values.at(0)))
                    << k.label << ", " << k.x.size() << " knots, t = " << t[i] << (pin == PathPin::kFallback ? ", scanned" : "")
                    << (scan == Width::kOne ? ", one interval at a time" : "");
            }
        }
    }
    // Lifts both pins, so that later tests choose their paths freely again.
    UnpinAll();
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CalcSplineMany, KeepsTsShapeAndStorageOrder) {
    TestHost host;
    HostArray knots = HostArray::Column({0, 1, 2});
    HostArray table(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    // By the table, t = 0.5 gives 0.75 - 0.0625 = 11/16 in row 0. At t = -1 the last row applies
    // with u = -2: 1 - 1.5 * 4 + 0.5 * (-8) = -9. An empty t is no error and yields an empty
    // result with its 3 columns kept.
    struct Case {
        std::uint16_t rows, columns;
        std::vector<double> t, expected;
    } cases[] = {
        {2, 3, {0.5, 1.5, 0, 1, 2, 3}, {11.0 / 16, 11.0 / 16, 0, 1, 0, -1}},
        {1, 2, {-1, 0.5}, {-9, 11.0 / 16}},
        {0, 3, {}, {}},
    };
    for (const Case& c : cases) {
        HostArray t(c.rows, c.columns, c.t);
        Result r = ReadResult(tarnex_calcspline_many(knots.get(), table.get(), t.get()));
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.columns, c.columns);
        EXPECT_EQ(r.values, c.expected);
    }
}

TEST(CalcSplineMany, RefusesWhatCalcSplineRefusesAndTakesOneWorkBlock) {
    TestHost host;
    HostArray knots = HostArray::Column({0, 1, 2});
    HostArray table(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    HostArray t = HostArray::Column({0.5, 1.5, 2.5});
    // Two intervals need 8 coefficients, so 7 is the nearest count that must be refused; one knot
    // forms no interval at all.
    HostArray oneKnot = HostArray::Column({0}), shortTable(1, 7, {0, 1.5, 0, -0.5, 1, 0, -1.5});
    // One value over the limit, so the limit itself is what is tested.
    HostArray tooMany = HostArray::Column(std::vector<double>(TARNEX_MAX_VALUES + 1, 0.5));
    struct Case {
        const ValueArray* knots;
        const ValueArray* table;
        const ValueArray* t;
        std::int32_t reason;
    } cases[] = {
        {nullptr, table.get(), t.get(), TARNEX_REASON_NULL_ARGUMENT},
        {knots.get(), nullptr, t.get(), TARNEX_REASON_NULL_ARGUMENT},
        {knots.get(), table.get(), nullptr, TARNEX_REASON_NULL_ARGUMENT},
        {oneKnot.get(), table.get(), t.get(), TARNEX_REASON_TOO_FEW_VALUES},
        {knots.get(), shortTable.get(), t.get(), TARNEX_REASON_TOO_FEW_VALUES},
        {knots.get(), table.get(), tooMany.get(), TARNEX_REASON_TOO_LARGE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tarnex_calcspline_many(c.knots, c.table, c.t), nullptr);
        // Read directly after the refused call, before the next case can set another reason.
        EXPECT_EQ(tarnex_last_reason(nullptr, 0), c.reason);
    }
    // Refused arguments are told through the reason alone; only the failed allocation further down
    // also shows a message.
    EXPECT_TRUE(host.boxes.empty());

    std::vector<std::pair<int, std::uint16_t>> calls;
    host.refuseWhere([&calls](int pool, std::uint16_t size, int) {
        calls.emplace_back(pool, size);
        return false;
    });
    ASSERT_NE(tarnex_calcspline_many(knots.get(), table.get(), t.get()), nullptr);
    // The result takes 4 + 3 * 8 = 28 bytes from pool 0. The 32 bytes from pool 1 are four
    // doubles, the size of one table row, though the table has two rows.
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::uint16_t>>{{0, 28}, {1, 32}}));
    // The second request is the work block, so the result array has already been granted when the
    // call fails.
    host.failAllocation(2);
    EXPECT_EQ(tarnex_calcspline_many(knots.get(), table.get(), t.get()), nullptr);
    EXPECT_EQ(host.texts(), std::vector<std::string>{"Out of memory"});
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_OUT_OF_MEMORY);
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

}  // namespace
}  // namespace tarnex::testing
