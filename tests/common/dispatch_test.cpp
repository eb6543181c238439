// The one dispatch: the step-down rule, the portable forms, hidden features.
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dispatch.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

constexpr unsigned kAll = kFeatureAvx | kFeatureAvx2 | kFeatureAvx512f;

// What this processor has, as the instructions themselves say.
unsigned ProcessorHas() {
    unsigned have = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) have |= kFeatureAvx;
    if (__builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2")) have |= kFeatureAvx2;
    if (__builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f"))
        have |= kFeatureAvx512f;
#endif
    return have;
}

class Dispatch : public ::testing::Test {
protected:
    void TearDown() override { UnpinAll(); }
};

TEST_F(Dispatch, SeesTheProcessorLessWhatTheEnvironmentHides) {
    const char* hidden = std::getenv("TARNEX_HIDE_FEATURES");
    unsigned expected = ProcessorHas();
    // Each name hides its feature and those built on it.
    for (const char* at = hidden; at != nullptr && *at != '\0'; at += *at == ',' ? 1 : 0) {
        const std::size_t length = std::strcspn(at, ",");
        const std::string name(at, length);
        if (name == "avx") expected = 0;
        if (name == "avx2") expected &= ~(kFeatureAvx2 | kFeatureAvx512f);
        if (name == "avx512f" || name == "avx512") expected &= ~kFeatureAvx512f;
        at += length;
    }
    EXPECT_EQ(ProcessorFeatures(), expected) << (hidden != nullptr ? hidden : "nothing hidden");
}

TEST_F(Dispatch, HidingAFeatureHidesThoseBuiltOnIt) {
    const struct {
        unsigned hide, gone;
    } cases[] = {{kFeatureAvx, kAll}, {kFeatureAvx2, kFeatureAvx2 | kFeatureAvx512f}, {kFeatureAvx512f, kFeatureAvx512f}};
    const unsigned before = ProcessorFeatures();
    for (const auto& c : cases) {
        HideProcessorFeatures(c.hide);
        EXPECT_EQ(ProcessorFeatures(), before & ~c.gone) << "hiding " << c.hide;
    }
    HideProcessorFeatures(0);
    EXPECT_EQ(ProcessorFeatures(), before);
}

// The one rule: a wish the processor cannot run steps down to the widest it
// has; a portable form runs as pinned; one at a time and 16-byte lanes run anywhere.
TEST_F(Dispatch, AWidthTheProcessorLacksStepsDownToTheWidestItHas) {
    const struct {
        unsigned hidden;
        Width pinned;
        Form form;
        Width counts, others;  // what runs: the counts need AVX2 for 32 bytes, the others AVX
    } cases[] = {
        {kFeatureAvx512f, Width::kWidest, Form::kNative, Width::k32Bytes, Width::k32Bytes},
        {kFeatureAvx512f, Width::k64Bytes, Form::kNative, Width::k32Bytes, Width::k32Bytes},
        {kFeatureAvx2, Width::k64Bytes, Form::kNative, Width::k16Bytes, Width::k32Bytes},
        {kFeatureAvx, Width::kWidest, Form::kNative, Width::k16Bytes, Width::k16Bytes},
        {kFeatureAvx, Width::k32Bytes, Form::kNative, Width::k16Bytes, Width::k16Bytes},
        {kFeatureAvx, Width::kOne, Form::kNative, Width::kOne, Width::kOne},
        {kFeatureAvx, Width::k64Bytes, Form::kPortable, Width::k64Bytes, Width::k64Bytes},
        {kFeatureAvx, Width::k32Bytes, Form::kPortable, Width::k32Bytes, Width::k32Bytes},
    };
    for (const auto& c : cases) {
        HideProcessorFeatures(c.hidden);
        for (KernelFamily family :
             {KernelFamily::kCounts, KernelFamily::kRotations, KernelFamily::kScan, KernelFamily::kWindows}) {
            PinWidth(family, c.pinned, c.form);
            Width expected = family == KernelFamily::kCounts ? c.counts : c.others;
            // On a processor that lacks even the step-down's width, the rule goes further down.
            if (c.form == Form::kNative)
                while (!HaveNativeWidth(family, expected)) expected = static_cast<Width>(static_cast<int>(expected) - 1);
            const KernelChoice got = ChooseKernel(family);
            EXPECT_EQ(got.width, expected) << "family " << static_cast<int>(family) << ", hidden " << c.hidden;
            EXPECT_EQ(got.form, expected <= Width::k16Bytes ? Form::kNative : c.form);
            EXPECT_TRUE(got.form == Form::kPortable || HaveNativeWidth(family, got.width));
        }
    }
}

// With AVX-512F hidden, as on an AVX2 machine, the 64-byte filter pinned runs
// the 32-byte one instead of faulting, and gives the bits of one window at a time.
TEST_F(Dispatch, SmoothSgPinnedTo64ByteLanesWithoutAvx512RunsTheStepDown) {
    TestHost host;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    std::vector<double> series(777);
    for (double& x : series) x = u(rng);
    HostArray data = HostArray::Column(series);
    PinWidth(KernelFamily::kWindows, Width::kOne);
    const Result plain = ReadResult(SMOOTHSG(data.get(), 5, 0));
    HideProcessorFeatures(kFeatureAvx512f);
    PinWidth(KernelFamily::kWindows, Width::k64Bytes);
    EXPECT_NE(ChooseKernel(KernelFamily::kWindows).width, Width::k64Bytes);
    const Result stepped = ReadResult(SMOOTHSG(data.get(), 5, 0));
    ASSERT_EQ(stepped.values.size(), series.size());
    for (std::size_t i = 0; i < series.size(); ++i) EXPECT_EQ(Bits(stepped.values[i]), Bits(plain.values[i])) << i;
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
