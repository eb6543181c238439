// SMOOTHSG on plain arrays: series of any length, past the record's, any window and order.
#include <algorithm>

#include "fuzz_arrays.h"
#include "fuzz_harness.h"

using namespace tarnex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzInput in(bytes, size);
    const std::vector<double> data = Series(in);
    const int window = static_cast<int>(in.selector(7)) - 1;  // -1 and 6 are out of range too
    const int order = static_cast<int>(in.selector(4));
    const std::size_t n = data.size(), piece = in.word();
    std::vector<double> result(n, kSentinel);
    const tarnex_status s = tarnex_smoothsg_array(data.data(), n, window, order, result.data());
    RequireKnownStatus(s);
    const bool inRange = window >= 1 && window <= 5 && order >= 0 && order <= 2;
    if (!inRange) {
        Require(s == TARNEX_ERROR_RANGE, "a window or order out of range was taken");
        RequireUntouched(result, "the result");
        return 0;
    }
    const std::size_t L = 2 * static_cast<std::size_t>(window) + 3, h = L / 2;
    Require(s == (n < L ? TARNEX_DEGENERATE : TARNEX_OK), "the status does not follow the series' length");
    // The record export on the whole series, or on a record-long piece of it:
    // every point the piece's window covers has the piece's bits.
    const std::size_t length = std::min<std::size_t>(n, TARNEX_MAX_VALUES);
    const std::size_t start = n > length ? piece % (n - length + 1) : 0;
    HostRecord record = ColumnOf(data.data() + start, length);
    std::vector<double> r;
    Require(CallRecord([&] { return SMOOTHSG(record.fresh(), static_cast<std::uint16_t>(window),
                                             static_cast<std::uint16_t>(order)); },
                       r),
            "the record export refused a piece");
    if (n == length) {
        RequireSameBits(r.data(), result.data(), n, "the record's result");
    } else {
        RequireSameBits(r.data() + h, result.data() + start + h, length - 2 * h, "a piece's points");
    }
    return 0;
}
