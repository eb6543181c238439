// ReportError: the beep, the caption and styles, the system-modal retry, missing strings.
#include <cstring>

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "host/host.h"
#include "resources/strings.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

// Checks what ReportError and LoadString do with a message number, using a host that records beeps
// and boxes and plays back preset answers. ReportError beeps once and shows the text in a box
// unless it is empty, trying a second box when the first cannot be made. Its result tells the
// caller whether the answer was Retry.
TEST(ReportError, BeepsThenShowsATaskModalStopBox) {
    TestHost host;
    ExportGuard guard;
    EXPECT_EQ(ReportError(3), 0);
    EXPECT_EQ(host.events, (std::vector<std::string>{"beep", "box"}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Symmetric matrix must be square");
    EXPECT_EQ(host.boxes[0].caption, "TARNEX.DLL");
    EXPECT_EQ(host.boxes[0].style, 0x2010);
}

TEST(ReportError, ABoxThatCannotBeMadeIsRetriedOnceSystemModal) {
    TestHost host;
    ExportGuard guard;
    // An answer of 0 stands for a box that could not be created, so here both attempts fail.
    host.boxAnswers = {0, 0};
    EXPECT_EQ(ReportError(1), 0);
    ASSERT_EQ(host.boxes.size(), 2u);
    // Only the modality differs from the first box: 0x1000 is system-modal where 0x2000 is
    // task-modal, and 0x10 is the stop icon in both.
    EXPECT_EQ(host.boxes[1].style, 0x1010);
    EXPECT_EQ(host.boxes[1].text, "Out of memory");
    EXPECT_EQ(host.beeps, 1);
}

TEST(ReportError, ReturnsOneOnlyForRetry) {
    TestHost host;
    ExportGuard guard;
    // 4 is the Windows code for the Retry button; 2, further down, is Cancel.
    host.boxAnswers = {4};
    EXPECT_EQ(ReportError(2), 1);
    host.boxAnswers = {0, 4};
    EXPECT_EQ(ReportError(2), 1);
    host.boxAnswers = {2};
    EXPECT_EQ(ReportError(2), 0);
}

TEST(ReportError, StringsSevenAndAboveBeepWithoutABox) {
    TestHost host;
    ExportGuard guard;
    // 7 and 15 are empty strings in the table, 16 and 0xFFFF lie past its end, and both kinds are
    // treated alike.
    for (std::uint16_t id : {7, 15, 16, 0xFFFF}) EXPECT_EQ(ReportError(id), 0);
    EXPECT_EQ(host.beeps, 4);
    EXPECT_TRUE(host.boxes.empty());
}

TEST(StringTable, HoldsTheSevenMessagesAndNineEmptyStrings) {
    const char* expected[] = {"Invalid task. Cannot initiate TARNEX",
                              "Out of memory",
                              "Memory error",
                              "Symmetric matrix must be square",
                              "Unable to find active task. Call InitTarnex!",
                              "Internal memory error in ScratchPool",
                              "Internal memory error in ReturnPool"};
    char buffer[96];
    for (std::uint16_t id = 0; id < 7; ++id) {
        EXPECT_EQ(LoadString(1, id, buffer, 96), static_cast<int>(std::strlen(expected[id])));
        EXPECT_STREQ(buffer, expected[id]);
    }
    for (std::uint16_t id = 7; id <= 15; ++id) EXPECT_EQ(LoadString(1, id, buffer, 96), 0);
}

TEST(StringTable, LoadStringTruncatesToTheBuffer) {
    char buffer[6];
    // The return value is the number of characters copied, here 5 of 13, without the ending zero.
    EXPECT_EQ(LoadString(1, 1, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Out o");
}

}  // namespace
}  // namespace tarnex::testing
