"""diagonalize: eigenvalues and eigenvectors of a symmetric matrix (DIAGONALIZE)."""
from . import _checks, _values
from ._call import call_array
from .errors import TarnexError

__all__ = ["diagonalize"]

_NOT_SQUARE = "Symmetric matrix must be square"
# TARNEX_REASON_NOT_SQUARE of tarnex.h.
_REASON_NOT_SQUARE = 5


def diagonalize(matrix, accurate=False):
    """Eigenvalues and eigenvectors of a real symmetric matrix, by Jacobi rotations.

    Only the upper triangle with the diagonal is read: what lies below the
    diagonal is taken as the mirror of what lies above, and a warning names
    the element and mirror that differ most when they differ (by more than
    4 * 2**-52 times the larger magnitude, or one infinite or NaN). The caller's matrix
    stays as it was; a C-contiguous float64 array is read where it lies,
    without a copy.

    Parameters
    ----------
    matrix : array_like, n x n
        The matrix, n at most 1024 (the time grows as n cubed).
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
        "Symmetric matrix must be square" for a matrix that is not square;
        the library's sentence for an order above 1024.
    ValueError, TypeError
        For what is not a matrix of numbers (more than two dimensions, text).

    Warns
    -----
    TarnexWarning
        When the matrix holds a NaN or an infinity, and when it is not
        symmetric: "matrix: not symmetric: row R, column C holds A but row C,
        column R holds B; the upper triangle is used".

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
    matrix = _values.to_values(matrix, "matrix")
    if not isinstance(accurate, bool):
        raise TypeError(f"accurate must be True or False, not {type(accurate).__name__}")
    _checks.non_finite(matrix, "matrix")
    label = "tarnex_diagonalize_accurate" if accurate else "DIAGONALIZE"
    function = "tarnex_diagonalize_accurate_array" if accurate else "tarnex_diagonalize_array"
    n = matrix.rows
    if matrix.columns != n:
        # The record export's message, shown and named as it was.
        raise TarnexError(label, _NOT_SQUARE, [_NOT_SQUARE], _REASON_NOT_SQUARE)
    values, vectors = _values.zeros(n), _values.zeros(n * n)
    try:
        call_array(function, (matrix.address, n, _values.address(vectors), _values.address(values), None, None, 0),
                   label)
    except TarnexError as e:
        # The library's sentence names the accurate solver its own way: one name is enough.
        lead = "DIAGONALIZE (accurate): "
        if not e.message.startswith(lead):
            raise
        raise TarnexError(label, e.message[len(lead):], e.messages, e.code) from None
    # Said of a matrix the library took: a refused one has its own reason.
    _checks.asymmetry(matrix, n, "matrix")
    return _values.as_vector(values), _values.as_matrix(vectors, n, n)
