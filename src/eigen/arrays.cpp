// DIAGONALIZE and its accurate form on plain arrays: the record export's solver
// on a copy of the caller's matrix, which is left as it is.
#include <cstddef>

#include "eigen/jacobi.h"
#include "frame/arrays.h"

using namespace tarnex;

namespace {

std::size_t SquareDoubles(std::size_t n) { return n * n; }

// The row tables (matrix and vectors), the unsorted eigenvalues, the matrix's
// copy (both triangles) and the working copy's transposed eigenvectors.
std::size_t WorkBytes(std::size_t n) {
    return 2 * n * sizeof(Doubles) + 8 * n + 16 * SquareDoubles(n);
}

tarnex_status Diagonalize(const char* what, const double* matrix, size_t n, double* vectors, double* values,
                          double* rotated, void* work, size_t work_bytes, double cos45) {
    if (n > 0 && matrix == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: matrix is NULL", what);
    if (n > 0 && vectors == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: vectors is NULL", what);
    if (n > 0 && values == nullptr) return ArrayStatus(TARNEX_ERROR_NULL, "%s: values is NULL", what);
    if (n > TARNEX_ARRAY_MAX_ORDER)
        return ArrayStatus(TARNEX_ERROR_TOO_LARGE, "%s: a %zu x %zu matrix; the solver takes at most %d x %d", what, n,
                           n, TARNEX_ARRAY_MAX_ORDER, TARNEX_ARRAY_MAX_ORDER);
    const std::size_t nn = SquareDoubles(n);
    if (Overlaps(vectors, nn, matrix, nn) || Overlaps(values, n, matrix, nn) || Overlaps(rotated, nn, matrix, nn))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "%s: an output overlaps the matrix", what);
    if (Overlaps(vectors, nn, values, n) || Overlaps(rotated, nn, vectors, nn) || Overlaps(rotated, nn, values, n))
        return ArrayStatus(TARNEX_ERROR_OVERLAP, "%s: the outputs overlap each other", what);
    if (n == 0) return ArrayOk();

    tarnex_status status = TARNEX_OK;
    ArrayWork memory(work, work_bytes);
    auto* block = static_cast<unsigned char*>(memory.take(WorkBytes(n), &status));
    if (block == nullptr) return status;
    // The doubles first, so that each block starts 8-aligned.
    auto* full = reinterpret_cast<double*>(block);
    double* transposed = full + nn;
    double* unsorted = transposed + nn;
    auto* matrixRows = reinterpret_cast<Doubles*>(unsorted + n);
    Doubles* vectorRows = matrixRows + n;

    const int order = static_cast<int>(n);
    const ConstDoubles a(matrix);
    const Doubles v(vectors);
    for (int r = 0; r < order; ++r) {
        matrixRows[r] = Doubles(full + static_cast<std::ptrdiff_t>(r) * order);
        vectorRows[r] = v + static_cast<std::ptrdiff_t>(r) * order;
    }
    // The same choice of solver as the record export's, for the same bits on every path.
    if (PreferMirroredSolve(order)) {
        for (int r = 0; r < order; ++r)
            for (int c = r; c < order; ++c) full[r * order + c] = full[c * order + r] = a.get(r * n + c);
        JacobiSolveWorkingCopy(full, transposed, order, cos45);
        for (int l = 0; l < order; ++l)
            for (int k = 0; k < order; ++k) vectorRows[l].put(k, transposed[k * order + l]);
        for (int k = 0; k < order; ++k) unsorted[k] = full[k * order + k];
        SortEigenPairs(vectorRows, unsorted, order);
    } else {
        // The in-place solver reads and writes only the upper triangle of its copy.
        for (int r = 0; r < order; ++r)
            for (int c = r; c < order; ++c) full[r * order + c] = a.get(r * n + c);
        JacobiEigenSolve(matrixRows, vectorRows, unsorted, order, cos45);
    }
    const Doubles d(values);
    for (int k = 0; k < order; ++k) d.put(k, unsorted[k]);
    if (rotated != nullptr) {
        // The record export's matrix after the call: its lower triangle untouched, its upper one rotated.
        const Doubles out(rotated);
        for (int r = 0; r < order; ++r)
            for (int c = 0; c < order; ++c) out.put(r * n + c, c < r ? a.get(r * n + c) : full[r * order + c]);
    }
    return ArrayOk();
}

}  // namespace

extern "C" size_t tarnex_diagonalize_work_bytes(size_t n) {
    if (n > TARNEX_ARRAY_MAX_ORDER) return 0;
    return WorkBytes(n) + 7;
}

extern "C" tarnex_status tarnex_diagonalize_array(const double* matrix, size_t n, double* vectors, double* values,
                                                  double* rotated, void* work, size_t work_bytes) {
    return Diagonalize("DIAGONALIZE", matrix, n, vectors, values, rotated, work, work_bytes, kJacobiCos45);
}

extern "C" tarnex_status tarnex_diagonalize_accurate_array(const double* matrix, size_t n, double* vectors,
                                                           double* values, double* rotated, void* work,
                                                           size_t work_bytes) {
    return Diagonalize("DIAGONALIZE (accurate)", matrix, n, vectors, values, rotated, work, work_bytes,
                       kJacobiCos45Exact);
}
