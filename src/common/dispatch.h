// The one dispatch of the fast paths: the vector widths, what the processor
// offers, every pin, and the one rule that turns a wanted width into one that
// runs here.
//
// Every path gives the same bits; only the speed differs. Normally nothing is
// pinned: the sizes choose the method and the processor the width. Tests, the
// golden test and the fuzz targets pin each path in turn, so that no machine
// decides which one is checked.
#ifndef TARNEX_COMMON_DISPATCH_H
#define TARNEX_COMMON_DISPATCH_H

#include <cstdint>

namespace tarnex {

// The widths a kernel works in, narrowest first: one element at a time, then
// vectors of two, four or eight doubles. kWidest, only as a wish: the widest
// this processor runs.
enum class Width : std::uint8_t { kOne, k16Bytes, k32Bytes, k64Bytes, kWidest };
constexpr int kWidthCount = 4;  // kOne .. k64Bytes, the index of a kernel table

constexpr int LanesOf(Width width) { return width == Width::kOne ? 1 : 2 << (static_cast<int>(width) - 1); }
// "one at a time", "16-byte lanes", ...: for messages and test names.
const char* NameOf(Width width);

// How a width's kernel is compiled. kNative: for the instruction set of the
// width, run only where the processor has it. kPortable: the same schedule
// over the same vector width, compiled for the baseline, so that it runs (more
// slowly) on any processor and gives its bits there.
enum class Form : std::uint8_t { kNative, kPortable };

// The kernel a family runs: a width and its form.
struct KernelChoice {
    Width width;
    Form form;
};

// The processor's instruction sets beyond the baseline that a width can need.
enum ProcessorFeature : unsigned { kFeatureAvx = 1u, kFeatureAvx2 = 2u, kFeatureAvx512f = 4u };

// The features the library uses: those the processor has, asked once, less
// those hidden. A feature hidden hides the ones built on it (AVX-512F and AVX2
// on AVX). The environment variable TARNEX_HIDE_FEATURES (a list such as
// "avx512f" or "avx2,avx512f"), read once, hides features for the whole
// process: the library then runs as on a processor without them.
unsigned ProcessorFeatures();
// Hides these features as well, from now on (0 hides none but the
// environment's). For tests; safe at any time, calls under way keep their choice.
void HideProcessorFeatures(unsigned features);

// The families of kernels that come in several widths.
enum class KernelFamily : std::uint8_t { kCounts, kRotations, kScan, kWindows };

// Whether the native form of this width runs on this processor and build.
bool HaveNativeWidth(KernelFamily family, Width width);

// Pins the width (and form) a family runs; kWidest with kNative unpins it.
void PinWidth(KernelFamily family, Width width, Form form = Form::kNative);

// The kernel the family runs now. The rule, the same for every family: a
// portable form runs as pinned; a native width (kWidest meaning the widest)
// that the processor lacks steps down to the widest it has.
KernelChoice ChooseKernel(KernelFamily family);

// The methods FREQUENCY counts by: one pass over the data per interval (the
// defined algorithm), the passes in vectors, the table for ascending bounds,
// the sorted copy. kBySize: chosen from the sizes and the bounds' order.
enum class CountMethod : std::uint8_t { kBySize, kPasses, kLanes, kBoundTable, kSortedCopy };
void PinCountMethod(CountMethod method);
CountMethod PinnedCountMethod();

// The fast paths with one fallback each: DIAGONALIZE's working copy (else
// the rotations in place) and tarnex_calcspline_many's bisection (else the
// scan). kBySize: chosen from the sizes and the data.
enum class FastPath : std::uint8_t { kMirroredSolve, kSplineBisection };
enum class PathPin : std::uint8_t { kBySize, kFast, kFallback };
void PinPath(FastPath path, PathPin pin);
PathPin PinnedPath(FastPath path);

// Every pin back to its default (the features hidden by HideProcessorFeatures too).
void UnpinAll();

}  // namespace tarnex

#endif
