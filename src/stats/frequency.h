// Histogram counts over a list of bounds.
#ifndef TARNEX_STATS_FREQUENCY_H
#define TARNEX_STATS_FREQUENCY_H

#include <cstddef>
#include <cstdint>

#include "common/dispatch.h"
#include "common/doubles.h"

namespace tarnex {

// The number of the first n values x with lo < x <= hi.
std::size_t CountInInterval(ConstDoubles values, std::size_t n, double lo, double hi);

// Writes m + 1 counts (as whole doubles) for the n data values against the m
// bounds (m >= 1): the values not above bounds[0], those in each half-open
// interval (bounds[i-1], bounds[i]], and those above bounds[m-1]. A value that
// is not a number goes to count 0. Bounds out of order are used as they stand.
// One pass over the data per interval.
void CountFrequencies(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m,
                      Doubles counts);

// The same counts, bit for bit, from how many values lie above each bound,
// counted several values to a vector by the kernel given (a native width only
// where HaveNativeWidth says so; ChooseKernel(KernelFamily::kCounts) gives one).
void CountFrequenciesInLanes(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m,
                             Doubles counts, KernelChoice kernel);

// The same counts, bit for bit, from a sorted copy of the data in work (n
// doubles): each count is a difference of positions in the sorted values, so
// the cost is n log n + m log n instead of n x m.
void CountFrequenciesSorted(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m,
                            Doubles counts, double* work);

// Whether the m bounds ascend (each not below the one before, none NaN): then
// each value falls in exactly one count.
bool BoundsAscend(ConstDoubles bounds, std::size_t m);

// The same counts, bit for bit, for ascending bounds only: each value finds its
// interval through a table of where the bounds fall among the numbers' keys,
// so the cost is about n + m. work holds BoundTableBytes<Count>(m) bytes, the
// table and the tallies kept as Count: std::uint16_t for a record (n and m
// below 2^16, the table within a 16-bit block), std::size_t for any length.
template <typename Count>
std::size_t BoundTableBytes(std::size_t m);
template <typename Count>
void CountFrequenciesByTable(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m, Doubles counts,
                             void* work);

// Sorts the n values, none of them NaN, into ascending order in place. Equal
// values may come in any order (-0.0 and +0.0 among them).
void SortNumbers(double* values, std::size_t n);

// The way FREQUENCY counts (never kBySize): the pinned method, else one chosen
// from the sizes, the bounds' order and the lanes' width. A table pinned for
// bounds that do not ascend becomes the sorted copy.
CountMethod ChooseCountMethod(std::size_t n, ConstDoubles bounds, std::size_t m);

}  // namespace tarnex

#endif
