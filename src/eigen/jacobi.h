// The symmetric eigen-solver: cyclic threshold Jacobi rotations and the
// ordering of the eigenpairs.
#ifndef TARNEX_EIGEN_JACOBI_H
#define TARNEX_EIGEN_JACOBI_H

#include <cstdint>

#include "common/doubles.h"

namespace tarnex {

// Sweeps the solver makes at most; then it takes the diagonal as it stands.
constexpr int kMaxJacobiSweeps = 100;

// c = s of the rotation between equal diagonals. Nine digits, not 1/sqrt(2) in
// full: DIAGONALIZE has always used this value, and its results (eigenvalues
// shrunk by 2c^2, eigenvectors off by as much) are part of what callers get.
constexpr double kJacobiCos45 = 0.707106781;
// 1/sqrt(2) rounded to the nearest double: the rotation stays orthogonal.
constexpr double kJacobiCos45Exact = 0.70710678118654752440;

// Diagonalises the symmetric matrix whose upper triangle (diagonal included)
// rows a[0..n-1] hold, rotating it in place; the strict lower triangle is
// never read or written. Writes the eigenvectors as the columns of v[0..n-1]
// (n doubles a row) and the eigenvalues into d (n doubles), both sorted by
// descending eigenvalue. Needs n >= 1. Returns the number of sweeps made: at
// most kMaxJacobiSweeps, 0 for n = 1. cos45 is c = s of the rotation between
// equal diagonals.
int JacobiEigenSolve(const Doubles* a, const Doubles* v, double* d, int n, double cos45 = kJacobiCos45);

// JacobiEigenSolve's results bit for bit, and the same rotations left in a's
// upper triangle, computed on a working copy laid out for the rotations: full
// (n x n doubles) holds the matrix with both triangles, transposed (n x n
// doubles) the eigenvectors by column. a's lower triangle is neither read nor
// written. The caller owns both blocks.
int JacobiEigenSolveMirrored(const Doubles* a, const Doubles* v, double* d, int n, double* full,
                             double* transposed, double cos45 = kJacobiCos45);

// The working copy's sweeps alone: full (n x n, both triangles) holds the
// symmetric matrix and ends with its upper triangle rotated (the lower one as
// the sweeps left it); transposed gets the unsorted eigenvectors by row.
int JacobiSolveWorkingCopy(double* full, double* transposed, int n, double cos45);

// Whether the working copy pays for itself at order n, unless
// FastPath::kMirroredSolve is pinned. Its rotations run in the width that
// ChooseKernel(KernelFamily::kRotations) gives.
bool PreferMirroredSolve(int n);

// Shell-sorts d[0..n-1] into descending order, exchanging the columns of
// v[0..n-1] with it. Only strictly smaller earlier values are exchanged.
void SortEigenPairs(const Doubles* v, double* d, int n);

}  // namespace tarnex

#endif
