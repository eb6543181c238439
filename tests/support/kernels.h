// The kernels of a family as test parameters: each width, the native wide ones
// named by the instruction set they execute, and their portable twins, which
// run the same schedules on any processor.
//
// A native kernel the processor lacks is the only test that is skipped; its
// Portable twin runs the same schedule whatever the machine.
#ifndef TARNEX_TESTS_SUPPORT_KERNELS_H
#define TARNEX_TESTS_SUPPORT_KERNELS_H

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dispatch.h"

namespace tarnex::testing {

struct KernelParam {
    KernelChoice choice;
    std::string name;  // OneAtATime, Lanes16, Avx or Avx2, Avx512, Portable32, Portable64
};

inline std::vector<KernelParam> KernelParams(KernelFamily family) {
    const std::string wide = family == KernelFamily::kCounts ? "Avx2" : "Avx";
    return {{{Width::kOne, Form::kNative}, "OneAtATime"},  {{Width::k16Bytes, Form::kNative}, "Lanes16"},
            {{Width::k32Bytes, Form::kNative}, wide},       {{Width::k64Bytes, Form::kNative}, "Avx512"},
            {{Width::k32Bytes, Form::kPortable}, "Portable32"}, {{Width::k64Bytes, Form::kPortable}, "Portable64"}};
}

inline void PrintTo(const KernelParam& kernel, std::ostream* out) { *out << kernel.name; }

inline std::string KernelParamName(const ::testing::TestParamInfo<KernelParam>& info) { return info.param.name; }

// Whether the kernel runs here; when not, the caller skips, saying why.
inline bool KernelRunsHere(KernelFamily family, const KernelParam& kernel) {
    return kernel.choice.form == Form::kPortable || HaveNativeWidth(family, kernel.choice.width);
}
// The reason names the instruction set as the processor's manuals do, so a run on a
// processor without it can tell this skip from one that hides a fault.
inline std::string SkipReason(const KernelParam& kernel) {
    const char* lacks = kernel.name == "Avx512" ? "AVX-512F" : kernel.name == "Avx2" ? "AVX2" : "AVX";
    return std::string("no ") + lacks + " on this processor (or it is hidden): Portable" +
           std::to_string(8 * LanesOf(kernel.choice.width)) + " runs the same schedule";
}

// Pins a family's width for a scope; everything unpinned after.
class PinnedKernel {
public:
    PinnedKernel(KernelFamily family, KernelChoice choice) { PinWidth(family, choice.width, choice.form); }
    ~PinnedKernel() { UnpinAll(); }
    PinnedKernel(const PinnedKernel&) = delete;
    PinnedKernel& operator=(const PinnedKernel&) = delete;
};

}  // namespace tarnex::testing

#endif
