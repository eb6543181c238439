// DIAGONALIZE: the result's layout, the input rotated in place, shapes refused
// and accepted, and a refused block at each allocation.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eigen/jacobi.h"
#include "frame/state.h"
#include "optimem/optimem.h"
#include "support/arrays.h"
#include "support/test_host.h"

namespace tarnex::testing {
namespace {

// Calls DIAGONALIZE on arrays built by HostArray under a TestHost, which records message boxes and
// allocations and can refuse a chosen one. Results are checked against a direct JacobiEigenSolve
// run or small known values, and the input array is read back to see whether it was rotated or
// left alone. In the allocations seen here, pool 0 supplies the result record and pool 1 the work
// blocks, so a pool 1 count of 0 after a call means the work blocks were given back. The result
// record stays reachable through the task's slot, which the refusal tests use.
std::vector<double> ValuesOf(const HostArray& array, std::size_t count) {
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(array.at(i));
    return out;
}

TEST(Diagonalize, EigenvectorsOverTheSortedEigenvaluesAndTheInputRotatedInPlace) {
    TestHost host;
    const std::vector<double> given = {4, 1, -2, 2, 1, 2, 0, 1, -2, 0, 3, -2, 2, 1, -2, -1};
    std::vector<double> lower = given;
    // Element 4 is row 1, column 0. The expected values are computed from the matrix that still
    // has 1 there, so any use of the 99 would change the bits.
    lower[4] = 99;  // below the diagonal: ignored and kept
    HostArray matrix(4, 4, lower);
    Result r = ReadResult(DIAGONALIZE(matrix.get()));
    ASSERT_EQ(r.rows, 5);
    ASSERT_EQ(r.columns, 4);

    std::vector<double> a = given, v(16), d(4);
    std::vector<Doubles> aRows, vRows;
    for (int i = 0; i < 4; ++i) {
        aRows.push_back(Doubles(a.data() + 4 * i));
        vRows.push_back(Doubles(v.data() + 4 * i));
    }
    // Overwrites a, v and d: v and d become the expected result, and a the expected state of the
    // caller's upper triangle.
    JacobiEigenSolve(aRows.data(), vRows.data(), d.data(), 4);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Bits(r.values[i]), Bits(v[i])) << "V element " << i;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Bits(r.at(4, k)), Bits(d[k])) << "eigenvalue " << k;

    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            // Below the diagonal the caller's own values must survive, the 99 included; on and
            // above it the rotated matrix is expected.
            const double expected = row > c ? lower[4 * row + c] : a[4 * row + c];
            EXPECT_EQ(Bits(matrix.at(4 * row + c)), Bits(expected)) << "input (" << row << ", " << c << ")";
        }
    }
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(Diagonalize, ShapesAcceptedAndRefused) {
    TestHost host;
    HostArray one(1, 1, {-2.5});
    Result single = ReadResult(DIAGONALIZE(one.get()));
    EXPECT_EQ(single.rows, 2);
    EXPECT_EQ(single.columns, 1);
    EXPECT_EQ(single.values, (std::vector<double>{1.0, -2.5}));

    // 0 x 0: the 1 x 0 result and nothing else asked for.
    HostArray empty(0, 0, {});
    // The 1 x 1 call above has already allocated, so only the difference counts for the empty
    // matrix.
    const int before = host.allocationsSeen();
    Result none = ReadResult(DIAGONALIZE(empty.get()));
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.columns, 0);
    EXPECT_EQ(host.allocationsSeen() - before, 1);

    // The largest order whose result fits a 16-bit size: 4 + 91 * 90 * 8 = 65524 bytes, while
    // order 91 would need 4 + 92 * 91 * 8 = 66980, more than 65535.
    HostArray largest(90, 90, std::vector<double>(8100, 1.0));
    Result big = ReadResult(DIAGONALIZE(largest.get()));
    EXPECT_EQ(big.rows, 91);
    EXPECT_EQ(big.columns, 90);

    // Past 90 x 90 the result would not fit a record: null, silently, before any work block.
    std::vector<int> counts;
    // Returning false refuses nothing; the hook is here only to note which pool each request goes
    // to.
    host.refuseWhere([&](int pool, std::uint16_t, int) {
        counts.push_back(pool);
        return false;
    });
    HostArray tooLarge(91, 91, std::vector<double>(8281, 1.0));
    EXPECT_EQ(DIAGONALIZE(tooLarge.get()), nullptr);
    // One row more than 0xFFFF is 0 in 16 bits, so a size worked out in that width would look
    // small enough to accept.
    HostArray wraps(0xFFFF, 0xFFFF, {});  // the header alone: nothing may be read
    EXPECT_EQ(DIAGONALIZE(wraps.get()), nullptr);
    EXPECT_EQ(DIAGONALIZE(nullptr), nullptr);
    for (int pool : counts) EXPECT_EQ(pool, 0);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tarnex_pool_block_count(1), 0u);
}

TEST(Diagonalize, ANonSquareMatrixIsRefusedWithItsMessageAndTheLastResultKept) {
    TestHost host;
    host.task = 2;
    HostArray one(1, 1, {3.0});
    ASSERT_NE(DIAGONALIZE(one.get()), nullptr);
    const int before = host.allocationsSeen();
    // The 0 x 1 shape has no elements, yet it gets the message, unlike the 0 x 0 one, which is
    // accepted.
    for (auto [rows, columns] : {std::pair{2, 3}, std::pair{3, 2}, std::pair{0, 1}}) {
        // Drops the previous shape's message, so that exactly one is expected for each.
        host.clear();
        HostArray matrix(rows, columns, std::vector<double>(rows * columns, 1.0));
        EXPECT_EQ(DIAGONALIZE(matrix.get()), nullptr) << rows << " x " << columns;
        EXPECT_EQ(host.texts(), std::vector<std::string>{"Symmetric matrix must be square"}) << rows << " x " << columns;
        EXPECT_EQ(ValuesOf(matrix, rows * columns), std::vector<double>(rows * columns, 1.0));
    }
    EXPECT_EQ(host.allocationsSeen(), before);
    // Read from the slot because the refused calls returned null; it must still hold the 1 x 1
    // answer, 1 over 3.
    Result kept = ReadResult(FindTaskSlot(2)->result);
    EXPECT_EQ(kept.rows, 2);
    EXPECT_EQ(kept.values, (std::vector<double>{1.0, 3.0}));
}

