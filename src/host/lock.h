// The frame's lock and the once-only load, on each platform's own primitives:
// a plain mutex and condition on Linux; a slim reader/writer lock and a
// condition variable on Windows, where the win32 thread model of mingw-w64 has
// no std::mutex or std::call_once. The recursion is counted here on both, so
// that a wait can give the lock up whole and take it back as deep as it was.
#ifndef TARNEX_HOST_LOCK_H
#define TARNEX_HOST_LOCK_H

namespace tarnex {

// Takes and gives back the frame's lock. Recursive: a thread that holds it may
// take it again (a host whose message box calls back into the library).
void AcquireLibraryLock();
void ReleaseLibraryLock();

// With the lock held (at any depth): gives it up whole until another thread
// calls NotifyLibraryLock (or spuriously), then holds it again as deep as before.
void WaitLibraryLock();
// Wakes every thread in WaitLibraryLock; the caller holds the lock.
void NotifyLibraryLock();

// With the lock held (at any depth): gives it up whole and returns the depth,
// which TakeLibraryLockBack holds it at again.
int GiveUpLibraryLock();
void TakeLibraryLockBack(int depth);

// Runs load the first time any thread calls this; a thread that comes while it
// runs waits until it has returned. Later calls do nothing.
void RunLoadOnce(void (*load)());

#if !defined(_WIN32)
// In a child process just forked while the forking thread held the lock (for
// the fork, and for any export it was inside): makes the lock fresh, held by
// that thread as before less the fork's own hold. No other thread exists there.
void RenewLibraryLockInChild();
#endif

}  // namespace tarnex

#endif
