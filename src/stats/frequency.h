// Histogram counts over a list of bounds.
#ifndef TARNEX_STATS_FREQUENCY_H
#define TARNEX_STATS_FREQUENCY_H

#include <cstdint>

#include "common/doubles.h"
#include "common/path_pin.h"

namespace tarnex {

// The number of the first n values x with lo < x <= hi.
std::uint16_t CountInInterval(ConstDoubles values, std::uint16_t n, double lo, double hi);

// Writes m + 1 counts (as whole doubles) for the n data values against the m
// bounds (m >= 1): the values not above bounds[0], those in each half-open
// interval (bounds[i-1], bounds[i]], and those above bounds[m-1]. A value that
// is not a number goes to count 0. Bounds out of order are used as they stand.
void CountFrequencies(ConstDoubles data, std::uint16_t n, ConstDoubles bounds, std::uint16_t m,
                      Doubles counts);

// The same counts as CountFrequencies, bit for bit, from a sorted copy of the
// data in work (n doubles): each count is a difference of positions in the
// sorted values, so the cost is n log n + m log n instead of n x m.
void CountFrequenciesSorted(ConstDoubles data, std::uint16_t n, ConstDoubles bounds, std::uint16_t m,
                            Doubles counts, double* work);

// Sorts the n values, none of them NaN, into ascending order in place. Equal
// values may come in any order (-0.0 and +0.0 among them).
void SortNumbers(double* values, std::uint16_t n);

// Whether the sorted path pays for itself for n values and m bounds, unless pinned.
bool PreferSortedCounts(std::uint16_t n, std::uint16_t m);
void PinSortedCounts(PathPin pin);

}  // namespace tarnex

#endif
