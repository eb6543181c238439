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

    // Taken as vectors, matrix, values, then the working copy; given back as the
    // working copy, values, vectors, matrix (the order the tests pin), which the
    // order of these declarations makes.
    ScratchBlock matrixTable, vectorTable, valueBlock, full, transposed;
    // Row n of the result is the eigenvalue row, so the table spans n + 1 rows.
    if (!vectorTable.adopt(MakeRowTable(ViewArray(result).values, static_cast<std::uint16_t>(n + 1), n)))
        return nullptr;
    if (!matrixTable.adopt(MakeRowTable(input.values, n, n))) return nullptr;
    if (!valueBlock.takeDoubles(n)) return nullptr;
    const Doubles* vectorRows = vectorTable.as<Doubles>();
    const Doubles* matrixRows = matrixTable.as<Doubles>();
    double* values = valueBlock.as<double>();

    // The working copy is an optimisation only: without its blocks the rotations run in place.
    const auto order = static_cast<std::int16_t>(n);
    const auto copySize = static_cast<std::uint16_t>(std::uint32_t{n} * n * 8);
    if (PreferMirroredSolve(order) && full.takeSilently(copySize) && transposed.takeSilently(copySize)) {
        JacobiEigenSolveMirrored(matrixRows, vectorRows, values, order, full.as<double>(), transposed.as<double>(),
                                 cos45);
    } else {
        JacobiEigenSolve(matrixRows, vectorRows, values, order, cos45);
    }
    for (std::uint16_t k = 0; k < n; ++k) vectorRows[n].put(k, values[k]);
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
