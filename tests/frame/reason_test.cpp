// tarnex_last_reason: the code and sentence of each refusal, the messages shown,
// where the reason is kept and how long it holds.
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Provokes refusals in the exported functions and reads back the code and sentence each leaves
// behind. A table of cases covers bad arguments, and separate tests cover failed allocations, a
// full task table, short buffers and the life of a reason. A reason is set by a refused numerical
// call, survives reads and INITTARNEX, and goes when the same task gets a result or calls
// EXITTARNEX. It is kept per task, or per thread while the task has no slot, so the tests switch
// host.task or start threads to show that callers do not see each other's.
struct LastReason {
    std::int32_t code;
    std::string text;
};

// The buffer starts full of 'x', so an empty text proves that the call wrote the ending zero
// itself. 256 bytes leave room for the longest sentence expected here.
LastReason ReadReason() {
    char text[256];
    std::memset(text, 'x', sizeof text);
    const std::int32_t code = tarnex_last_reason(text, sizeof text);
    return {code, text};
}

// CALCSPLINE takes t by address, so the cases that must get past its null check need a real double
// to point to.
const double kOne = 1.0;

// The call is stored, not made, so that the loop can run it twice. The lambdas hold the arrays of
// the test by reference, which is why the arrays are declared before the cases and have to outlive
// them.
struct RefusalCase {
    const char* label;
    std::function<ValueArray*()> call;
    std::int32_t code;
    std::string text;
};

TEST(LastReason, EachRefusalHasItsCodeAndSentence) {
    const HostArray column = HostArray::Column({1, 2, 3});
    const HostArray one = HostArray::Column({1});
    const HostArray noColumns(3, 0, {});
    const HostArray noRows(0, 1, {});
    const HostArray square(2, 2, {1, 0, 0, 1});
    const HostArray wide(2, 3, {1, 2, 3, 4, 5, 6});
    // 91 is the smallest side refused for its size: the result has one row more than the matrix,
    // and 91 x 90 = 8190 values would still fit.
    const HostArray large(91, 91, {});
    // One point more than the 2047 a spline takes.
    const HostArray spline = HostArray::Column(std::vector<double>(2048, 1.0));
    // 4000 points fit a record, but degree 2 needs 4000 * 3 = 12000 values in a work block.
    std::vector<double> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i);
    const HostArray points = HostArray::Column(ramp);
    // Three knots bound two intervals of four values each, so these 4 values are half of the 8
    // needed.
    const HostArray table(1, 4, {1, 2, 3, 4});
    // There is one count more than there are bounds, so bins that just fit a record give a result
    // of 8192 values, which does not.
    const HostArray bigBins = HostArray::Column(std::vector<double>(8191, 1.0));

    const RefusalCase cases[] = {
        {"FREQUENCY, null data", [&] { return FREQUENCY(nullptr, column.get()); }, TARNEX_REASON_NULL_ARGUMENT,
         "data is NULL"},
        {"FREQUENCY, no bound", [&] { return FREQUENCY(column.get(), noRows.get()); }, TARNEX_REASON_TOO_FEW_VALUES,
         "bins hold no bound"},
        {"FREQUENCY, bins without columns", [&] { return FREQUENCY(column.get(), noColumns.get()); },
         TARNEX_REASON_TOO_FEW_VALUES, "bins have no columns"},
        {"FREQUENCY, result too large", [&] { return FREQUENCY(column.get(), bigBins.get()); },
         TARNEX_REASON_TOO_LARGE, "a result of 8192 x 1 = 8192 values exceeds the 8191 a record holds"},
        {"DIAGONALIZE, not square", [&] { return DIAGONALIZE(wide.get()); }, TARNEX_REASON_NOT_SQUARE,
         "Symmetric matrix must be square"},
        {"DIAGONALIZE, too large", [&] { return DIAGONALIZE(large.get()); }, TARNEX_REASON_TOO_LARGE,
         "a result of 92 x 91 = 8372 values exceeds the 8191 a record holds"},
        {"POLYCURVEFIT, degree 0", [&] { return POLYCURVEFIT(column.get(), column.get(), 0); },
         TARNEX_REASON_OUT_OF_RANGE, "the degree must be at least 1, not 0"},
        {"POLYCURVEFIT, x with no columns", [&] { return POLYCURVEFIT(noColumns.get(), column.get(), 1); },
         TARNEX_REASON_TOO_FEW_VALUES, "x is 3 x 0: no values along one side"},
        {"POLYCURVEFIT, short y", [&] { return POLYCURVEFIT(column.get(), one.get(), 1); },
         TARNEX_REASON_TOO_FEW_VALUES, "y holds 1 values; x gives 3 points"},
        {"POLYCURVEFIT, work block too large", [&] { return POLYCURVEFIT(points.get(), points.get(), 2); },
         TARNEX_REASON_TOO_LARGE, "n (D + 1) = 12000 values exceed the 8191 a work block holds"},
        {"CUBICSPLINES, one point", [&] { return CUBICSPLINES(one.get(), one.get()); }, TARNEX_REASON_TOO_FEW_VALUES,
         "x has 1 rows: a spline needs at least 2 points"},
        {"CUBICSPLINES, too many points", [&] { return CUBICSPLINES(spline.get(), spline.get()); },
         TARNEX_REASON_TOO_LARGE, "x has 2048 rows: a spline takes at most 2047 points"},
        {"CUBICSPLINES, x with no columns", [&] { return CUBICSPLINES(noColumns.get(), column.get()); },
         TARNEX_REASON_TOO_FEW_VALUES, "x is 3 x 0: no values in its rows"},
        {"CALCSPLINE, null t", [&] { return CALCSPLINE(column.get(), table.get(), nullptr); },
         TARNEX_REASON_NULL_ARGUMENT, "t is NULL"},
        {"CALCSPLINE, one knot", [&] { return CALCSPLINE(one.get(), table.get(), &kOne); },
         TARNEX_REASON_TOO_FEW_VALUES, "knots have 1 rows: a spline needs at least 2 knots"},
        {"CALCSPLINE, short table", [&] { return CALCSPLINE(column.get(), table.get(), &kOne); },
         TARNEX_REASON_TOO_FEW_VALUES, "the table holds 4 values; 3 knots need 4 x 2"},
        {"SMOOTHSG, window 6", [&] { return SMOOTHSG(column.get(), 6, 0); }, TARNEX_REASON_OUT_OF_RANGE,
         "the window must be 1 to 5 (5 to 13 points), not 6"},
        {"SMOOTHSG, order 3", [&] { return SMOOTHSG(column.get(), 1, 3); }, TARNEX_REASON_OUT_OF_RANGE,
         "the order must be 0 (value), 1 (slope) or 2 (curvature), not 3"},
        {"SMOOTHWEIGHTS, null divisor", [&] { return SMOOTHWEIGHTS(column.get(), one.get(), nullptr); },
         TARNEX_REASON_NULL_ARGUMENT, "divisor is NULL"},
    };
    for (const RefusalCase& c : cases) {
        // A new host for each case lets the first call run before the task has been registered.
        TestHost host;
        EXPECT_EQ(c.call(), nullptr) << c.label;
        const LastReason reason = ReadReason();
        EXPECT_EQ(reason.code, c.code) << c.label;
        EXPECT_EQ(reason.text, c.text) << c.label;
        // Registered or not, the task reads the same reason.
        ASSERT_EQ(INITTARNEX(), 1);
        EXPECT_EQ(c.call(), nullptr) << c.label;
        EXPECT_EQ(ReadReason().text, c.text) << c.label << ", registered";
    }
}

