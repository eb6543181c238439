// The load sequence, the library lock and the host-facing set-up calls.
#include <mutex>

#include "frame/frame.h"
#include "frame/state.h"
#include "host/host.h"

namespace tarnex {
namespace {

std::once_flag loadOnce;
std::recursive_mutex libraryLock;

TarnexAllocHook userHook = nullptr;
void* userHookContext = nullptr;

// Maps OptiMem's pool handles to the numbers the C interface uses.
int poolHookTrampoline(void* /*context*/, std::uint16_t pool, std::uint16_t size, int resize) {
    int number = pool == module.returnPool ? 0 : pool == module.scratchPool ? 1 : -1;
    return userHook(userHookContext, number, size, resize);
}

}  // namespace

void EnsureLoaded() { std::call_once(loadOnce, RunLoadSequence); }
void LockLibrary() { libraryLock.lock(); }
void UnlockLibrary() { libraryLock.unlock(); }

ExportGuard::ExportGuard() {
    EnsureLoaded();
    LockLibrary();
}

ExportGuard::~ExportGuard() { UnlockLibrary(); }

}  // namespace tarnex

using namespace tarnex;

extern "C" {

void tarnex_set_host(const TarnexHost* host) {
    // No load here: a host installed before the first call sees the load itself.
    std::lock_guard<std::recursive_mutex> lock(libraryLock);
    SetHost(host);
}

void tarnex_set_alloc_hook(TarnexAllocHook hook, void* context) {
    std::lock_guard<std::recursive_mutex> lock(libraryLock);
    userHook = hook;
    userHookContext = hook != nullptr ? context : nullptr;
    PoolSetHook(hook != nullptr ? poolHookTrampoline : nullptr, nullptr);
}

uint32_t tarnex_pool_block_count(int pool) {
    ExportGuard guard;
    if (pool == 0) return PoolBlockCount(module.returnPool);
    if (pool == 1) return PoolBlockCount(module.scratchPool);
    return 0;
}

}  // extern "C"
