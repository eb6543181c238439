/*
 * Settles which width and form of kernel a family runs, from the processor's features, the
 * environment and the pins. Detected features are fixed on first use, while hidden features and
 * pins are atomics that may change at any time and are read afresh for each choice. ChooseKernel
 * answers from a cached table when the family is unpinned and nothing is hidden; otherwise it
 * unpacks the pin and steps down through kNeeds until the features suffice.
 */
#include "common/dispatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace tarnex {
namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned kWide = kFeatureAvx, kWideIntegers = kFeatureAvx2, kVeryWide = kFeatureAvx512f;
#else
// A width whose native form this build does not have: no processor offers it.
constexpr unsigned kNotBuilt = 1u << 31;
constexpr unsigned kWide = kNotBuilt, kWideIntegers = kNotBuilt, kVeryWide = kNotBuilt;
#endif

// What each family's native widths need, kOne .. k64Bytes. The counts add
// 64-bit integers in 32-byte vectors, which AVX alone does not.
constexpr unsigned kNeeds[][kWidthCount] = {
    {0, 0, kWideIntegers, kVeryWide},  // kCounts
    {0, 0, kWide, kVeryWide},          // kRotations
    {0, 0, kWide, kVeryWide},          // kScan
    {0, 0, kWide, kVeryWide},          // kWindows
};
constexpr int kFamilies = sizeof kNeeds / sizeof kNeeds[0];

// A feature and those that need it: what hiding it hides.
unsigned WithDependents(unsigned features) {
    // The order carries a hidden AVX all the way up: 1 becomes 3 here and 7 on the next line. With
    // the two tests swapped, AVX-512F would stay visible.
    if ((features & kFeatureAvx) != 0) features |= kFeatureAvx2;
    if ((features & kFeatureAvx2) != 0) features |= kFeatureAvx512f;
    return features;
}

unsigned FeaturesNamed(const char* list) {
    unsigned features = 0;
    while (*list != '\0') {
        // Length and text must both match, so avx is not found inside avx2. The list
        // "avx2,avx512f" gives lengths 4 and 7 and the result 2 | 4 = 6; unknown or empty names
        // add nothing.
        const std::size_t length = std::strcspn(list, ", ");
        const auto is = [&](const char* name) { return length == std::strlen(name) && std::strncmp(list, name, length) == 0; };
        if (is("avx")) features |= kFeatureAvx;
        if (is("avx2")) features |= kFeatureAvx2;
        if (is("avx512f") || is("avx512")) features |= kFeatureAvx512f;
        list += length;
        if (*list != '\0') ++list;
    }
    return features;
}

// The processor's features less the environment's hidden ones, asked once.
unsigned DetectedFeatures() {
    static const unsigned detected = [] {
        // Collected as what is missing, because WithDependents spreads absence: hiding avx2 where
        // all three exist makes this 2, widened to 6, and leaves 7 & ~6 = 1.
        unsigned lacking = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (!__builtin_cpu_supports("avx")) lacking |= kFeatureAvx;
        if (!__builtin_cpu_supports("avx2")) lacking |= kFeatureAvx2;
        if (!__builtin_cpu_supports("avx512f")) lacking |= kFeatureAvx512f;
#else
        lacking = kFeatureAvx | kFeatureAvx2 | kFeatureAvx512f;
#endif
        if (const char* hidden = std::getenv("TARNEX_HIDE_FEATURES")) lacking |= FeaturesNamed(hidden);
        return (kFeatureAvx | kFeatureAvx2 | kFeatureAvx512f) & ~WithDependents(lacking);
    }();
    return detected;
}

std::atomic<unsigned> hiddenFeatures{0};

// A family's width and form in one byte, so that a choice never mixes two pins.
constexpr std::uint8_t Packed(Width width, Form form) {
    // Width in the low four bits, form above them: k32Bytes with kPortable is 2 | 1 << 4 = 18.
    return static_cast<std::uint8_t>(static_cast<int>(width) | static_cast<int>(form) << 4);
}
constexpr std::uint8_t kUnpinned = Packed(Width::kWidest, Form::kNative);
// An entry left out here would start as 0, which reads as a pin to kOne, not as unpinned.
std::atomic<std::uint8_t> widthPins[kFamilies] = {kUnpinned, kUnpinned, kUnpinned, kUnpinned};
std::atomic<CountMethod> countMethodPin{CountMethod::kBySize};
std::atomic<PathPin> pathPins[2] = {PathPin::kBySize, PathPin::kBySize};

