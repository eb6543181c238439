"""frequency: histogram counts (FREQUENCY)."""
from . import _checks, _values
from ._call import TOO_FEW_VALUES, call_array, refuse

__all__ = ["frequency"]


def frequency(data, bins):
    """Counts of the data values up to, between and above ascending bin bounds.

    Parameters
    ----------
    data : array_like
        The values to count: a 1-D sequence, a row or a column, or a 2-D array
        whose first rows values in storage order are counted.
    bins : array_like
        The ascending bounds b0 < b1 < ...: 1-D, a row or a column; a 2-D
        array of several rows and columns is one list of bounds read row after
        row (a warning says so, and names the first pair that then falls).

    Returns
    -------
    ndarray
        The m + 1 counts as floats: the values <= b0, those in each
        (b(i-1), b(i)], and those > b(m-1); 1-D for 1-D bins, else a column of
        m + 1.

    Raises
    ------
    TarnexError
        When bins hold no bound.

    Warns
    -----
    TarnexWarning
        When data or bins hold a NaN or an infinity, and for bins of several
        rows and columns.

    Examples
    --------
    >>> frequency([1, 2, 2, 3, 5], [2, 4])
    array([3., 1., 1.])
    """
    data_values = _values.to_values(data, "data")
    bins_values = _values.to_values(bins, "bins")
    _checks.non_finite(data_values, "data")
    _checks.non_finite(bins_values, "bins")
    rows, columns = bins_values.rows, bins_values.columns
    if rows == 0:
        refuse("FREQUENCY", TOO_FEW_VALUES, "bins hold no bound")
    if bins_values.count < rows:
        refuse("FREQUENCY", TOO_FEW_VALUES, "bins have no columns")
    # A row of bounds is a list of them, as a column is; a block too, read row after row.
    m = bins_values.count
    if rows > 1 and columns > 1:
        bounds = bins_values.leading(m)
        falls = next((k for k in range(1, m) if bounds[k] < bounds[k - 1]), None)
        said = "" if falls is None else (
            f"; they then fall at [{falls // columns}, {falls % columns}] ({bounds[falls]!r} after "
            f"{bounds[falls - 1]!r}): give the bounds as one column or one row")
        _checks.warn(f"bins: the {m} bounds of {rows} rows and {columns} columns are read as one list, row after "
                     f"row{said}")
    counts = _values.zeros(m + 1)
    # The data's first rows values; a row of data is a list of values too.
    n = data_values.count if data_values.rows == 1 else min(data_values.rows, data_values.count)
    call_array("tarnex_frequency_array", (data_values.address, n, bins_values.address, m,
                                          _values.address(counts), None, 0), "FREQUENCY")
    if bins_values.ndim == 1:
        return _values.as_vector(counts)
    return _values.as_matrix(counts, m + 1, 1)
