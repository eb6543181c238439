// The smoothing filters on plain arrays: the record exports' bits on what a
// record holds, the same filter beyond it, and the statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/arrays.h"
#include "tarnex.h"

using tarnex::testing::Bits;
using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;
using tarnex::testing::RoundedSeries;

namespace {


// Runs the same series through SMOOTHSG or SMOOTHWEIGHTS and through the array calls, then
// compares the two outputs value by value through Bits. This wrapper returns an empty vector when
// the record call gives null, so for a non-empty series the size check in ExpectSameBits fails
// instead of a null being read. A series too long for one record is cut into overlapping pieces,
// each filtered as a record. The last two tests look at statuses, untouched buffers and the
// reason, which has to be read before another numerical call replaces it.
std::vector<double> RecordSmoothSG(const std::vector<double>& data, int window, int order) {
    const HostArray d = HostArray::Column(data);
    const ValueArray* r = SMOOTHSG(d.get(), static_cast<uint16_t>(window), static_cast<uint16_t>(order));
    EXPECT_NE(r, nullptr);
    return r != nullptr ? ReadResult(r).values : std::vector<double>{};
}

// Goes through Bits because == would call two NaNs different and 0.0 and -0.0 equal. A failed
// ASSERT returns from this helper alone, so a caller's loop carries on with its next combination.
void ExpectSameBits(const std::vector<double>& expected, const std::vector<double>& actual, const char* what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(Bits(expected[i]), Bits(actual[i])) << what << " at " << i;
}

// Selector window covers 2 * window + 3 points, 5 for selector 1 and 13 for selector 5, so the
// lengths 4 to 6 and 12 to 14 straddle the smallest and the largest window.
TEST(SmoothArrays, SavitzkyGolayGivesTheRecordBits) {
    // Lengths around each window (shorter, equal, one more) and the record's longest.
    for (std::size_t n : {0u, 4u, 5u, 6u, 12u, 13u, 14u, 100u, 8191u}) {
        const std::vector<double> data = RoundedSeries(n);
        for (int window = 1; window <= 5; ++window)
            for (int order = 0; order <= 2; ++order) {
                // The 99.0 shows up as a mismatch wherever the call leaves a point unwritten. A
                // degenerate call has to fill the output too, as the comparison below runs for
                // every length.
                std::vector<double> out(n, 99.0);
                const tarnex_status s = tarnex_smoothsg_array(data.data(), n, window, order, out.data());
                // With 12 points selector 4 still filters, since it needs 11, but selector 5 needs
                // 13 and is degenerate.
                EXPECT_EQ(s, n < 2u * window + 3 ? TARNEX_DEGENERATE : TARNEX_OK) << n << " " << window;
                ExpectSameBits(RecordSmoothSG(data, window, order), out, "smoothsg");
            }
    }
}

TEST(SmoothArrays, WeightsGiveTheRecordBits) {
    const std::vector<double> data = RoundedSeries(500);
    const HostArray d = HostArray::Column(data);
    // Odd, even and no weights, and more weights than points.
    const std::vector<std::vector<double>> weightSets = {
        {1.0}, {0.25, 0.5, 0.25}, {1.0, 2.0}, {}, {1, -2, 3.5, 7, 3.5, -2, 1}, std::vector<double>(501, 0.1)};
    for (const auto& w : weightSets) {
        const double divisor = 3.3;
        std::vector<double> out(data.size(), 99.0);
        const tarnex_status s =
            tarnex_smoothweights_array(data.data(), data.size(), w.data(), w.size(), divisor, out.data());
        // The sets of 1, 3 and 7 weights filter. Two is even, none is empty, and 501 is odd but
        // longer than the 500 points.
        const bool filters = !w.empty() && w.size() % 2 == 1 && w.size() <= data.size();
        EXPECT_EQ(s, filters ? TARNEX_OK : TARNEX_DEGENERATE) << w.size();
        // A list without weights goes in as a record of zero rows and one column, not as a null
        // pointer, and the export must still return a result.
        const HostArray weights = w.empty() ? HostArray(0, 1, {}) : HostArray::Column(w);
        const ValueArray* r = SMOOTHWEIGHTS(d.get(), weights.get(), &divisor);
        ASSERT_NE(r, nullptr);
        ExpectSameBits(ReadResult(r).values, out, "smoothweights");
    }
}

// 100 000 values, past the record's limit: every point a window covers fully
// inside an 8191-value piece is that piece's record result at the point.
TEST(SmoothArrays, LongSeriesIsTheRecordOnEveryPiece) {
    // Neighbouring pieces share 8191 - 8000 = 191 values, more than the 12 that trimming both
    // sides of a cut takes away, so no point falls between pieces.
    constexpr std::size_t kN = 100000, kPiece = 8191, kStep = 8000;
    const std::vector<double> data = RoundedSeries(kN, 0.5);
    for (int order : {0, 2}) {
        // H is the number of neighbours on each side of a point: selector 5 has 13 points, hence
        // 6.
        const int window = 5, H = window + 1;
        std::vector<double> out(kN);
        ASSERT_EQ(tarnex_smoothsg_array(data.data(), kN, window, order, out.data()), TARNEX_OK);
        std::vector<bool> checked(kN, false);
        for (std::size_t start = 0; start < kN; start += kStep) {
            const std::size_t end = std::min(start + kPiece, kN);
            const std::vector<double> piece(data.begin() + start, data.begin() + end);
            const std::vector<double> expected = RecordSmoothSG(piece, window, order);
            // A piece's own ends are its edge fill; the series' ends are the series'.
            const std::size_t from = start == 0 ? 0 : H, to = end == kN ? end - start : end - start - H;
            // The first piece checks points 0 to 8184 and the second starts at 8006, so the ranges
            // overlap. The piece starting at 96000 reaches the end of the series and is checked to
            // its last point.
            for (std::size_t i = from; i < to; ++i) {
                ASSERT_EQ(Bits(expected[i]), Bits(out[start + i])) << "order " << order << " at " << start + i;
                checked[start + i] = true;
            }
        }
        // Guards the test itself: a change to the piece, step or window sizes that left a gap
        // would otherwise go unnoticed.
        EXPECT_EQ(std::count(checked.begin(), checked.end(), false), 0);
    }
    // A long run of weights crosses the kernel's runs as well.
    std::vector<double> w(25);
    // The weights fall from 1/3 to 1/27, so applying them in reverse would give another sum.
    for (std::size_t j = 0; j < w.size(); ++j) w[j] = 1.0 / static_cast<double>(j + 3);
    std::vector<double> out(kN);
    ASSERT_EQ(tarnex_smoothweights_array(data.data(), kN, w.data(), w.size(), 1.7, out.data()), TARNEX_OK);
    // Points 12 and kN - 13 are the first and last with all 25 values around them: the last window
    // ends at kN - 13 + 12 = kN - 1.
    for (std::size_t i : {std::size_t{12}, std::size_t{50000}, kN - 13}) {
        double sum = 0.0;
        // The terms are added from the lowest index up and divided once at the end. Another order
        // could round differently and change the bits.
        for (std::size_t j = 0; j < w.size(); ++j) sum = sum + data[i - 12 + j] * w[j];
        EXPECT_EQ(Bits(sum / 1.7), Bits(out[i])) << i;
    }
    // Points without a full window take the value of the nearest point that has one, here 12 at
    // the front and kN - 13 at the back.
    EXPECT_EQ(Bits(out[0]), Bits(out[12]));
    EXPECT_EQ(Bits(out[kN - 1]), Bits(out[kN - 13]));
}

TEST(SmoothArrays, RefusalsWriteNothingAndSayWhy) {
    std::vector<double> data = RoundedSeries(20), out(20, 99.0);
    const double threeWeights[3] = {1, 2, 1};
    // The call is a plain function pointer, so the lambdas cannot capture and get the data, output
    // and weights as arguments.
    struct Case {
        tarnex_status status;
        int32_t reason;
        tarnex_status (*call)(std::vector<double>&, std::vector<double>&, const double*);
    } cases[] = {
        {TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [](auto&, auto& o, const double*) { return tarnex_smoothsg_array(nullptr, 20, 1, 0, o.data()); }},
        {TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [](auto& d, auto&, const double*) { return tarnex_smoothsg_array(d.data(), 20, 1, 0, nullptr); }},
        {TARNEX_ERROR_RANGE, TARNEX_REASON_OUT_OF_RANGE,
         [](auto& d, auto& o, const double*) { return tarnex_smoothsg_array(d.data(), 20, 0, 0, o.data()); }},
        {TARNEX_ERROR_RANGE, TARNEX_REASON_OUT_OF_RANGE,
         [](auto& d, auto& o, const double*) { return tarnex_smoothsg_array(d.data(), 20, 6, 0, o.data()); }},
        {TARNEX_ERROR_RANGE, TARNEX_REASON_OUT_OF_RANGE,
         [](auto& d, auto& o, const double*) { return tarnex_smoothsg_array(d.data(), 20, 1, 3, o.data()); }},
        {TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [](auto& d, auto&, const double*) { return tarnex_smoothsg_array(d.data(), 20, 1, 0, d.data() + 19); }},
        {TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [](auto& d, auto& o, const double*) {
             // Only the length is too large; the vectors still hold 20 values. The refusal has to
             // come before any element is touched.
             return tarnex_smoothsg_array(d.data(), TARNEX_ARRAY_MAX_SERIES + 1, 1, 0, o.data());
         }},
        {TARNEX_ERROR_NULL, TARNEX_REASON_NULL_ARGUMENT,
         [](auto& d, auto& o, const double*) { return tarnex_smoothweights_array(d.data(), 20, nullptr, 3, 1.0, o.data()); }},
        {TARNEX_ERROR_OVERLAP, TARNEX_REASON_OVERLAP,
         [](auto& d, auto&, const double* w) { return tarnex_smoothweights_array(d.data(), 20, w, 3, 1.0, d.data()); }},
        {TARNEX_ERROR_TOO_LARGE, TARNEX_REASON_TOO_LARGE,
         [](auto& d, auto& o, const double* w) {
             return tarnex_smoothweights_array(d.data(), 20, w, TARNEX_ARRAY_MAX_WEIGHTS + 1, 1.0, o.data());
         }},
    };
    // The overlap cases aim the output at data itself, so a stray write there shows only against
    // this copy, not in out.
    const std::vector<double> before = data;
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(data, out, threeWeights), c.status);
        char text[128];
        EXPECT_EQ(tarnex_last_reason(text, sizeof text), c.reason);
        EXPECT_NE(std::strlen(text), 0u);
        EXPECT_EQ(std::count(out.begin(), out.end(), 99.0), 20);
        EXPECT_EQ(data, before);
    }
}

