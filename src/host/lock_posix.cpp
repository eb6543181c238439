#include <pthread.h>

#include <atomic>

#include "host/lock.h"

namespace tarnex {
namespace {

// A plain mutex with the recursion counted here: a condition can then give up
// every hold at once, and a forked child can be given a fresh mutex held as
// deep as the forking thread held it.
pthread_mutex_t libraryLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t libraryChanged = PTHREAD_COND_INITIALIZER;
// The holder, by the address of its own marker: only a thread itself ever
// stores its marker, so a thread reading its own marker here holds the lock.
std::atomic<const void*> holder{nullptr};
thread_local char holderMarker;
// How many times the holder has taken the lock; changed only under it.
int lockDepth = 0;
std::atomic<bool> loaded{false};

}  // namespace

void AcquireLibraryLock() {
    if (holder.load(std::memory_order_relaxed) == &holderMarker) {
        ++lockDepth;
        return;
    }
    pthread_mutex_lock(&libraryLock);
    holder.store(&holderMarker, std::memory_order_relaxed);
    lockDepth = 1;
}

void ReleaseLibraryLock() {
    if (--lockDepth > 0) return;
    holder.store(nullptr, std::memory_order_relaxed);
    pthread_mutex_unlock(&libraryLock);
}

void WaitLibraryLock() {
    const int depth = lockDepth;
    holder.store(nullptr, std::memory_order_relaxed);
    pthread_cond_wait(&libraryChanged, &libraryLock);
    holder.store(&holderMarker, std::memory_order_relaxed);
    lockDepth = depth;
}

void NotifyLibraryLock() { pthread_cond_broadcast(&libraryChanged); }

int GiveUpLibraryLock() {
    const int depth = lockDepth;
    lockDepth = 0;
    holder.store(nullptr, std::memory_order_relaxed);
    pthread_mutex_unlock(&libraryLock);
    return depth;
}

void TakeLibraryLockBack(int depth) {
    pthread_mutex_lock(&libraryLock);
    holder.store(&holderMarker, std::memory_order_relaxed);
    lockDepth = depth;
}

// Under the library lock, so that a fork, which takes the lock first, never
// leaves a child with a load half done.
void RunLoadOnce(void (*load)()) {
    if (loaded.load(std::memory_order_acquire)) return;
    AcquireLibraryLock();
    if (!loaded.load(std::memory_order_relaxed)) {
        load();
        loaded.store(true, std::memory_order_release);
    }
    ReleaseLibraryLock();
}

void RenewLibraryLockInChild() {
    // The forking thread held the lock lockDepth times, once for the fork
    // itself: it holds it as often in the child, less that once.
    const int held = lockDepth - 1;
    pthread_mutex_init(&libraryLock, nullptr);
    pthread_cond_init(&libraryChanged, nullptr);
    holder.store(nullptr, std::memory_order_relaxed);
    lockDepth = 0;
    for (int i = 0; i < held; ++i) AcquireLibraryLock();
}

}  // namespace tarnex
