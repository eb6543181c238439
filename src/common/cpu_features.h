// What the processor offers beyond the baseline, asked once: the wider lanes
// are chosen at run time, so that one build runs on any x86-64.
#ifndef TARNEX_COMMON_CPU_FEATURES_H
#define TARNEX_COMMON_CPU_FEATURES_H

namespace tarnex {

#if defined(__x86_64__) || defined(__i386__)
inline bool ProcessorHasAvx() {
    static const bool have = __builtin_cpu_supports("avx");
    return have;
}
inline bool ProcessorHasAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
inline bool ProcessorHasAvx512f() {
    static const bool have = __builtin_cpu_supports("avx512f");
    return have;
}
#else
inline bool ProcessorHasAvx() { return false; }
inline bool ProcessorHasAvx2() { return false; }
inline bool ProcessorHasAvx512f() { return false; }
#endif

}  // namespace tarnex

#endif