// The reason is the thread's last numerical call's, record or array.
TEST(SmoothArrays, ReasonFollowsTheLastCall) {
    std::vector<double> data = RoundedSeries(3), out(3);
    char text[128];
    EXPECT_EQ(tarnex_smoothsg_array(data.data(), 3, 1, 0, out.data()), TARNEX_DEGENERATE);
    EXPECT_EQ(tarnex_last_reason(text, sizeof text), TARNEX_REASON_DEGENERATE);
    EXPECT_NE(std::strstr(text, "shorter than the window"), nullptr) << text;
    // The record export reports failure by a null result alone, so the cause is read from the
    // reason. Passing no buffer, as below, asks for the code without the text.
    EXPECT_EQ(SMOOTHSG(nullptr, 1, 0), nullptr);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NULL_ARGUMENT);
    // Three points are also too few for a window, yet the selector's range is what gets reported.
    EXPECT_EQ(tarnex_smoothsg_array(data.data(), 3, 9, 0, out.data()), TARNEX_ERROR_RANGE);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_OUT_OF_RANGE);
    const HostArray d = HostArray::Column(data);
    // The same short series that was degenerate as an array is a plain success as a record, and it
    // clears the reason left by the refusal before it.
    EXPECT_NE(SMOOTHSG(d.get(), 1, 0), nullptr);
    EXPECT_EQ(tarnex_last_reason(text, sizeof text), TARNEX_REASON_NONE);
    // Sets a different reason first, so that the degenerate one read below can only come from the
    // empty call.
    EXPECT_EQ(tarnex_smoothsg_array(data.data(), 3, 9, 0, out.data()), TARNEX_ERROR_RANGE);
    // With no points a null output is accepted: the status is degenerate, not a null error.
    EXPECT_EQ(tarnex_smoothsg_array(data.data(), 0, 1, 0, nullptr), TARNEX_DEGENERATE);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_DEGENERATE);
}

}  // namespace
