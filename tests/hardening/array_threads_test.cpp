// Sixteen threads calling the array functions at once, with and without a
// workspace: no lock is shared, so every result is the one a lone call gives.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "tarnex.h"

namespace {

// Holds the outputs CallAll collects. The test compares them with vector equality, so a difference
// in the last bit of a value counts as a failure.
struct Answers {
    std::vector<double> sg, weighted, counts, table, values, fit, vectors, eigenvalues;
};

// A symmetric matrix past the working copy's threshold, the same on every thread.
std::vector<double> Matrix(std::size_t n) {
    std::vector<double> m(n * n);
    // The formula itself is not symmetric: (0,1) gives cos(3) where (1,0) would give cos(7). Only
    // the upper triangle is computed, and each value is stored in both places.
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = r; c < n; ++c) m[r * n + c] = m[c * n + r] = std::cos(static_cast<double>(r * 7 + c * 3));
    return m;
}

Answers CallAll(const std::vector<double>& data, const std::vector<double>& bounds, bool withWorkspace) {
    // There is one count more than there are bounds, for the values above the last bound: 300
    // bounds give 301 counts.
    Answers a{std::vector<double>(data.size()), std::vector<double>(data.size()), std::vector<double>(bounds.size() + 1),
              {}, {}, {}, {}, {}};
    // The weights add up to 16, the divisor passed with them below.
    const double w[5] = {1, 4, 6, 4, 1};
    EXPECT_EQ(tarnex_smoothsg_array(data.data(), data.size(), 3, 1, a.sg.data()), TARNEX_OK);
    EXPECT_EQ(tarnex_smoothweights_array(data.data(), data.size(), w, 5, 16.0, a.weighted.data()), TARNEX_OK);
    // Without a workspace the vector stays empty, and the call gets a null pointer with size 0.
    // The later calls follow the same pattern.
    std::vector<unsigned char> work(withWorkspace ? tarnex_frequency_work_bytes(data.size(), bounds.size()) : 0);
    EXPECT_EQ(tarnex_frequency_array(data.data(), data.size(), bounds.data(), bounds.size(), a.counts.data(),
                                     withWorkspace ? work.data() : nullptr, work.size()),
              TARNEX_OK);
    // The spline through the series' first points, evaluated back on a shifted grid, and a fit to the series.
    const std::size_t knots = 3000;
    // The spline reads its y values from the start of data, so data must hold at least 3000
    // values.
    std::vector<double> x(knots);
    for (std::size_t i = 0; i < knots; ++i) x[i] = static_cast<double>(i);
    a.table.resize(4 * (knots - 1));
    std::vector<unsigned char> splineWork(withWorkspace ? tarnex_cubicsplines_work_bytes(knots) : 0);
    EXPECT_EQ(tarnex_cubicsplines_array(x.data(), data.data(), knots, a.table.data(),
                                        withWorkspace ? splineWork.data() : nullptr, splineWork.size()),
              TARNEX_OK);
    std::vector<double> t(knots);
    // The last point, 2999.25, lies past the last knot at 2999, so evaluation beyond the table is
    // covered too.
    for (std::size_t i = 0; i < knots; ++i) t[i] = x[i] + 0.25;
    // The extra slot, at index 3000, takes the single evaluation at 17.5.
    a.values.resize(knots + 1);
    EXPECT_EQ(tarnex_calcspline_many_array(x.data(), knots, a.table.data(), t.data(), knots, a.values.data()), TARNEX_OK);
    EXPECT_EQ(tarnex_calcspline_array(x.data(), knots, a.table.data(), 17.5, &a.values[knots]), TARNEX_OK);
    // Three outputs share this buffer so that one comparison covers them: the four coefficients of
    // degree 3, the statistics from index 4 and the remaining output from index 8. The offsets
    // must stay in step with the sizes added here.
    a.fit.resize(4 + TARNEX_ARRAY_FIT_STATISTICS + data.size());
    std::vector<unsigned char> fitWork(withWorkspace ? tarnex_polycurvefit_work_bytes(data.size(), 3) : 0);
    std::vector<double> xs(data.size());
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = 1e-3 * static_cast<double>(i);
    EXPECT_EQ(tarnex_polycurvefit_array(xs.data(), data.data(), data.size(), 3, a.fit.data(), nullptr, a.fit.data() + 4,
                                        a.fit.data() + 8, nullptr, withWorkspace ? fitWork.data() : nullptr,
                                        fitWork.size()),
              TARNEX_OK);
    constexpr std::size_t kOrder = 24;
    const std::vector<double> m = Matrix(kOrder);
    a.vectors.resize(kOrder * kOrder);
    a.eigenvalues.resize(kOrder);
    std::vector<unsigned char> eigenWork(withWorkspace ? tarnex_diagonalize_work_bytes(kOrder) : 0);
    EXPECT_EQ(tarnex_diagonalize_array(m.data(), kOrder, a.vectors.data(), a.eigenvalues.data(), nullptr,
                                       withWorkspace ? eigenWork.data() : nullptr, eigenWork.size()),
              TARNEX_OK);
    // A refusal's reason stays with its own thread.
    EXPECT_EQ(tarnex_smoothsg_array(data.data(), data.size(), 7, 0, a.sg.data() + 0), TARNEX_ERROR_RANGE);
    // Has to follow the refused call directly, as it asks for the latest reason.
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_OUT_OF_RANGE);
    return a;
}

TEST(ManyTasks, ArrayFunctionsOnSixteenThreads) {
    std::vector<double> data(20000), bounds(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::sin(0.01 * static_cast<double>(i)) * 100.0;
    // Ascending bounds from -100 to about 99.33, spread over the range of the sine data.
    for (std::size_t i = 0; i < bounds.size(); ++i) bounds[i] = -100.0 + 200.0 * static_cast<double>(i) / 300.0;
    // The reference runs before any thread starts and without a workspace, so the threads that use
    // one also show that it does not alter the results.
    const Answers alone = CallAll(data, bounds, false);
    constexpr int kThreads = 16;
    std::vector<Answers> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes only its own element of a vector sized beforehand, so no lock is
            // needed. Even-numbered threads use workspaces. Only the fifth round's answers are
            // kept for comparison; the earlier rounds check the status codes and keep the calls
            // overlapping.
            for (int round = 0; round < 5; ++round) got[t] = CallAll(data, bounds, t % 2 == 0);
        });
    // All threads must have ended before their answers are read.
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(got[t].sg, alone.sg) << t;
        EXPECT_EQ(got[t].weighted, alone.weighted) << t;
        EXPECT_EQ(got[t].counts, alone.counts) << t;
        EXPECT_EQ(got[t].table, alone.table) << t;
        EXPECT_EQ(got[t].values, alone.values) << t;
        EXPECT_EQ(got[t].fit, alone.fit) << t;
        EXPECT_EQ(got[t].vectors, alone.vectors) << t;
        EXPECT_EQ(got[t].eigenvalues, alone.eigenvalues) << t;
    }
}

}  // namespace
