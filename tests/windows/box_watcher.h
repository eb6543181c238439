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

// The texts of boxes, for messages in failed checks.
std::string Texts(const std::vector<SeenBox>& boxes);

}  // namespace tarnex::windows_test

#endif
