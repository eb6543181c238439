// FREQUENCY on plain arrays: the data counted in pieces, each piece by the
// record export's methods, the pieces' counts added. Every count is a whole
// number far below 2^53, so the sums are exact and a series a record holds
// gets the record's bits.
#include <algorithm>
#include <cstddef>

#include "frame/arrays.h"
#include "stats/frequency.h"

using namespace tarnex;

namespace {

// A piece is a record's length, or as long as the bounds, so that the work of
// setting up the bounds (the table, the sorted copy's searches) is paid at most
// once for every value counted; the work memory stays about 8 (n + m) at most.
std::size_t PieceLength(std::size_t n, std::size_t m) { return std::min(n, std::max<std::size_t>(TARNEX_MAX_VALUES, m)); }

std::size_t RoundUp8(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

// The sorted copy's or the bound table's block, whichever is larger.
std::size_t MethodBytes(std::size_t n, std::size_t m) {
    return RoundUp8(std::max(BoundTableBytes<std::size_t>(m), 8 * PieceLength(n, m)));
}

// The counts of one piece, as FREQUENCY counts them.
void CountPiece(ConstDoubles data, std::size_t n, ConstDoubles bounds, std::size_t m, Doubles counts, void* work) {
    switch (ChooseCountMethod(n, bounds, m)) {
        case CountMethod::kLanes:
            CountFrequenciesInLanes(data, n, bounds, m, counts, ChooseKernel(KernelFamily::kCounts));
            break;
        case CountMethod::kBoundTable: CountFrequenciesByTable<std::size_t>(data, n, bounds, m, counts, work); break;
        case CountMethod::kSortedCopy:
            CountFrequenciesSorted(data, n, bounds, m, counts, static_cast<double*>(work));
            break;
        default: CountFrequencies(data, n, bounds, m, counts); break;
    }
}

}  // namespace

extern "C" size_t tarnex_frequency_work_bytes(size_t n, size_t m) {
    if (m == 0 || m > TARNEX_ARRAY_MAX_BOUNDS || n > TARNEX_ARRAY_MAX_SERIES) return 0;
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
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "FREQUENCY: %zu bounds; the counts take at most %zu", m,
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
    const std::size_t length = PieceLength(n, m);
    for (std::size_t i = 0; i <= m; ++i) counts[i] = 0.0;
    for (std::size_t start = 0; start < n || start == 0; start += length) {
        CountPiece(ConstDoubles(data) + static_cast<std::ptrdiff_t>(start), std::min(length, n - start),
                   ConstDoubles(bounds), m, piece, block + 8 * (m + 1));
        for (std::size_t i = 0; i <= m; ++i) counts[i] = counts[i] + piece.get(i);
        if (n == 0) break;
    }
    return ArrayOk();
}
