/*
 * A background thread finds the process's message boxes, notes how each looks and dismisses it,
 * while the test thread collects the notes and checks them. The constructor starts run, which
 * polls answerBoxes until the destructor sets stop_ and waits for the thread to end. In each pass
 * collectBox gathers the windows, readBox inspects one, and press closes it once its record is
 * stored. The two threads share seen_, guarded by lock_. CheckBoxes compares a taken list with the
 * expected texts and uses Describe for its message.
 */
#include "box_watcher.h"

#include "check.h"

namespace tarnex::windows_test {
namespace {

constexpr int kTextControl = 0xFFFF;  // the static control that holds a box's text
constexpr int kIconControl = 0x440;   // the static control that holds its icon

// The visible top-level windows of this process captioned "TARNEX.DLL". Visible
// means the dialog has finished setting itself up.
BOOL CALLBACK collectBox(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char caption[32] = {};
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetWindowTextA(window, caption, sizeof caption) > 0 && std::string(caption) == "TARNEX.DLL")
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    // TRUE keeps the enumeration going, so boxes shown at once by several threads are gathered in
    // one pass.
    return TRUE;
}

struct ThreadWindows {
    HWND box;
    int others = 0;
    int disabled = 0;
};

BOOL CALLBACK countThreadWindow(HWND window, LPARAM windows) {
    auto* seen = reinterpret_cast<ThreadWindows*>(windows);
    // The box itself stays enabled; counting it would keep disabled below others for good.
    if (window == seen->box) return TRUE;
    ++seen->others;
    if (!IsWindowEnabled(window)) ++seen->disabled;
    return TRUE;
}

SeenBox readBox(HWND box) {
    SeenBox seen;
    char text[256] = {};
    GetWindowTextA(GetDlgItem(box, kTextControl), text, sizeof text);
    seen.text = text;
    HWND icon = GetDlgItem(box, kIconControl);
    // The system icon is shared, so equal handles mean the same icon.
    seen.stopIcon = icon != nullptr && reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)) ==
                                           LoadIconA(nullptr, IDI_HAND);
    HWND ok = GetDlgItem(box, IDOK);
    seen.okOnly = ok != nullptr && IsWindowVisible(ok);
    for (int id = IDCANCEL; id <= IDCONTINUE; ++id) {
        HWND other = GetDlgItem(box, id);
        if (other != nullptr && IsWindowVisible(other)) seen.okOnly = false;
    }
    seen.systemModal = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    seen.thread = GetWindowThreadProcessId(box, nullptr);
    ThreadWindows windows{box};
    EnumThreadWindows(seen.thread, countThreadWindow, reinterpret_cast<LPARAM>(&windows));
    // Without the first test, a thread with no other window would pass as 0 == 0. Two others with
    // one disabled give false.
    seen.taskModal = windows.others > 0 && windows.disabled == windows.others;
    return seen;
}

void press(HWND box) {
    HWND ok = GetDlgItem(box, IDOK);
    if (ok != nullptr) {
        SendMessageA(ok, BM_CLICK, 0, 0);
    } else {
        PostMessageA(box, WM_CLOSE, 0, 0);  // not a box with OK: close it all the same
    }
    // Waits for the window to go, so that the next pass doesn't record the same box twice. It
    // gives up after 5000 sleeps.
    for (int waited = 0; IsWindow(box) && waited < 5000; ++waited) Sleep(1);
}

}  // namespace

// The members are initialised before this body runs, so the new thread finds the lock and flag
// ready.
BoxWatcher::BoxWatcher() { thread_ = CreateThread(nullptr, 0, &BoxWatcher::run, this, 0, nullptr); }

BoxWatcher::~BoxWatcher() {
    InterlockedExchange(&stop_, 1);
    // The thread uses this object's members, so it must end before they are destroyed.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
}

std::vector<SeenBox> BoxWatcher::take() {
    AcquireSRWLockExclusive(&lock_);
    std::vector<SeenBox> boxes;
    boxes.swap(seen_);
    ReleaseSRWLockExclusive(&lock_);
    return boxes;
}

DWORD WINAPI BoxWatcher::run(void* self) {
    auto* watcher = static_cast<BoxWatcher*>(self);
    // Exchanging 0 for 0 changes nothing: it is an atomic read of the flag.
    while (InterlockedCompareExchange(&watcher->stop_, 0, 0) == 0) {
        watcher->answerBoxes();
        Sleep(2);
    }
    return 0;
}

void BoxWatcher::answerBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
        SeenBox seen = readBox(box);
        AcquireSRWLockExclusive(&lock_);
        seen_.push_back(seen);
        ReleaseSRWLockExclusive(&lock_);
        press(box);
    }
}

HWND MakeTaskWindow() {
    return CreateWindowExA(0, "STATIC", "task window", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

std::string Describe(const std::vector<SeenBox>& boxes) {
    std::string described = "[";
    for (const SeenBox& box : boxes) {
        if (described.size() > 1) described += ", ";
        described += "\"" + box.text + "\"";
        if (!box.stopIcon) described += " no-stop-icon";
        if (!box.okOnly) described += " not-OK-alone";
        if (!box.taskModal) described += " not-task-modal";
        if (box.systemModal) described += " system-modal";
        described += " thread " + std::to_string(box.thread);
    }
    return described + "]";
}

void CheckBoxes(const std::string& label, const std::vector<SeenBox>& boxes, const std::vector<std::string>& texts,
                DWORD thread) {
    bool same = boxes.size() == texts.size();
    // The size test comes first and ends the loop at once, so texts[i] stays in range.
    for (std::size_t i = 0; same && i < boxes.size(); ++i)
        same = boxes[i].text == texts[i] && boxes[i].stopIcon && boxes[i].okOnly && boxes[i].taskModal &&
               !boxes[i].systemModal && boxes[i].thread == thread;
    Check(same, label + ": boxes " + Describe(boxes) + ", expected on thread " + std::to_string(thread));
}

}  // namespace tarnex::windows_test