TEST(LastReason, AResultClearsItAndSquareMatricesStillDiagonalize) {
    TestHost host;
    const HostArray wide(2, 3, {1, 2, 3, 4, 5, 6});
    const HostArray square(2, 2, {2, 1, 1, 2});
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
    EXPECT_EQ(DIAGONALIZE(wide.get()), nullptr);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NOT_SQUARE);
    EXPECT_NE(DIAGONALIZE(square.get()), nullptr);
    const LastReason reason = ReadReason();
    EXPECT_EQ(reason.code, TARNEX_REASON_NONE);
    EXPECT_EQ(reason.text, "");
}

TEST(LastReason, MessagesShownGiveTheFirstText) {
    TestHost host;
    const HostArray square(3, 3, {2, 1, 0, 1, 2, 1, 0, 1, 2});
    // The result array is allocation 1; the first row table is the first ScratchPool block.
    host.refuseWhere([](int pool, std::uint16_t, int) { return pool == 1; });
    EXPECT_EQ(DIAGONALIZE(square.get()), nullptr);
    EXPECT_EQ(ReadReason().text, "Out of memory");
    // Reading does not use up the reason: a second read still finds it.
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_OUT_OF_MEMORY);

    // The result array itself refused: no message, and a sentence of the library's own.
    host.refuseWhere([](int pool, std::uint16_t, int) { return pool == 0; });
    const HostArray column = HostArray::Column({1, 2, 3});
    EXPECT_EQ(SMOOTHSG(column.get(), 1, 0), nullptr);
    EXPECT_EQ(ReadReason().code, TARNEX_REASON_OUT_OF_MEMORY);
    EXPECT_EQ(ReadReason().text, "the result array could not be allocated: 3 x 1 values");
    host.allowAll();

    // Every slot taken by other tasks: the two messages of a task without a slot.
    for (std::uint16_t task = 1; tarnex_pool_block_count(0) + task <= 30; ++task) {
        // INITTARNEX adds no block, so the count in the loop condition stays fixed and stands for
        // slots held by tasks with a result. With a count of 1 the loop registers tasks 1 to 29,
        // and with 0 it goes on to 30.
        host.task = task;
        ASSERT_EQ(INITTARNEX(), 1);
    }
    host.task = 100;
    // Forgets the boxes shown so far, so that the two counted below come from the next call alone.
    host.clear();
    EXPECT_EQ(SMOOTHSG(column.get(), 1, 0), nullptr);
    EXPECT_EQ(host.texts().size(), 2u);
    EXPECT_EQ(ReadReason().code, TARNEX_REASON_NO_TASK);
    // Of the two messages, the first one is kept.
    EXPECT_EQ(ReadReason().text, "Invalid task. Cannot initiate TARNEX");
}

