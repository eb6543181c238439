/*
 * Draws test series from the fuzzer's bytes, runs the diagonalizers on plain arrays and holds
 * their results to bit equality. One input is solved with and without a caller's workspace, then
 * through the record export where the order allows it, and the runs must agree. Outputs start as
 * the sentinel, so a refused call that wrote something shows. The record calls run inside a task
 * of their own and their result is copied out before that task ends.
 */
#include "fuzz_arrays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_harness.h"

namespace tarnex::fuzz {

// The first byte picks the length: below 0x80 it is the byte modulo 64, so 0x45 (69) gives 5
// values. From 0xE0 up a dimension is still drawn from the input, then replaced by a length from
// TARNEX_MAX_VALUES to just under three times that.
std::vector<double> Series(FuzzInput& in) {
    const std::uint8_t kind = in.byte();
    std::size_t n = kind < 0x80 ? kind % 64 : in.dimension();
    if (kind >= 0xE0) n = TARNEX_MAX_VALUES + in.word() % (2 * TARNEX_MAX_VALUES);  // past the record's limit
    // The explicit values, then a fill (FuzzInput::array's, through a record of one column).
    const std::uint8_t fill = in.byte();
    // The upper six bits of fill count the explicit values, the lower two choose how the rest is
    // made. With fill 13, three values are read and the rest are their own indices, as 13 & 3 is
    // 1.
    const std::size_t given = std::min<std::size_t>(fill >> 2, n);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < given; ++i) v[i] = in.value();
    // Seeded from fill and n alone, so the same input replays the same series without spending
    // more bytes. The generator would stay at zero forever once there; the constant's high bits
    // prevent that.
    std::uint64_t state = 0x9E3779B97F4A7C15u ^ fill ^ n;
    for (std::size_t i = given; i < n; ++i) {
        switch (fill & 3) {
            case 0: v[i] = given > 0 ? v[i % given] : 0.0; break;
            case 1: v[i] = static_cast<double>(i); break;
            case 2: v[i] = static_cast<double>(n - i); break;
            default:
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                // Multiples of 1/1024 from -100 to just under 100, each exact in a double.
                v[i] = static_cast<double>(static_cast<std::int64_t>(state % 204800) - 102400) / 1024.0;
        }
    }
    return v;
}

// The row count is cut to 16 bits, so n must fit in them.
HostRecord ColumnOf(const double* values, std::size_t n) {
    return HostRecord(static_cast<std::uint16_t>(n), 1, std::vector<double>(values, values + n));
}

// Run it right after the call it checks: the reason it reads is the thread's last one.
void RequireKnownStatus(tarnex_status status) {
    Require(status >= TARNEX_ERROR_NO_MEMORY && status <= TARNEX_DEGENERATE, "an unknown status");
    const std::int32_t reason = tarnex_last_reason(nullptr, 0);
    Require((status == TARNEX_OK) == (reason == TARNEX_REASON_NONE), "the reason does not follow the status");
}

// Holds only if the caller filled the output with kSentinel before the call.
void RequireUntouched(const std::vector<double>& output, const char* what) {
    for (double x : output) Require(BitsOf(x) == BitsOf(kSentinel), std::string("a refusal wrote into ") + what);
}

// Comparing bits rather than values also tells 0.0 from -0.0.
void RequireSameBits(const double* expected, const double* got, std::size_t n, const char* what) {
    for (std::size_t i = 0; i < n; ++i)
        // A NaN's sign and payload follow the order the instructions meet their operands in,
        // which the paths do not share: two NaNs agree, as in the golden table.
        if (BitsOf(expected[i]) != BitsOf(got[i]) && !(std::isnan(expected[i]) && std::isnan(got[i]))) {
            char bits[80];
            std::snprintf(bits, sizeof bits, " (%016llx, not %016llx)",
                          static_cast<unsigned long long>(BitsOf(got[i])),
                          static_cast<unsigned long long>(BitsOf(expected[i])));
            Require(false, std::string(what) + ": value " + std::to_string(i) + " differs" + bits);
        }
}

// Copied bytewise because the doubles follow a short header and need not be aligned for direct
// reads.
std::vector<double> ValuesOf(const ValueArray* record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    std::uint16_t rows, columns;
    std::memcpy(&rows, bytes, 2);
    std::memcpy(&columns, bytes + 2, 2);
    std::vector<double> v(std::size_t{rows} * columns);
    if (!v.empty()) std::memcpy(v.data(), bytes + TARNEX_RECORD_HEADER_BYTES, 8 * v.size());
    return v;
}

