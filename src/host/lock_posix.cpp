#include <pthread.h>

#include <atomic>

#include "host/lock.h"

namespace tarnex {
namespace {

// A plain recursive mutex rather than std::recursive_mutex, so that a child
// process can be given a fresh one: the forking thread has a new thread id
// there, and may not unlock what its parent's self locked.
pthread_mutex_t libraryLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// How many times the holder has taken the lock; changed only under it.
int lockDepth = 0;
std::atomic<bool> loaded{false};

}  // namespace

void AcquireLibraryLock() {
    pthread_mutex_lock(&libraryLock);
    ++lockDepth;
}

void ReleaseLibraryLock() {
    --lockDepth;
    pthread_mutex_unlock(&libraryLock);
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
    int held = lockDepth - 1;
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&libraryLock, &recursive);
    pthread_mutexattr_destroy(&recursive);
    lockDepth = 0;
    for (int i = 0; i < held; ++i) AcquireLibraryLock();
}

}  // namespace tarnex