TEST(LastReason, TextIsCutToTheBufferAndAlwaysEnded) {
    TestHost host;
    const HostArray one = HostArray::Column({1});
    EXPECT_EQ(CUBICSPLINES(one.get(), one.get()), nullptr);
    char text[8];
    std::memset(text, 'x', sizeof text);
    // The size counts the ending zero, so 6 leaves five characters of the sentence, and text[6]
    // beyond it stays untouched.
    EXPECT_EQ(tarnex_last_reason(text, 6), TARNEX_REASON_TOO_FEW_VALUES);
    EXPECT_STREQ(text, "x has");
    EXPECT_EQ(text[6], 'x');
    text[0] = 'y';
    // With size 0 nothing is written, not even the ending zero, but the code is still returned.
    EXPECT_EQ(tarnex_last_reason(text, 0), TARNEX_REASON_TOO_FEW_VALUES);
    EXPECT_EQ(text[0], 'y');
    // Size 1 has room for the zero only.
    EXPECT_EQ(tarnex_last_reason(text, 1), TARNEX_REASON_TOO_FEW_VALUES);
    EXPECT_EQ(text[0], '\0');
}

TEST(LastReason, HoldsUntilTheTasksNextNumericalCallAndBelongsToIt) {
    TestHost host;
    const HostArray one = HostArray::Column({1});
    const HostArray column = HostArray::Column({1, 2, 3});
    host.task = 7;
    ASSERT_EQ(INITTARNEX(), 1);
    EXPECT_EQ(CUBICSPLINES(one.get(), one.get()), nullptr);
    // Other tasks' calls and the non-numerical calls leave it alone.
    host.task = 8;
    EXPECT_NE(SMOOTHSG(column.get(), 1, 0), nullptr);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
    host.task = 7;
    EXPECT_EQ(INITTARNEX(), 1);
    // The one block belongs to task 8; task 7 was refused before it got one.
    EXPECT_EQ(tarnex_pool_block_count(0), 1u);
    EXPECT_EQ(ReadReason().text, "x has 1 rows: a spline needs at least 2 points");
    EXPECT_NE(SMOOTHSG(column.get(), 1, 0), nullptr);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
    EXPECT_EQ(SMOOTHSG(column.get(), 9, 0), nullptr);
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_OUT_OF_RANGE);
    // Task 8 is the one still registered.
    EXPECT_EQ(EXITTARNEX(), 1);

    // Unregistered threads each keep their own.
    host.task = 0;
    std::string seen[2];
    std::thread a([&] {
        EXPECT_EQ(SMOOTHSG(column.get(), 6, 0), nullptr);
        seen[0] = ReadReason().text;
    });
    // Joining a before b starts keeps the two from using the host at once. It also gives the NONE
    // in b its meaning, as a has already left its reason by then.
    a.join();
    std::thread b([&] {
        EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
        EXPECT_EQ(SMOOTHSG(column.get(), 1, 3), nullptr);
        seen[1] = ReadReason().text;
    });
    b.join();
    EXPECT_EQ(seen[0], "the window must be 1 to 5 (5 to 13 points), not 6");
    EXPECT_EQ(seen[1], "the order must be 0 (value), 1 (slope) or 2 (curvature), not 3");

    // EXITTARNEX ends the reason, kept with the slot or with the thread alike.
    EXPECT_EQ(CUBICSPLINES(one.get(), one.get()), nullptr);  // refused before any slot
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_TOO_FEW_VALUES);
    EXITTARNEX();
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
    ASSERT_EQ(INITTARNEX(), 1);
    EXPECT_EQ(SMOOTHSG(column.get(), 6, 0), nullptr);
    EXITTARNEX();
    EXPECT_EQ(tarnex_last_reason(nullptr, 0), TARNEX_REASON_NONE);
}

}  // namespace
}  // namespace tarnex::testing
