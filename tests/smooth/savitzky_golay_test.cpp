// SMOOTHSG: exactness on polynomials, the flat ends, the bits of every window
// sum, the array's shape, short series and refused arguments.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "smooth/sg_tables.h"
#include "smooth_support.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// The filter as defined: the sum in the result element, j ascending, one division.
std::vector<double> ReferenceFilter(const std::vector<double>& data, int w, int order, bool backwards = false) {
    // The series must hold at least one window, count >= L, or the copying of the ends below would
    // index outside it. Selector 1 gives H = 2 and L = 5, selector 5 gives H = 6 and L = 13.
    const int count = static_cast<int>(data.size()), H = w + 1, L = 2 * H + 1;
    // Selectors count from 1 but table rows from 0, hence w - 1 here and for the normaliser.
    const std::int16_t* g = SgWeights[order][w - 1];
    std::vector<double> result(data.size(), 0.0);
    for (int i = H; i < count - H; ++i) {
        for (int k = 0; k < L; ++k) {
            const int j = backwards ? L - 1 - k : k;
            // Each addition rounds, so the order of j decides the last bits. Running backwards
            // adds the same terms from the other end, which lets a test prove that its data can
            // tell the orders apart.
            result[i] = result[i] + data[i - H + j] * static_cast<double>(g[j]);
        }
        // One division after the whole sum: dividing each term instead would round differently and
        // lose the bit-for-bit match.
        result[i] = result[i] / SgNormalisers[order][w - 1];
    }
    // Works outward from the computed points, each step copying the element set just before it.
    // With 7 points and H = 2, points 2 to 4 are computed; then 1 copies 2 and 5 copies 4, and
    // after that 0 copies 1 and 6 copies 5.
    for (int k = 0; k < H; ++k) {
        result[H - 1 - k] = result[H - k];
        result[count - H + k] = result[count - H + k - 1];
    }
    return result;
}

