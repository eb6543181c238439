// An in-place radix sort of doubles, most significant byte first.
//
// The counts need only the sorted order, and a comparison sort of values in
// no order spends most of its time on mispredicted branches. Each double maps
// to an unsigned key whose order is the numbers' order; the keys' bytes are
// then bucketed from the top, each bucket in place, down to runs short enough
// for an insertion sort.
#include <cstddef>
#include <cstring>

#include "stats/frequency.h"

namespace tarnex {
namespace {

// Negative numbers have every bit flipped, the others only the sign bit, so
// that the keys ascend with the numbers; -0.0 comes just before +0.0.
std::uint64_t OrderKey(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

int ByteOf(double x, int shift) { return static_cast<int>((OrderKey(x) >> shift) & 0xFF); }

// Below this a bucket is sorted by insertion: bucketing it would cost more.
constexpr std::ptrdiff_t kInsertionRun = 32;

void InsertionSort(double* values, std::ptrdiff_t n) {
    for (std::ptrdiff_t i = 1; i < n; ++i) {
        const double v = values[i];
        std::ptrdiff_t j = i;
        for (; j > 0 && v < values[j - 1]; --j) values[j] = values[j - 1];
        values[j] = v;
    }
}

// Sorts values[0..n), whose keys agree above bit shift + 8, by the byte at shift and below.
void SortFromByte(double* values, std::ptrdiff_t n, int shift) {
    std::ptrdiff_t count[256];
    for (;;) {
        if (n <= kInsertionRun) {
            InsertionSort(values, n);
            return;
        }
        std::memset(count, 0, sizeof count);
        for (std::ptrdiff_t i = 0; i < n; ++i) ++count[ByteOf(values[i], shift)];
        if (count[ByteOf(values[0], shift)] != n) break;
        // All in one bucket: nothing to move at this byte.
        if (shift == 0) return;
        shift -= 8;
    }

    std::ptrdiff_t start[256], next[256];
    std::ptrdiff_t at = 0;
    for (int b = 0; b < 256; ++b) {
        start[b] = next[b] = at;
        at += count[b];
    }
    // Each slot not yet in place starts a cycle: its value moves to its bucket's next
    // free slot, and the value found there moves on, until one belongs in the slot.
    for (int b = 0; b < 256; ++b) {
        const std::ptrdiff_t end = start[b] + count[b];
        while (next[b] < end) {
            double v = values[next[b]];
            for (int d = ByteOf(v, shift); d != b; d = ByteOf(v, shift)) {
                const double displaced = values[next[d]];
                values[next[d]++] = v;
                v = displaced;
            }
            values[next[b]++] = v;
        }
    }
    if (shift == 0) return;
    for (int b = 0; b < 256; ++b)
        if (count[b] > 1) SortFromByte(values + start[b], count[b], shift - 8);
}

}  // namespace

void SortNumbers(double* values, std::size_t n) { SortFromByte(values, static_cast<std::ptrdiff_t>(n), 56); }

}  // namespace tarnex
