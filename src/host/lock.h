// The library-wide lock and the once-only load, on each platform's own
// primitives: the standard ones on Linux; a critical section and a one-time
// initialisation on Windows, where the win32 thread model of mingw-w64 has
// no std::mutex, std::recursive_mutex or std::call_once.
#ifndef TARNEX_HOST_LOCK_H
#define TARNEX_HOST_LOCK_H

namespace tarnex {

// Takes and gives back the library-wide lock. Recursive: a thread that holds
// it may take it again (a host whose message box calls back into the library).
void AcquireLibraryLock();
void ReleaseLibraryLock();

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
