// DIAGONALIZE and tarnex_diagonalize_accurate: eigenvectors and eigenvalues of a
// symmetric matrix, rotated in place. They differ only in the 45-degree rotation.
#include "eigen/jacobi.h"
#include "frame/frame.h"

using namespace tarnex;

namespace {

ValueArray* Diagonalize(ValueArray* matrix, double cos45) {
    if (matrix == nullptr) return Refuse(TARNEX_REASON_NULL_ARGUMENT, "matrix is NULL");
    const ArrayView input = ViewArray(matrix);
    if (input.rows != input.columns) {
        ReportError(kMessageNotSquare);
        return nullptr;
    }
    const std::uint16_t n = input.rows;
    // Above 90 x 90 the (n + 1) x n result holds more than a record can: refused here, silently.
    ValueArray* result = AllocResultArray(std::uint32_t{n} + 1, n);
    if (result == nullptr) return nullptr;
    // 0 x 0: the 1 x 0 result is complete; no work blocks, no solver.
    if (n == 0) return result;

    // Row n of the result is the eigenvalue row, so the table spans n + 1 rows.
    Doubles* vectorRows = MakeRowTable(ViewArray(result).values, static_cast<std::uint16_t>(n + 1), n);
    if (vectorRows == nullptr) return nullptr;
    Doubles* matrixRows = MakeRowTable(input.values, n, n);
    if (matrixRows == nullptr) {
        PoolFree(vectorRows);
        return nullptr;
    }
    auto* values = static_cast<double*>(ScratchAlloc(static_cast<std::uint16_t>(std::uint32_t{n} * 8)));
    if (values == nullptr) {
        PoolFree(vectorRows);
        PoolFree(matrixRows);
        return nullptr;
    }

    // The working copy is an optimisation only: without its blocks the rotations run in place.
    const auto order = static_cast<std::int16_t>(n);
    const auto copySize = static_cast<std::uint16_t>(std::uint32_t{n} * n * 8);
    void* full = PreferMirroredSolve(order) ? ScratchAllocSilently(copySize) : nullptr;
    void* transposed = full != nullptr ? ScratchAllocSilently(copySize) : nullptr;
    if (transposed != nullptr) {
        JacobiEigenSolveMirrored(matrixRows, vectorRows, values, order, static_cast<double*>(full),
                                 static_cast<double*>(transposed), cos45);
    } else {
        JacobiEigenSolve(matrixRows, vectorRows, values, order, cos45);
    }
    if (transposed != nullptr) ScratchFree(transposed);
    if (full != nullptr) ScratchFree(full);
    for (std::uint16_t k = 0; k < n; ++k) vectorRows[n].put(k, values[k]);

    ScratchFree(values);
    PoolFree(vectorRows);
    PoolFree(matrixRows);
    return result;
}

}  // namespace

extern "C" ValueArray* TARNEX_CALL DIAGONALIZE(ValueArray* matrix) {
    NumericalCall call;
    return call.finish(Diagonalize(matrix, kJacobiCos45));
}

extern "C" ValueArray* tarnex_diagonalize_accurate(ValueArray* matrix) {
    NumericalCall call;
    return call.finish(Diagonalize(matrix, kJacobiCos45Exact));
}
