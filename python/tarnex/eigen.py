"""diagonalize: eigenvalues and eigenvectors of a symmetric matrix (DIAGONALIZE)."""
from . import _arrays
from ._call import call


def diagonalize(matrix):
    """Eigenvalues and eigenvectors of a real symmetric n x n matrix, by Jacobi rotations.

    matrix: n x n (n at most 90). Only its upper triangle with the diagonal is
    read: what lies below the diagonal is taken as the mirror of what lies above.
    The library rotates the matrix it is given in place; it is given a copy, so
    the caller's matrix stays as it was.

    Returns (values, vectors): the n eigenvalues in descending order, and the
    n x n matrix whose column k is the eigenvector of values[k] (signs as the
    rotations leave them). Raises TarnexError "Symmetric matrix must be square"
    for a matrix that is not square.

    >>> values, vectors = diagonalize([[1, 0, 0], [0, 3, 0], [0, 0, 2]])
    >>> values
    array([3., 2., 1.])
    >>> vectors
    array([[0., 0., 1.],
           [1., 0., 0.],
           [0., 1., 0.]])
    """
    # 90 x 90 is the largest matrix a record holds, and its 91 x 90 result still fits one.
    record = _arrays.to_record(matrix, "matrix")
    n = record.rows
    table = _arrays.as_matrix(call("DIAGONALIZE", (record.buffer,)))
    return table[n], table[:n]
