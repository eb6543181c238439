"""diagonalize: eigenvalues and eigenvectors of a symmetric matrix (DIAGONALIZE)."""
from . import _arrays, _checks
from ._call import call

__all__ = ["diagonalize"]


def diagonalize(matrix, accurate=False):
    """Eigenvalues and eigenvectors of a real symmetric matrix, by Jacobi rotations.

    Only the upper triangle with the diagonal is read: what lies below the
    diagonal is taken as the mirror of what lies above. The library rotates the
    matrix it is given in place; it is given a copy, so the caller's matrix
    stays as it was.

    Parameters
    ----------
    matrix : array_like, n x n
        The matrix, n at most 90.
    accurate : bool, optional
        False (the default) runs DIAGONALIZE, whose rotation between equal
        diagonal values uses the nine-digit cosine 0.707106781. That rotation
        is not quite orthogonal: [[3, 1], [1, 3]] gives 3.999999997889456 and
        1.9999999989447277 for 4 and 2, and on correlation matrices (a diagonal
        of ones) the eigenvalues are off by about 4e-10 relative and the
        residuals |A v - l v| / max |l| reach 1e-6. True runs the same method
        with 1/sqrt(2) to the last bit (tarnex_diagonalize_accurate):
        residuals and orthogonality within a few units of rounding, about
        1e-15. Without such a rotation both give the same bits.

    Returns
    -------
    values : ndarray, n
        The eigenvalues in descending order.
    vectors : ndarray, n x n
        Column k is the eigenvector of values[k], its sign as the rotations
        leave it.

    Raises
    ------
    TarnexError
        "Symmetric matrix must be square" for a matrix that is not square.
    ValueError, TypeError
        For what no record can carry (more than 90 x 90, not numbers).

    Warns
    -----
    TarnexWarning
        When the matrix holds a NaN or an infinity.

    Examples
    --------
    >>> values, vectors = diagonalize([[1, 0, 0], [0, 3, 0], [0, 0, 2]])
    >>> values
    array([3., 2., 1.])
    >>> vectors
    array([[0., 0., 1.],
           [1., 0., 0.],
           [0., 1., 0.]])
    >>> [float(v) for v in diagonalize([[3, 1], [1, 3]])[0]]
    [3.999999997889456, 1.9999999989447277]
    >>> [float(v) for v in diagonalize([[3, 1], [1, 3]], accurate=True)[0]]
    [4.000000000000001, 2.0000000000000004]
    """
    # The one function still on its record export, until the library has DIAGONALIZE's array form:
    # then this becomes to_values, zeros for the values and vectors, and call_array, as in the others.
    # 90 x 90 is the largest matrix a record holds, and its 91 x 90 result still fits one.
    record = _arrays.to_record(matrix, "matrix")
    if not isinstance(accurate, bool):
        raise TypeError(f"accurate must be True or False, not {type(accurate).__name__}")
    _checks.non_finite(record, "matrix")
    n = record.rows
    export = "tarnex_diagonalize_accurate" if accurate else "DIAGONALIZE"
    table = _arrays.as_matrix(call(export, (record.mutable(),)))
    return table[n], table[:n]
