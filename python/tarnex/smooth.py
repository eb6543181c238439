"""smoothsg and smoothweights: centred smoothing filters (SMOOTHSG, SMOOTHWEIGHTS)."""
import ctypes

from . import _arrays
from ._call import call


def smoothsg(data, window, order):
    """Savitzky-Golay smoothing, or the first or second derivative, of an evenly spaced series.

    data: the series (1-D, or a row or column: its longer side gives the count
    of values, taken in storage order); window: 1 to 5 for windows of 5, 7, 9,
    11 or 13 points; order: 0 for the smoothed value, 1 for the slope, 2 for
    the curvature, per unit step of the index.

    Returns the filtered series in data's shape. The points near both ends,
    which no full window covers, repeat the nearest computed point; a series
    shorter than the window gives zeros. Raises TarnexError for a window or
    order out of range.

    >>> smoothsg([0, 1, 4, 9, 16, 25, 36], 1, 2)
    array([2., 2., 2., 2., 2., 2., 2.])
    """
    record = _arrays.to_record(data, "data")
    selector = _arrays.integer(window, "window", 0, 0xFFFF)
    derivative = _arrays.integer(order, "order", 0, 0xFFFF)
    result = call("SMOOTHSG", (record.buffer, selector, derivative))
    return _arrays.shaped_like(result, record)


def smoothweights(data, weights, divisor):
    """A centred filter with the caller's weights: each sum of weight times value divided by divisor.

    data: the series (1-D, or a row or column); weights: an odd number L of
    weights, the first applying to the earliest point of the window; divisor:
    the number every weighted sum is divided by.

    Returns the filtered series in data's shape; the H = (L - 1) / 2 points at
    each end repeat the nearest computed point. An even number of weights, or
    none, gives zeros, as does a series shorter than the weights.

    >>> smoothweights([0, 0, 6, 0, 0], [1, 2, 3], 6)
    array([3., 3., 2., 1., 1.])
    """
    record = _arrays.to_record(data, "data")
    weights_record = _arrays.to_record(weights, "weights")
    value = ctypes.c_double(_arrays.real(divisor, "divisor"))
    result = call("SMOOTHWEIGHTS", (record.buffer, weights_record.buffer, ctypes.byref(value)))
    return _arrays.shaped_like(result, record)