// Which blocks PoolFree gives back, in order: the first 8 bytes of each tell
// them apart (a row table's first entry addresses its matrix's first value).
class FreedBlocks {
public:
    // The hook keeps this object's address, which is why copying is ruled out and the destructor
    // unhooks it.
    FreedBlocks() { PoolSetFreeHook(&FreedBlocks::record, this); }
    ~FreedBlocks() { PoolSetFreeHook(nullptr, nullptr); }
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;

    // Kept as bare addresses to compare later; they are not followed, since the blocks are gone by
    // then.
    std::vector<const unsigned char*> firstEntries;
    // Names each freed block: "vectors" or "matrix" for the row tables, "values" otherwise.
    std::vector<std::string> names(const ValueArray* result, const ValueArray* matrix) const {
        std::vector<std::string> out;
        for (const unsigned char* entry : firstEntries) {
            // The values start after a 4-byte header, so a row table over the record begins with
            // the record's address plus 4. The eigenvalue block begins with a double instead and
            // falls through to "values".
            if (entry == reinterpret_cast<const unsigned char*>(result) + 4)
                out.push_back("vectors");
            else if (entry == reinterpret_cast<const unsigned char*>(matrix) + 4)
                out.push_back("matrix");
            else
                out.push_back("values");
        }
        return out;
    }

private:
    // Copies the first entry while the block can still be read; context brings back the object
    // registered in the constructor.
    static void record(void* context, const void* block) {
        const unsigned char* entry;
        std::memcpy(&entry, block, sizeof entry);
        static_cast<FreedBlocks*>(context)->firstEntries.push_back(entry);
    }
};

TEST(Diagonalize, ARefusedBlockAtEachAllocationReleasesTheOthersInOrder) {
    TestHost host;
    host.task = 1;
    const std::vector<double> given = {2, -1, 0.5, -1, 3, 1, 0.5, 1, -4};
    HostArray first(3, 3, given);
    std::vector<std::pair<int, std::uint16_t>> seen;
    // Lists pool and size of each request. The record takes 4 + 4 * 3 * 8 = 100 bytes, and the row
    // tables 8 bytes a row. At order 3 no working copy is made, so there are four requests, not
    // the six of order 40.
    host.refuseWhere([&](int pool, std::uint16_t size, int) {
        seen.push_back({pool, size});
        return false;
    });
    ASSERT_NE(DIAGONALIZE(first.get()), nullptr);
    host.allowAll();
    // The result (4 x 3), the eigenvector row table (4 rows), the matrix row table (3 rows), the eigenvalues.
    const std::vector<std::pair<int, std::uint16_t>> expected{{0, 100}, {1, 32}, {1, 24}, {1, 24}};
    EXPECT_EQ(seen, expected);

    // The eigenvalues go first and then the row tables in the order they were made. With the
    // fourth request refused, both row tables exist and are freed; with the third, only the
    // vectors' table is.
    struct Case {
        int refused;  // 0: none
        bool result;
        std::vector<std::string> texts;
        std::vector<std::string> freed;
    } cases[] = {
        {0, true, {}, {"values", "vectors", "matrix"}},
        {1, false, {}, {}},
        {2, false, {"Out of memory", "Out of memory"}, {}},
        {3, false, {"Out of memory", "Out of memory"}, {"vectors"}},
        {4, false, {"Out of memory"}, {"vectors", "matrix"}},
    };
    for (const Case& c : cases) {
        host.clear();
        host.failAllocation(c.refused);
        HostArray matrix(3, 3, given);
        FreedBlocks freed;
        ValueArray* result = DIAGONALIZE(matrix.get());
        EXPECT_EQ(result != nullptr, c.result) << c.refused;
        EXPECT_EQ(host.texts(), c.texts) << c.refused;
        // Taken from the slot, not from the return value, which is null after a refusal while the
        // slot may still hold the record the row table pointed into.
        const ValueArray* held = FindTaskSlot(1)->result;
        EXPECT_EQ(freed.names(held, matrix.get()), c.freed) << c.refused;
        EXPECT_EQ(tarnex_pool_block_count(1), 0u) << c.refused;
        if (c.refused == 0) continue;
        // The solver has not run when a block is refused, so the input is unrotated. The full run
        // was left out just above because it does rotate it.
        EXPECT_EQ(ValuesOf(matrix, 9), given) << c.refused;
        if (c.refused == 1) continue;
        // The work blocks failed after the result was re-made: it stays 4 x 3 zeros.
        Result r = ReadResult(held);
        EXPECT_EQ(r.rows, 4) << c.refused;
        EXPECT_EQ(r.columns, 3) << c.refused;
        // Comparing bits tells 0.0 from -0.0, which == would not.
        for (double x : r.values) EXPECT_EQ(Bits(x), Bits(0.0)) << c.refused;
    }
    host.allowAll();
    host.clear();
    EXPECT_EQ(EXITTARNEX(), 0);  // no block left behind in either pool
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
