#include <atomic>
#include <mutex>

#include "host/lock.h"

namespace tarnex {
namespace {

std::once_flag loadOnce;
std::recursive_mutex libraryLock;

}  // namespace

void AcquireLibraryLock() { libraryLock.lock(); }
void ReleaseLibraryLock() { libraryLock.unlock(); }
void RunLoadOnce(void (*load)()) {
    // After the load, one acquiring load instead of call_once's bookkeeping on every call.
    static std::atomic<bool> loaded{false};
    if (loaded.load(std::memory_order_acquire)) return;
    std::call_once(loadOnce, load);
    loaded.store(true, std::memory_order_release);
}

}  // namespace tarnex
