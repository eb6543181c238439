"""frequency: histogram counts (FREQUENCY)."""
from . import _checks, _values
from ._call import TOO_FEW_VALUES, call_array, refuse

__all__ = ["frequency"]


def frequency(data, bins):
    """Counts of the data values up to, between and above ascending bin bounds.

    Parameters
    ----------
    data : array_like
        The values to count: a 1-D sequence, or a 2-D array whose first rows
        values in storage order are counted (a row counts only its first
        value).
    bins : array_like
        The ascending bounds b0 < b1 < ... (1-D), or a 2-D array whose row
        count m gives the bounds and whose column count k shapes the result.

    Returns
    -------
    ndarray
        The m + 1 counts as floats: the values <= b0, those in each
        (b(i-1), b(i)], and those > b(m-1); 1-D for 1-D bins, else (m + 1) x k
        with the counts first in storage order and zeros after them.

    Raises
    ------
    TarnexError
        When bins hold no bound.

    Warns
    -----
    TarnexWarning
        When data or bins hold a NaN or an infinity.

    Examples
    --------
    >>> frequency([1, 2, 2, 3, 5], [2, 4])
    array([3., 1., 1.])
    """
    data_values = _values.to_values(data, "data")
    bins_values = _values.to_values(bins, "bins")
    _checks.non_finite(data_values, "data")
    _checks.non_finite(bins_values, "bins")
    m = bins_values.rows
    if m == 0:
        refuse("FREQUENCY", TOO_FEW_VALUES, "bins hold no bound")
    if bins_values.count < m:
        refuse("FREQUENCY", TOO_FEW_VALUES, "bins have no columns")
    # The bounds are the first m values in storage order, the data its first rows values; the counts
    # fill the first m + 1 cells of the result, the rest stay 0.
    counts = _values.zeros((m + 1) * bins_values.columns)
    n = min(data_values.rows, data_values.count)
    call_array("tarnex_frequency_array", (data_values.address, n, bins_values.address, m,
                                          _values.address(counts), None, 0), "FREQUENCY")
    if bins_values.ndim == 1:
        return _values.as_vector(counts)
    return _values.as_matrix(counts, m + 1, bins_values.columns)
