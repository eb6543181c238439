// A host for tests: records every beep, unlock and message box, lets a test
// script the boxes' answers and the task handle, and refuses chosen allocations.
#ifndef TARNEX_TESTS_SUPPORT_TEST_HOST_H
#define TARNEX_TESTS_SUPPORT_TEST_HOST_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnex.h"

namespace tarnex::testing {

struct Box {
    std::string text;
    std::string caption;
    std::uint16_t style;
};

// Installs itself as the library's host for its lifetime and resets the task
// table, so every test starts with no task registered and no block held.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The handle current_task returns; 0 means "the thread's default handle".
    std::uint16_t task = 0;
    // Answers for the next boxes, first first; IDOK (1) once empty.
    std::deque<std::int16_t> boxAnswers;
    // Run while each box shows, as a host's own code may run then.
    std::function<void()> whileBoxShows;

    std::vector<Box> boxes;
    // The order of events: "beep", "box", "unlock".
    std::vector<std::string> events;
    int beeps = 0;
    std::vector<std::int16_t> unlocks;

    // The texts of the boxes shown so far.
    std::vector<std::string> texts() const;
    void clear();

    // Refuses allocation number n (1-based, counted from now) and every later
    // one that refuse(count) says to; returns how many were seen.
    void failAllocation(int n) { failAt_ = n; seen_ = 0; }
    void refuseWhere(std::function<bool(int pool, std::uint16_t size, int resize)> refuse);
    void allowAll();
    int allocationsSeen() const { return seen_; }

private:
    static std::uint16_t currentTask(void* context);
    static void unlockSegment(void* context, std::int16_t segment);
    static void messageBeep(void* context, std::uint16_t type);
    static std::int16_t messageBox(void* context, const char* text, const char* caption, std::uint16_t style);
    static int allocHook(void* context, int pool, std::uint16_t size, int resize);

    int failAt_ = 0;
    int seen_ = 0;
    std::function<bool(int, std::uint16_t, int)> refuse_;
};

}  // namespace tarnex::testing

#endif
