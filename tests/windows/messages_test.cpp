// The message boxes on Windows: an installed host still takes them; a matrix
// that is not square; "Out of memory" when the allocation hook refuses work blocks.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "box_watcher.h"
#include "check.h"
#include "library.h"
#include "sections.h"

namespace tarnex::windows_test {
namespace {

using testing::HostArray;
using testing::ReadResult;

// The callbacks are static because TarnexHost takes plain function pointers; self is the host's
// context pointer, which leads back to this object.
struct RecordingHost {
    int beeps = 0;
    std::vector<std::pair<std::string, std::uint16_t>> boxes;  // text and style
    std::int16_t firstAnswer = 0;                               // 0: no box could be made

    static std::uint16_t noTask(void*) { return 0; }
    static void beep(void* self, std::uint16_t) { ++static_cast<RecordingHost*>(self)->beeps; }
    static std::int16_t box(void* self, const char* text, const char* /*caption*/, std::uint16_t style) {
        auto* host = static_cast<RecordingHost*>(self);
        host->boxes.emplace_back(text, style);
        // The box is stored before the count is read, so the first call sees size 1 and gives
        // firstAnswer (0 here), while later calls give 1, which is IDOK.
        return host->boxes.size() == 1 ? host->firstAnswer : 1;
    }
};

// The watcher tells the styles apart: boxes shown here directly, without the library.
void checkWatcher(BoxWatcher& watcher) {
    struct Probe {
        UINT style;
        bool taskModal, systemModal;
    } probes[] = {{MB_OK | MB_ICONHAND, false, false},
                  {MB_TASKMODAL | MB_OK | MB_ICONHAND, true, false},
                  {MB_SYSTEMMODAL | MB_OK | MB_ICONHAND, false, true}};
    for (const Probe& p : probes) {
        // MessageBoxA blocks until the box is dismissed, so the watcher has to answer it
        // meanwhile. take() must then hold this one box and none from an earlier probe.
        int answer = MessageBoxA(nullptr, "probe", "TARNEX.DLL", p.style);
        std::vector<SeenBox> boxes = watcher.take();
        Check(answer == IDOK && boxes.size() == 1 && boxes[0].text == "probe" && boxes[0].stopIcon &&
                  boxes[0].okOnly && boxes[0].taskModal == p.taskModal && boxes[0].systemModal == p.systemModal,
              "the watcher reads and answers a box of style " + std::to_string(p.style));
    }
    // Covers the false side of stopIcon and okOnly, which every probe above expects to be true.
    int answer = MessageBoxA(nullptr, "probe", "TARNEX.DLL", MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL);
    std::vector<SeenBox> boxes = watcher.take();
    Check(answer == IDOK && boxes.size() == 1 && !boxes[0].stopIcon && !boxes[0].okOnly,
          "the watcher tells another icon and a second button apart");
}

void checkInstalledHost(const Library& lib, BoxWatcher& watcher) {
    RecordingHost recorder;
    TarnexHost host{};
    host.context = &recorder;
    host.current_task = &RecordingHost::noTask;  // a task the table cannot take: message 0
    host.message_beep = &RecordingHost::beep;
    host.message_box = &RecordingHost::box;
    lib.tarnex_set_host(&host);
    std::int16_t answer = lib.INITTARNEX();
    // Null restores the default host before recorder and host go out of scope, and the last check
    // below depends on it.
    lib.tarnex_set_host(nullptr);

    const std::string text = "Invalid task. Cannot initiate TARNEX";
    // 0x2010 is MB_TASKMODAL | MB_ICONHAND and 0x1010 is MB_SYSTEMMODAL | MB_ICONHAND. The second
    // box is expected because the first one was answered with 0.
    const std::vector<std::pair<std::string, std::uint16_t>> expected = {{text, 0x2010}, {text, 0x1010}};
    Check(answer == 0 && recorder.beeps == 1 && recorder.boxes == expected,
          "an installed host gets the beep, then the task-modal box, then the system-modal one");
    Check(watcher.take().empty(), "no real box while a host is installed");
    Check(lib.INITTARNEX() == 1 && lib.EXITTARNEX() == 0, "the default host is back");
}

void checkNotSquare(const Library& lib, BoxWatcher& watcher) {
    HostArray wide(2, 3, {1, 2, 3, 4, 5, 6});
    Check(lib.DIAGONALIZE(wide.get()) == nullptr, "DIAGONALIZE of a 2x3 returns null");
    CheckBoxes("a 2x3 matrix", watcher.take(), {"Symmetric matrix must be square"}, GetCurrentThreadId());
}

// A hook returns 0 to refuse a block. Pool 1 holds work blocks and pool 0 results, so each hook
// fails one kind and lets the other through.
int refuseScratch(void*, int pool, std::uint16_t, int) { return pool == 1 ? 0 : 1; }
int refuseReturn(void*, int pool, std::uint16_t, int) { return pool == 0 ? 0 : 1; }

struct WorkBlockCall {
    const char* name;
    std::function<ValueArray*()> call;
    int boxes;  // "Out of memory" boxes when no work block can be had
};

void checkOutOfMemory(const Library& lib, BoxWatcher& watcher) {
    HostArray matrix(2, 2, {3, 1, 1, 1});
    const HostArray x = HostArray::Column({0, 1, 2, 3}), y = HostArray::Column({1, 3, 3, 5});
    // Each table row holds a + b*u + c*u^2 + d*u^3 for one interval between knots. t = 0.5 falls
    // in the first: 1.5 * 0.5 - 0.5 * 0.125 = 0.6875. At u = 1 that row gives 1, where the second
    // row starts.
    const HostArray knots = HostArray::Column({0, 1, 2}), table(2, 4, {0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5});
    const double t = 0.5;
    // The exports that take work blocks from ScratchPool. DIAGONALIZE's first
    // is a row table, whose failure tells twice.
    const WorkBlockCall calls[] = {
        {"DIAGONALIZE", [&] { return lib.DIAGONALIZE(matrix.get()); }, 2},
        {"POLYCURVEFIT", [&] { return lib.POLYCURVEFIT(x.get(), y.get(), 1); }, 1},
        {"CUBICSPLINES", [&] { return lib.CUBICSPLINES(x.get(), y.get()); }, 1},
        {"CALCSPLINE", [&] { return lib.CALCSPLINE(knots.get(), table.get(), &t); }, 1},
    };
    for (const WorkBlockCall& c : calls) {
        // The run without a hook comes first, to show that the failure below is due to the refusal
        // and not to the arguments.
        Check(c.call() != nullptr && watcher.take().empty(), std::string(c.name) + " with work blocks succeeds");
        lib.tarnex_set_alloc_hook(refuseScratch, nullptr);
        ValueArray* result = c.call();
        lib.tarnex_set_alloc_hook(nullptr, nullptr);
        Check(result == nullptr && lib.tarnex_pool_block_count(1) == 0,
              std::string(c.name) + " without work blocks returns null and holds none");
        CheckBoxes(std::string(c.name) + " without work blocks", watcher.take(),
                   std::vector<std::string>(c.boxes, "Out of memory"), GetCurrentThreadId());
    }

    // FREQUENCY's bound table is optional: refused, the passes give the same counts, silently.
    std::vector<double> data, bounds;
    // 7 and 80 share no factor, so this yields each of 0 to 79 once, out of order (0, 7, ... 77,
    // 4, ...). With bounds 0 to 99, the first 80 counts are 1 and the rest 0.
    for (int i = 0; i < 80; ++i) data.push_back((i * 7) % 80);
    for (int i = 0; i < 100; ++i) bounds.push_back(i);
    const HostArray many = HostArray::Column(data), bins = HostArray::Column(bounds);
    // The values are kept in a separate vector because later calls from this thread reuse its one
    // result block.
    std::vector<double> sorted = ReadResult(lib.FREQUENCY(many.get(), bins.get())).values;
    lib.tarnex_set_alloc_hook(refuseScratch, nullptr);
    ValueArray* passes = lib.FREQUENCY(many.get(), bins.get());
    // Replaces refuseScratch, so work blocks are granted again and just the result block is
    // refused.
    lib.tarnex_set_alloc_hook(refuseReturn, nullptr);
    ValueArray* none = lib.FREQUENCY(many.get(), bins.get());
    lib.tarnex_set_alloc_hook(nullptr, nullptr);
    Check(passes != nullptr && ReadResult(passes).values == sorted, "FREQUENCY without a work block counts alike");
    Check(none == nullptr, "FREQUENCY without a result block returns null");
    Check(watcher.take().empty(), "neither shows a box");
    Check(lib.EXITTARNEX() == 0, "EXITTARNEX after the checks returns 0");
}

}  // namespace

// checkWatcher goes first because the other checks rely on take(). checkInstalledHost has to put
// the default host back, since the checks after it expect real boxes.
void RunMessageTests() {
    const Library& lib = Tarnex();
    BoxWatcher watcher;
    MakeTaskWindow();
    checkWatcher(watcher);
    checkInstalledHost(lib, watcher);
    checkNotSquare(lib, watcher);
    checkOutOfMemory(lib, watcher);
}

}  // namespace tarnex::windows_test
