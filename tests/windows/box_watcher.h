// Presses OK on the library's message boxes. Under Wine's null graphics driver
// a box is a real window that blocks its caller until someone answers it, so a
// thread of its own finds each box of this process by its caption, records
// what it shows, and presses its OK button.
#ifndef TARNEX_TESTS_WINDOWS_BOX_WATCHER_H
#define TARNEX_TESTS_WINDOWS_BOX_WATCHER_H

#include <windows.h>

#include <string>
#include <vector>

namespace tarnex::windows_test {

struct SeenBox {
    std::string text;
    bool stopIcon = false;     // the icon is the system's stop sign (MB_ICONHAND)
    bool okOnly = false;       // an OK button and no other (MB_OK)
    bool systemModal = false;  // topmost, as MB_SYSTEMMODAL makes it; MB_TASKMODAL does not
    // Its thread had other top-level windows and every one was disabled while it
    // showed, as MB_TASKMODAL does to a box without an owner.
    bool taskModal = false;
    DWORD thread = 0;          // the thread that showed it
};

class BoxWatcher {
public:
    BoxWatcher();
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    // The boxes answered since the last call, oldest first. A box is recorded
    // before it is answered, so a call that has returned has all of its boxes here.
    std::vector<SeenBox> take();

private:
    static DWORD WINAPI run(void* self);
    void answerBoxes();

    HANDLE thread_ = nullptr;
    volatile LONG stop_ = 0;
    SRWLOCK lock_ = SRWLOCK_INIT;
    std::vector<SeenBox> seen_;
};

// A hidden top-level window on the calling thread, standing in for the
// spreadsheet's own: a task-modal box disables it while it shows. The window
// goes when its thread ends.
HWND MakeTaskWindow();

// The boxes' texts and what is off in their styles, for failed checks.
std::string Describe(const std::vector<SeenBox>& boxes);

// Checks that the boxes are the library's: the given texts in order, each a
// task-modal stop box with OK alone, shown on the given thread.
void CheckBoxes(const std::string& label, const std::vector<SeenBox>& boxes, const std::vector<std::string>& texts,
                DWORD thread);

}  // namespace tarnex::windows_test

#endif
