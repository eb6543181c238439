// The library in a long-lived host: threads created and ended without pause,
// at most 64 alive, each calling exports on inputs of its own and then either
// calling EXITTARNEX or simply ending. Every result is compared bit for bit
// with the same call made alone; the pools, the refusals and the resident
// memory are watched while it runs.
//
// Usage: tarnex_soak [SECONDS [REPORT_EVERY_SECONDS]]   (default 10 and 1)
// Exits 1 when any check failed, printing what.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calls.h"
#include "frame/state.h"
#include "optimem/optimem.h"
#include "resources/strings.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature, which gets an #if
// of its own because a compiler without it could not parse the call. The flag serves just to waive
// the memory check at the end of Run.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Slots kept busy and call lists prepared are separate numbers that happen to be equal: a thread
// draws its list at random, so two live threads may run the same one.
constexpr int kAlive = 64;
constexpr int kSeeds = 64;
constexpr int kMaxCallsPerThread = 24;

// expected[s][j] is the outcome of calls[s][j]. Run fills both before it starts a thread and
// nothing changes them afterwards, so the workers read them without a lock.
std::vector<std::vector<ExportCall>> calls;
std::vector<std::vector<Outcome>> expected;

std::atomic<long> threadsStarted{0}, callsMade{0}, refusals{0}, exits{0};
std::atomic<long> wrongResults{0}, refusedWithFreeSlot{0}, otherBoxes{0}, maxRegistered{0};
std::mutex firstFaultMutex;
std::string firstFault;
// Carries a refusal from Box back to Work. The box runs on the thread that made the call, so a
// flag per thread can't be set by a neighbour's refusal.
thread_local bool refusedHere = false;

void noteFault(const std::string& what) {
    std::lock_guard<std::mutex> lock(firstFaultMutex);
    if (firstFault.empty()) firstFault = what;
}

// A task of 0 marks a free slot. The scan takes no lock itself, so the caller must hold the
// library lock.
int RegisteredTasks() {
    int registered = 0;
    for (const TaskSlot& slot : module.taskTable)
        if (slot.task != 0) ++registered;
    return registered;
}

// Runs inside the export, under the library lock: the table can be read as it stands.
std::int16_t Box(void*, const char* text, const char*, std::uint16_t) {
    const int registered = RegisteredTasks();
    if (std::strcmp(text, FindString(kMessageInvalidTask)) == 0) {
        refusedHere = true;
        ++refusals;
        // A refusal is right only when the table is full: a count even one below kTaskSlots is a
        // fault.
        if (registered < kTaskSlots) {
            ++refusedWithFreeSlot;
            noteFault("a thread was refused with " + std::to_string(registered) + " tasks registered");
        }
    } else if (std::strcmp(text, FindString(kMessageNoActiveTask)) != 0) {
        ++otherBoxes;
        noteFault(std::string("unexpected message: ") + text);
    }
    return 1;
}

