#include <pthread.h>

#include <atomic>

#include "host/lock.h"

namespace tarnex {
namespace {

void InitRecursiveMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &recursive);
    pthread_mutexattr_destroy(&recursive);
}

// A plain recursive mutex rather than std::recursive_mutex, so that a child
// process can be given a fresh one: the forking thread has a new thread id
// there, and may not unlock what its parent's self locked.
#if defined(PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP)
pthread_mutex_t libraryLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
#else
// A C library without the static initialiser (the WebAssembly build's): set up in place at load.
pthread_mutex_t libraryLock;
[[gnu::constructor]] void InitLibraryLock() { InitRecursiveMutex(&libraryLock); }
#endif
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
    InitRecursiveMutex(&libraryLock);
    lockDepth = 0;
    for (int i = 0; i < held; ++i) AcquireLibraryLock();
}

}  // namespace tarnex
