#include <mutex>

#include "host/lock.h"

namespace tarnex {
namespace {

std::once_flag loadOnce;
std::recursive_mutex libraryLock;

}  // namespace

void AcquireLibraryLock() { libraryLock.lock(); }
void ReleaseLibraryLock() { libraryLock.unlock(); }
void RunLoadOnce(void (*load)()) { std::call_once(loadOnce, load); }

}  // namespace tarnex