TEST(SmoothSg, IsExactOnQuadraticsAndHoldsTheEndsFlat) {
    TestHost host;
    // c0 + c1 i + c2 i^2, whose value, slope and curvature the filter must give exactly.
    struct Polynomial {
        // The coefficients are multiples of one half and the weights are integers, so the sums are
        // exact in a double and so is the quotient. That is why the results can be compared by
        // their bits, without a tolerance.
        const char* label;
        double c0, c1, c2;
    } polynomials[] = {
        {"constant", 3.5, 0, 0}, {"0, 1, 2, ...", 0, 1, 0}, {"falling line", 7, -1.5, 0},
        {"i squared", 0, 0, 1},  {"mixed quadratic", 2, -3, 0.5},
    };
    // Longer than the widest window of 13, so that each selector has several computed points:
    // selector 5 computes 6 to 13 and copies the rest.
    const int count = 20;
    for (const Polynomial& p : polynomials) {
        std::vector<double> series;
        for (int i = 0; i < count; ++i) series.push_back(p.c0 + p.c1 * i + p.c2 * i * i);
        HostArray data = HostArray::Column(series);
        for (int w = 1; w <= 5; ++w) {
            const int H = w + 1;
            for (int order = 0; order <= 2; ++order) {
                Result r = ReadResult(SMOOTHSG(data.get(), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(order)));
                ASSERT_EQ(r.values.size(), series.size());
                for (int i = 0; i < count; ++i) {
                    // The ends copy the nearest computed point; they don't extrapolate.
                    const double at = i < H ? H : i > count - H - 1 ? count - H - 1 : i;
                    // The value, slope or curvature of the polynomial at the clamped point. For i
                    // squared and selector 5, point 0 is clamped to 6, so it expects 36 for order
                    // 0, 12 for order 1 and 2 for order 2.
                    const double expected = order == 0   ? p.c0 + p.c1 * at + p.c2 * at * at
                                            : order == 1 ? p.c1 + 2 * p.c2 * at
                                                         : 2 * p.c2;
                    EXPECT_EQ(Bits(r.values[i]), Bits(expected))
                        << p.label << ", selector " << w << ", order " << order << ", i " << i;
                }
            }
        }
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(SmoothSg, GivesTheBitsOfEachWindowSumInOrder) {
    TestHost host;
    const std::vector<double> series = RoughSeries(200);
    HostArray data = HostArray::Column(series);
    for (int w = 1; w <= 5; ++w) {
        for (int order = 0; order <= 2; ++order) {
            const std::vector<double> expected = ReferenceFilter(series, w, order);
            // The data must be rough enough that the order of the sum shows.
            EXPECT_NE(AllBits(expected), AllBits(ReferenceFilter(series, w, order, true)))
                << "selector " << w << ", order " << order;
            // The result must match the ascending sum, which the check above has shown to differ
            // from the descending one.
            Result r = ReadResult(SMOOTHSG(data.get(), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(order)));
            EXPECT_EQ(AllBits(r.values), AllBits(expected)) << "selector " << w << ", order " << order;
        }
    }
}

TEST(SmoothSg, ASeriesOfExactlyOneWindowTakesItsOnlyPointEverywhere) {
    TestHost host;
    for (int w = 1; w <= 5; ++w) {
        const int H = w + 1, L = 2 * H + 1;
        // The length equals the window, so just the middle point has a full window. For selector 3
        // that is index 4 of 9, copied to 0 to 3 and to 5 to 8. The selector also seeds the
        // series, so each has its own data.
        const std::vector<double> series = RoughSeries(static_cast<std::size_t>(L), static_cast<std::uint64_t>(w));
        HostArray data = HostArray::Row(series);
        for (int order = 0; order <= 2; ++order) {
            Result r = ReadResult(SMOOTHSG(data.get(), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(order)));
            EXPECT_EQ(r.rows, 1);
            EXPECT_EQ(r.columns, L);
            const std::vector<double> expected = ReferenceFilter(series, w, order);
            for (int i = 0; i < L; ++i)
                EXPECT_EQ(Bits(r.values[i]), Bits(expected[H])) << "selector " << w << ", order " << order << ", i " << i;
        }
    }
}

TEST(SmoothSg, FiltersTheFirstValuesInStorageOrderOfATwoDimensionalArray) {
    TestHost host;
    const std::vector<double> values = RoughSeries(14);
    // The series is as long as the longer side, 7 in both shapes, and is taken from the start of
    // storage. The same expected values therefore serve 2 x 7 and 7 x 2.
    const std::vector<double> expected = ReferenceFilter({values.begin(), values.begin() + 7}, 1, 0);
    struct Shape {
        std::uint16_t rows, columns;
    } shapes[] = {{2, 7}, {7, 2}};
    for (const Shape& s : shapes) {
        HostArray data(s.rows, s.columns, values);
        Result r = ReadResult(SMOOTHSG(data.get(), 1, 0));
        EXPECT_EQ(r.rows, s.rows);
        EXPECT_EQ(r.columns, s.columns);
        ASSERT_EQ(r.values.size(), 14u);
        EXPECT_EQ(AllBits({r.values.begin(), r.values.begin() + 7}), AllBits(expected)) << s.rows << " x " << s.columns;
        // The 7 cells past the series belong to the result's shape but not to the filter, and must
        // be zero rather than a copy of the data.
        EXPECT_EQ(std::vector<double>(r.values.begin() + 7, r.values.end()), std::vector<double>(7, 0.0));
    }
}

TEST(SmoothSg, ASeriesShorterThanTheWindowGivesZerosOfItsShape) {
    TestHost host;
    for (int w = 1; w <= 5; ++w) {
        const int L = 2 * w + 3;
        // Every length below one window, down to those no longer than the half-width.
        for (int n = 0; n < L; ++n) {
            HostArray data = HostArray::Column(RoughSeries(static_cast<std::size_t>(n)));
            // A series that is too short is no error: the result is an array of the same shape,
            // even for n = 0, not null.
            Result r = ReadResult(SMOOTHSG(data.get(), static_cast<std::uint16_t>(w), 2));
            EXPECT_EQ(r.rows, n);
            EXPECT_EQ(r.columns, 1);
            EXPECT_EQ(r.values, std::vector<double>(static_cast<std::size_t>(n), 0.0)) << "selector " << w << ", n " << n;
        }
    }
    // A side of zero holds no series, however long the other side.
    struct Shape {
        // The 13 and the 65535 would be long enough for selector 1's window of 5 if the longer
        // side alone decided, but no cell exists to read.
        std::uint16_t rows, columns;
    } empty[] = {{0, 13}, {13, 0}, {0, 65535}, {0, 0}};
    for (const Shape& s : empty) {
        HostArray data(s.rows, s.columns, {});
        ValueArray* result = SMOOTHSG(data.get(), 1, 0);
        ASSERT_NE(result, nullptr) << s.rows << " x " << s.columns;
        Result r = ReadResult(result);
        EXPECT_EQ(r.rows, s.rows);
        EXPECT_EQ(r.columns, s.columns);
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(SmoothSg, RefusesASelectorOrOrderOutOfRangeAfterTheResultArray) {
    TestHost host;
    HostArray data = HostArray::Column(RoughSeries(20));
    struct Case {
        // Selectors run from 1 to 5 and orders from 0 to 2. The cases take the nearest values
        // outside and the largest 16-bit one, mostly with the other argument in range.
        std::uint16_t window, order;
    } cases[] = {{0, 0}, {6, 0}, {65535, 1}, {1, 3}, {5, 65535}};
    for (const Case& c : cases) EXPECT_EQ(SMOOTHSG(data.get(), c.window, c.order), nullptr) << c.window << ", " << c.order;
    // One allocation for each refused call shows that the arguments are checked once the result
    // array has been obtained. Pool 0 still holds a single block, so refusals don't pile up.
    EXPECT_EQ(host.allocationsSeen(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
    EXPECT_TRUE(host.boxes.empty());
    // A valid call after the refusals, at the top of both ranges, must still succeed.
    EXPECT_NE(SMOOTHSG(data.get(), 5, 2), nullptr);
}

TEST(SmoothSg, NullDataOrNoResultArrayGivesNull) {
    TestHost host;
    host.task = 3;
    // Null data must be turned down before anything is allocated or the task is registered, which
    // the zero from EXITTARNEX confirms.
    EXPECT_EQ(SMOOTHSG(nullptr, 1, 0), nullptr);
    EXPECT_EQ(host.allocationsSeen(), 0);
    EXPECT_EQ(EXITTARNEX(), 0);  // never registered

    // Nine points are enough for selector 1's window of 5, so a null here can only come from the
    // allocation made to fail.
    HostArray data = HostArray::Column(RoughSeries(9));
    host.failAllocation(1);
    EXPECT_EQ(SMOOTHSG(data.get(), 1, 0), nullptr);
    EXPECT_EQ(tarnex_pool_block_count(0), 0u);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
