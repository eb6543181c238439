"""smoothsg and smoothweights: centred smoothing filters (SMOOTHSG, SMOOTHWEIGHTS)."""
import ctypes

from . import _arrays, _checks
from ._call import call
from ._library import library

__all__ = ["smoothsg", "smoothweights"]


def _length(record):
    """The series a record holds for the filters: its longer side."""
    return max(record.rows, record.columns)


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
    record = _arrays.to_record(data, "data")
    selector = _arrays.integer(window, "window", 0, 0xFFFF)
    derivative = _arrays.integer(order, "order", 0, 0xFFFF)
    _checks.non_finite(record, "data")
    points = library().tarnex_smoothsg_points(selector)
    if points and _length(record) < points:
        _checks.warn(f"the series has {_length(record)} values, fewer than the {points} points of the window: "
                     "the result is all zeros")
    result = call("SMOOTHSG", (record.buffer, selector, derivative))
    return _arrays.shaped_like(result, record)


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
        For what no record can carry, or a divisor that is not a real number.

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
    record = _arrays.to_record(data, "data")
    weights_record = _arrays.to_record(weights, "weights")
    value = ctypes.c_double(_arrays.real(divisor, "divisor"))
    _checks.non_finite(record, "data")
    _checks.non_finite(weights_record, "weights")
    _checks.non_finite_number(value.value, "divisor")
    count = _length(weights_record)
    if count % 2 == 0:
        _checks.warn(f"{count} weights, an even number: the result is all zeros")
    elif _length(record) < count:
        _checks.warn(f"the series has {_length(record)} values, fewer than the {count} weights: "
                     "the result is all zeros")
    result = call("SMOOTHWEIGHTS", (record.buffer, weights_record.buffer, ctypes.byref(value)))
    return _arrays.shaped_like(result, record)