void Work(unsigned seed, std::atomic<bool>* done) {
    std::minstd_rand random(seed);
    // The seed fixes the draws. Seed 1 yields 48271 and then 182605794, so that thread takes list
    // 48271 % 64 = 15 and plans 1 + 182605794 % 24 = 19 calls.
    const int task = static_cast<int>(random() % kSeeds);
    const int count = 1 + static_cast<int>(random() % kMaxCallsPerThread);
    for (int k = 0; k < count; ++k) {
        const std::size_t j = random() % calls[task].size();
        refusedHere = false;
        const Outcome got = RunCall(calls[task][j]);
        ++callsMade;
        if (refusedHere) break;  // the table was full: this thread ends as it is
        if (!SameBits(got, expected[task][j])) {
            ++wrongResults;
            noteFault("task " + std::to_string(task) + ", " + calls[task][j].label + ": result differs");
        }
    }
    // About half the threads end without EXITTARNEX, so the release of a task at plain thread end
    // is exercised as well.
    if (random() % 2 == 0) {
        EXITTARNEX();
        ++exits;
    }
    // Must stay the last statement: once it is true, Run joins this thread and gives the slot,
    // with this same flag, to another.
    done->store(true);
}

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The first two fields of statm are total and resident size in pages. With 4096-byte
        // pages, 2560 resident pages come out as 10240 KiB. A file that can't be opened or parsed
        // gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int Run(double seconds, double every) {
    EnsureLoaded();
    TarnexHost host{};
    host.message_box = Box;
    tarnex_set_host(&host);
    for (int seed = 0; seed < kSeeds; ++seed) {
        calls.push_back(CallsOf(seed));
        expected.emplace_back();
        // The results to compare with are made here on one thread, before any worker exists, and
        // in the order of the list, so that both share the index j.
        for (const ExportCall& call : calls.back()) expected.back().push_back(RunCall(call));
    }
    // Ends the main thread's own task, which would otherwise take up a slot during the run and
    // spoil the final check for zero tasks.
    EXITTARNEX();

    struct Slot {
        std::thread thread;
        // Starts true so that the first pass fills every slot. The atomic makes Slot immovable,
        // and workers hold the flag's address, so the vector gets its full size at once and never
        // grows.
        std::atomic<bool> done{true};
    };
    std::vector<Slot> slots(kAlive);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextReport = start;
    std::vector<long> rss;
    unsigned seed = 1;
    std::printf("%8s %10s %10s %9s %8s %9s %8s\n", "seconds", "threads", "calls", "refusals", "tasks", "blocks", "RSS KiB");
    for (;;) {
        const auto now = Clock::now();
        // When time is up, one more sample is taken before the loop ends. A run of 10 s with a
        // report each second gives 11 samples if it keeps pace: at 0, 1, ... 9 and 10.
        const bool over = now - start >= std::chrono::duration<double>(seconds);
        if (now >= nextReport || over) {
            // Both counts are read under one lock; taken separately, a thread starting or ending
            // between them could make the blocks seem to outnumber the tasks.
            LockLibrary();
            const int registered = RegisteredTasks();
            const std::uint32_t returnBlocks = PoolBlockCount(module.returnPool);
            UnlockLibrary();
            if (returnBlocks > static_cast<std::uint32_t>(registered)) noteFault("more ReturnPool blocks than tasks");
            if (registered > maxRegistered) maxRegistered = registered;
            rss.push_back(ResidentKilobytes());
            std::printf("%8.0f %10ld %10ld %9ld %8d %9u %8ld\n", std::chrono::duration<double>(now - start).count(),
                        threadsStarted.load(), callsMade.load(), refusals.load(), registered, returnBlocks, rss.back());
            std::fflush(stdout);
            // Advances from the planned time, not from now, so a late report doesn't push back
            // those after it.
            nextReport += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every));
        }
        if (over) break;
        bool started = false;
        for (Slot& s : slots) {
            if (!s.done.load()) continue;
            // Assigning to a std::thread that is still joinable terminates the program, so the old
            // one is joined first. On the first pass there is none.
            if (s.thread.joinable()) s.thread.join();
            // Cleared before the thread starts. Done afterwards, it could wipe out the true of a
            // quick worker, and the slot would never be used again.
            s.done = false;
            s.thread = std::thread(Work, seed++, &s.done);
            ++threadsStarted;
            started = true;
        }
        if (!started) std::this_thread::yield();
    }
    for (Slot& s : slots)
        if (s.thread.joinable()) s.thread.join();

    int failed = 0;
    auto check = [&failed](bool ok, const char* what) {
        if (!ok) {
            std::printf("soak: FAILED: %s\n", what);
            ++failed;
        }
    };
    // Every thread has ended: every task with it, those that called EXITTARNEX and those that did not.
    LockLibrary();
    const int registered = RegisteredTasks();
    const std::uint32_t scratchBlocks = PoolBlockCount(module.scratchPool);
    const std::uint32_t returnBlocks = PoolBlockCount(module.returnPool);
    UnlockLibrary();
    check(wrongResults == 0, "a result differed from the same call made alone");
    check(refusedWithFreeSlot == 0, "a thread was refused while a slot was free");
    check(otherBoxes == 0, "a message other than the refusal was shown");
    check(scratchBlocks == 0, "ScratchPool blocks left");
    check(registered == 0 && returnBlocks == 0, "tasks or ReturnPool blocks left after every thread ended");
    // Flat: the last quarter of the samples no higher than the first quarter's peak and 4 MiB.
    // Not under the address sanitizer, whose quarantine holds freed memory back by design.
    long early = 0, late = 0;
    // A quarter is rounded up: 11 samples give (11 + 3) / 4 = 3, so early is the peak of samples 0
    // to 2 and late that of 8 to 10. With few samples the two ranges may overlap.
    for (std::size_t i = 0; i < rss.size(); ++i) {
        if (i < (rss.size() + 3) / 4 && rss[i] > early) early = rss[i];
        if (i >= rss.size() - (rss.size() + 3) / 4 && rss[i] > late) late = rss[i];
    }
    check(kSanitized || late <= early + 4096, "resident memory grew");
    if (!firstFault.empty()) std::printf("soak: first fault: %s\n", firstFault.c_str());
    std::printf("soak: %.0f s, %ld threads (%ld called EXITTARNEX, the rest just ended), %ld calls, %ld refused "
                "with the table full, at most %ld tasks registered; resident %ld KiB early, %ld KiB late; %s\n",
                seconds, threadsStarted.load(), exits.load(), callsMade.load(), refusals.load(), maxRegistered.load(),
                early, late, failed == 0 ? "every check passed" : "FAILED");
    tarnex_set_host(nullptr);
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tarnex::testing

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double every = argc > 2 ? std::atof(argv[2]) : 1.0;
    // atof gives 0 for text that is no number, so such an argument ends here too, with 2 rather
    // than the 1 of a failed check.
    if (seconds <= 0 || every <= 0) {
        std::fprintf(stderr, "usage: tarnex_soak [SECONDS [REPORT_EVERY_SECONDS]]\n");
        return 2;
    }
    return tarnex::testing::Run(seconds, every);
}