// The result belongs to the task, so its values are copied before EXITTARNEX frees it. On null,
// values keeps what it held.
bool CallRecord(const std::function<const ValueArray*()>& call, std::vector<double>& values) {
    Require(INITTARNEX() == 1, "INITTARNEX refused the only task");
    const ValueArray* result = call();
    if (result != nullptr) values = ValuesOf(result);
    Require(EXITTARNEX() == 0, "EXITTARNEX left a task registered");
    return result != nullptr;
}

int FuzzDiagonalizeArray(const std::uint8_t* bytes, std::size_t size, bool accurate) {
    FuzzInput in(bytes, size);
    const std::uint8_t b = in.byte();
    // Mostly small, else around and past the record's 90 x 90.
    const std::size_t n = b < 0xC0 ? b % 24 : 86 + b % 40;
    // n may be 0: the matrix is then empty, and the call must still succeed.
    std::vector<double> matrix(n * n);
    const std::vector<double> drawn = Series(in);
    // The drawn series repeats to fill the matrix, and an even input byte adds half of i % 7 to
    // break the repetition: at i = 9 that is 1.0.
    for (std::size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = drawn.empty() ? 0.0 : drawn[i % drawn.size()] + (in.byte() & 1 ? 0.0 : 0.5 * static_cast<double>(i % 7));
    const auto solve = accurate ? tarnex_diagonalize_accurate_array : tarnex_diagonalize_array;
    const std::vector<double> before = matrix;

    std::vector<double> vectors(n * n, kSentinel), values(n, kSentinel), rotated(n * n, kSentinel);
    const tarnex_status s = solve(matrix.data(), n, vectors.data(), values.data(), rotated.data(), nullptr, 0);
    RequireKnownStatus(s);
    Require(s == TARNEX_OK, "a square matrix within the order was refused");
    RequireSameBits(before.data(), matrix.data(), matrix.size(), "the matrix changed");

    // A workspace one byte in, and no rotated matrix: the same bits.
    std::vector<unsigned char> work(tarnex_diagonalize_work_bytes(n) + 1);
    std::vector<double> vectors2(n * n, kSentinel), values2(n, kSentinel);
    // The extra byte pays for the offset, so the size passed is exactly what the solver asked for.
    Require(solve(matrix.data(), n, vectors2.data(), values2.data(), nullptr, work.data() + 1, work.size() - 1) ==
                TARNEX_OK,
            "refused with its workspace");
    RequireSameBits(vectors.data(), vectors2.data(), vectors.size(), "vectors with a workspace");
    RequireSameBits(values.data(), values2.data(), values.size(), "values with a workspace");
    // One byte short of the workspace is refused, nothing written.
    if (n > 0) {
        std::vector<double> untouched(n, kSentinel);
        Require(solve(matrix.data(), n, vectors2.data(), untouched.data(), nullptr, work.data() + 1, work.size() - 2) ==
                    TARNEX_ERROR_WORKSPACE,
                "a short workspace was taken");
        RequireUntouched(untouched, "values");
    }

    // The rotated matrix: the input's lower triangle, the unsorted eigenvalues on its diagonal.
    std::vector<std::uint64_t> diagonal, sorted;
    // Only entries left of the diagonal are compared; the diagonal itself is collected for the
    // check below.
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < r; ++c)
            Require(BitsOf(rotated[r * n + c]) == BitsOf(matrix[r * n + c]), "the rotated lower triangle changed");
        diagonal.push_back(BitsOf(rotated[r * n + r]));
        sorted.push_back(BitsOf(values[r]));
    }
    // Sorted as integers, not doubles: NaN has no place in a double ordering, and only equal
    // contents matter here, repeated eigenvalues included.
    std::sort(diagonal.begin(), diagonal.end());
    std::sort(sorted.begin(), sorted.end());
    Require(diagonal == sorted, "the values are not the rotated diagonal");

    // Within the record's order: the record export's bits.
    if (n >= 1 && n <= 90) {
        HostRecord record(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), matrix);
        // The pointer is kept because the export leaves its rotated matrix in the argument, which
        // is read back after the call.
        ValueArray* copy = record.fresh();
        std::vector<double> r;
        Require(CallRecord([&] { return accurate ? tarnex_diagonalize_accurate(copy) : DIAGONALIZE(copy); }, r),
                "the record export refused what the array form took");
        // The export returns one block, n * n vector entries and then n values: for n = 90, 8100
        // and 90.
        RequireSameBits(r.data(), vectors.data(), n * n, "the record's vectors");
        RequireSameBits(r.data() + n * n, values.data(), n, "the record's values");
        const std::vector<double> after = ValuesOf(copy);
        RequireSameBits(after.data(), rotated.data(), n * n, "the record's rotated matrix");
    }
    return 0;
}

}  // namespace tarnex::fuzz
