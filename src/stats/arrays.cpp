// FREQUENCY on plain arrays: the data counted in pieces of a record's length,
// each piece as the record export counts it, the pieces' counts added. Every
// count is a whole number far below 2^53, so the sums are exact and a series a
// record holds gets the record's bits.
#include <algorithm>
#include <cstddef>

#include "frame/arrays.h"
#include "stats/frequency.h"

using namespace tarnex;

namespace {

constexpr std::size_t kPiece = TARNEX_MAX_VALUES;

std::size_t RoundUp8(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

// The sorted copy's or the bound table's block, whichever is larger.
std::size_t MethodBytes(std::size_t n, std::size_t m) {
    const auto bounds = static_cast<std::uint16_t>(m);
    return RoundUp8(std::max<std::size_t>(BoundTableBytes(bounds), 8 * std::min(n, kPiece)));
}

// The counts of one piece of at most kPiece values, as FREQUENCY counts them.
void CountPiece(ConstDoubles data, std::uint16_t n, ConstDoubles bounds, std::uint16_t m, Doubles counts, void* work) {
    switch (ChooseCountMethod(n, bounds, m)) {
        case CountMethod::kLanes:
            CountFrequenciesInLanes(data, n, bounds, m, counts, ChooseKernel(KernelFamily::kCounts));
            break;
        case CountMethod::kBoundTable: CountFrequenciesByTable(data, n, bounds, m, counts, work); break;
        case CountMethod::kSortedCopy:
            CountFrequenciesSorted(data, n, bounds, m, counts, static_cast<double*>(work));
            break;
        default: CountFrequencies(data, n, bounds, m, counts); break;
    }
}

}  // namespace

extern "C" size_t tarnex_frequency_work_bytes(size_t n, size_t m) {
    if (m == 0 || m > TARNEX_ARRAY_MAX_BOUNDS) return 0;
    // The piece's counts, then the method's block.
    return 8 * (m + 1) + MethodBytes(n, m) + 7;
}

extern "C" tarnex_status tarnex_frequency_array(const double* data, size_t n, const double* bounds, size_t m,
                                                double* counts, void* work, size_t work_bytes) {
    if (n > 0 && data == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "FREQUENCY: data is NULL");
    if (m > 0 && bounds == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "FREQUENCY: bounds is NULL");
    if (counts == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "FREQUENCY: counts is NULL");
    if (m == 0) return ArrayStatus(TARNEX_ERROR_LENGTH, "FREQUENCY: no bound");
    if (m > TARNEX_ARRAY_MAX_BOUNDS)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "FREQUENCY: %zu bounds; the counts take at most %d", m,
                           TARNEX_ARRAY_MAX_BOUNDS);
    if (n > TARNEX_ARRAY_MAX_SERIES)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "FREQUENCY: %zu values; a series takes at most %zu", n,
                           TARNEX_ARRAY_MAX_SERIES);
    if (Overlaps(counts, m + 1, data, n) || Overlaps(counts, m + 1, bounds, m))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "FREQUENCY: counts overlap data or bounds");
    tarnex_status status = TARNEX_OK;
    ArrayWork memory(work, work_bytes);
    auto* block = static_cast<unsigned char*>(memory.take(tarnex_frequency_work_bytes(n, m) - 7, &status));
    if (block == nullptr) return status;

    const Doubles piece(block);
    const auto bins = static_cast<std::uint16_t>(m);
    for (std::size_t i = 0; i <= m; ++i) counts[i] = 0.0;
    for (std::size_t start = 0; start < n || start == 0; start += kPiece) {
        const auto length = static_cast<std::uint16_t>(std::min(kPiece, n - start));
        CountPiece(ConstDoubles(data) + static_cast<std::ptrdiff_t>(start), length, ConstDoubles(bounds), bins, piece,
                   block + 8 * (m + 1));
        for (std::size_t i = 0; i <= m; ++i) counts[i] = counts[i] + piece.get(i);
        if (n == 0) break;
    }
    return ArrayOk();
}