int IndexOf(KernelFamily family) { return static_cast<int>(family); }

}  // namespace

const char* NameOf(Width width) {
    switch (width) {
        case Width::kOne: return "one at a time";
        case Width::k16Bytes: return "16-byte lanes";
        case Width::k32Bytes: return "32-byte lanes";
        case Width::k64Bytes: return "64-byte lanes";
        default: return "the widest lanes";
    }
}

unsigned ProcessorFeatures() { return DetectedFeatures() & ~hiddenFeatures.load(std::memory_order_relaxed); }

void HideProcessorFeatures(unsigned features) {
    // Replaces the earlier set instead of adding to it, so 0 brings back all but what the
    // environment hides.
    hiddenFeatures.store(WithDependents(features), std::memory_order_relaxed);
}

bool HaveNativeWidth(KernelFamily family, Width width) {
    // kNeeds has no column for kWidest, so it is answered before the lookup.
    if (width == Width::kWidest) return true;
    const unsigned needs = kNeeds[IndexOf(family)][static_cast<int>(width)];
    return (ProcessorFeatures() & needs) == needs;
}

void PinWidth(KernelFamily family, Width width, Form form) {
    widthPins[IndexOf(family)].store(Packed(width, form), std::memory_order_relaxed);
}

namespace {

// The widest native width of a family, ignoring pins and HideProcessorFeatures.
Width WidestDetected(KernelFamily family) {
    // Stops at k16Bytes at the latest, whose needs are 0. ChooseKernel keeps the result for good,
    // so a feature hidden for a while must not enter it.
    int width = kWidthCount - 1;
    const unsigned* needs = kNeeds[IndexOf(family)];
    while ((DetectedFeatures() & needs[width]) != needs[width]) --width;
    return static_cast<Width>(width);
}

}  // namespace

KernelChoice ChooseKernel(KernelFamily family) {
    const std::uint8_t pin = widthPins[IndexOf(family)].load(std::memory_order_relaxed);
    // Nothing pinned or hidden, the usual case: the answer is known from the start.
    if (pin == kUnpinned && hiddenFeatures.load(std::memory_order_relaxed) == 0) {
        static const Width widest[kFamilies] = {WidestDetected(KernelFamily::kCounts),
                                                WidestDetected(KernelFamily::kRotations),
                                                WidestDetected(KernelFamily::kScan),
                                                WidestDetected(KernelFamily::kWindows)};
        return {widest[IndexOf(family)], Form::kNative};
    }
    auto width = static_cast<Width>(pin & 0xF);
    const auto form = static_cast<Form>(pin >> 4);
    // HaveNativeWidth accepts kWidest at once, so the loop below would return it unchanged. With
    // only AVX left, kCounts goes from 64 to 32 to 16 bytes, while kRotations stops at 32.
    if (width == Width::kWidest) width = Width::k64Bytes;
    if (form == Form::kPortable) return {width, form};
    while (!HaveNativeWidth(family, width)) width = static_cast<Width>(static_cast<int>(width) - 1);
    return {width, Form::kNative};
}

void PinCountMethod(CountMethod method) { countMethodPin.store(method, std::memory_order_relaxed); }

CountMethod PinnedCountMethod() { return countMethodPin.load(std::memory_order_relaxed); }

void PinPath(FastPath path, PathPin pin) { pathPins[static_cast<int>(path)].store(pin, std::memory_order_relaxed); }

PathPin PinnedPath(FastPath path) { return pathPins[static_cast<int>(path)].load(std::memory_order_relaxed); }

void UnpinAll() {
    // Separate stores: a ChooseKernel running meanwhile may find some families reset and others
    // still pinned.
    for (int f = 0; f < kFamilies; ++f) PinWidth(static_cast<KernelFamily>(f), Width::kWidest);
    PinCountMethod(CountMethod::kBySize);
    for (std::atomic<PathPin>& pin : pathPins) pin.store(PathPin::kBySize, std::memory_order_relaxed);
    HideProcessorFeatures(0);
}

}  // namespace tarnex
