"""frequency: histogram counts (FREQUENCY)."""
from . import _arrays, _checks
from ._call import call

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
    # The common case, finite 1-D inputs, with nothing left to check: the result is len(bins) + 1 counts.
    data_column = _arrays.finite_column(data)
    bins_column = _arrays.finite_column(bins) if data_column is not None else None
    if bins_column is not None and len(bins) < _arrays.MAX_VALUES:
        return _arrays.vector(call("FREQUENCY", (data_column, bins_column))[2])
    data_record = _arrays.to_record(data, "data")
    bins_record = _arrays.to_record(bins, "bins")
    _arrays.check_result_size(bins_record.rows + 1, bins_record.columns, "FREQUENCY")
    _checks.non_finite(data_record, "data")
    _checks.non_finite(bins_record, "bins")
    result = call("FREQUENCY", (data_record.buffer, bins_record.buffer))
    return _arrays.shaped_like(result, bins_record)
