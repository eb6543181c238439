"""smoothsg and smoothweights: centred smoothing filters (SMOOTHSG, SMOOTHWEIGHTS)."""
from . import _arrays, _checks, _values
from ._call import call_array
from ._library import library

__all__ = ["smoothsg", "smoothweights"]


def smoothsg(data, window, order):
    """Savitzky-Golay smoothing, or the first or second derivative, of an evenly spaced series.

    Each point becomes the value, slope or curvature at it of the least-squares
    quadratic through the window centred on it. The points near both ends,
    which no full window covers, repeat the nearest computed point.

    Parameters
    ----------
    data : array_like
        The series: 1-D, or a row or column (its longer side gives the count of
        values, taken in storage order).
    window : int
        1 to 5, for windows of 5, 7, 9, 11 or 13 points.
    order : int
        0 for the smoothed value, 1 for the slope, 2 for the curvature, per
        unit step of the index.

    Returns
    -------
    ndarray
        The filtered series in data's shape.

    Raises
    ------
    TarnexError
        For a window or order out of range.

    Warns
    -----
    TarnexWarning
        When the series is shorter than the window (the result is all zeros),
        and when data holds a NaN or an infinity.

    Examples
    --------
    >>> smoothsg([0, 1, 4, 9, 16, 25, 36], 1, 2)
    array([2., 2., 2., 2., 2., 2., 2.])
    """
    values = _values.to_values(data, "data")
    selector = _arrays.integer(window, "window", 0, 0xFFFF)
    derivative = _arrays.integer(order, "order", 0, 0xFFFF)
    _checks.non_finite(values, "data")
    points = library().tarnex_smoothsg_points(selector)
    length = values.series_length()
    if points and length < points:
        _checks.warn(f"the series has {_checks.counted(length, 'value')}, fewer than the {points} points of the "
                     "window: the result is all zeros")
    # The filter reads and writes the first series_length values; the rest of a 2-D result stays 0.
    result = _values.zeros(values.count)
    call_array("tarnex_smoothsg_array", (values.address, values.series_length(), selector, derivative,
                                         _values.address(result)), "SMOOTHSG")
    return _values.shaped_like(result, values)


def smoothweights(data, weights, divisor):
    """A centred filter with the caller's weights: each sum of weight times value divided by divisor.

    With L weights and H = (L - 1) / 2, point i becomes the sum of
    weights[j] * data[i - H + j] over j, divided by divisor; the H points at
    each end repeat the nearest computed point.

    Parameters
    ----------
    data : array_like
        The series: 1-D, or a row or column.
    weights : array_like
        An odd number L of weights, the first applying to the earliest point
        of the window; used as given, neither reversed nor normalised.
    divisor : float
        What every weighted sum is divided by.

    Returns
    -------
    ndarray
        The filtered series in data's shape.

    Raises
    ------
    ValueError, TypeError
        For what is not a 1-D or 2-D array of numbers, or a divisor that is
        not a real number.

    Warns
    -----
    TarnexWarning
        When the weights are even in number or the series is shorter than them
        (the result is all zeros), and when an input holds a NaN or an
        infinity.

    Examples
    --------
    >>> smoothweights([0, 0, 6, 0, 0], [1, 2, 3], 6)
    array([3., 3., 2., 1., 1.])
    """
    values = _values.to_values(data, "data")
    weights_values = _values.to_values(weights, "weights")
    divisor_value = _arrays.real(divisor, "divisor")
    _checks.non_finite(values, "data")
    _checks.non_finite(weights_values, "weights")
    _checks.non_finite_number(divisor_value, "divisor")
    count = weights_values.series_length()
    if count % 2 == 0:
        _checks.warn(f"{_checks.counted(count, 'weight')}, an even number: the result is all zeros")
    elif values.series_length() < count:
        _checks.warn(f"the series has {_checks.counted(values.series_length(), 'value')}, fewer than the "
                     f"{_checks.counted(count, 'weight')}: the result is all zeros")
    result = _values.zeros(values.count)
    call_array("tarnex_smoothweights_array", (values.address, values.series_length(), weights_values.address,
                                              weights_values.series_length(), divisor_value,
                                              _values.address(result)), "SMOOTHWEIGHTS")
    return _values.shaped_like(result, values)
