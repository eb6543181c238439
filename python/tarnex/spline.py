"""cubicsplines and calcspline: natural cubic splines (CUBICSPLINES, CALCSPLINE)."""
import ctypes
import math

from . import _arrays, _checks
from ._call import call

__all__ = ["cubicsplines", "calcspline"]


def cubicsplines(x, y):
    """The coefficient table of the natural cubic spline through the points (x, y).

    Parameters
    ----------
    x : array_like
        The knots, increasing: a column, whose row count is the number of
        points n, 2 to 2047.
    y : array_like
        At least n ordinates, the first n in storage order.

    Returns
    -------
    ndarray, (n - 1) x 4
        One row a, b, c, d per interval: on [x[i], x[i+1]] the spline is
        a + b*u + c*u**2 + d*u**3 with u = t - x[i].

    Raises
    ------
    TarnexError
        For fewer than 2 or more than 2047 points.
    ValueError
        When y holds fewer values than x's points.

    Warns
    -----
    TarnexWarning
        When the knots do not increase (the table is then no spline through
        the points), and when x or y holds a NaN or an infinity.

    Examples
    --------
    >>> cubicsplines([0, 1, 2], [0, 1, 0])
    array([[ 0. ,  1.5,  0. , -0.5],
           [ 1. ,  0. , -1.5,  0.5]])
    """
    x_record = _arrays.to_record(x, "x")
    y_record = _arrays.to_record(y, "y")
    n = x_record.rows
    if y_record.count < n:
        raise ValueError(f"y holds {y_record.count} values; x gives {n} points")
    _checks.non_finite(x_record, "x")
    _checks.non_finite(y_record, "y")
    _increasing(x_record, "x")
    return _arrays.as_matrix(call("CUBICSPLINES", (x_record.buffer, y_record.buffer)))


def _knots(record):
    """The knots the spline functions read: the record's first rows values, in storage order."""
    return _checks.record_values(record)[:record.rows]


def _increasing(record, name):
    knots = _knots(record)
    for i in range(1, len(knots)):
        if not knots[i] > knots[i - 1]:
            _checks.warn(f"the knots do not increase ({name}[{i}] = {knots[i]!r} follows {knots[i - 1]!r}): "
                         "the table is not a spline through the points", depth=1)
            return


def calcspline(knots, table, t):
    """The value at t of the spline whose table cubicsplines made from these knots.

    A knot belongs to the interval on its right; t below the first knot, at or
    above the last takes the last interval's cubic (extrapolation).

    Parameters
    ----------
    knots : array_like
        The knots the table was made from: a column of n, at least 2.
    table : array_like
        At least 4 * (n - 1) values, as cubicsplines returned them.
    t : float or array_like
        Where to evaluate: a number, or an array of them of any shape.

    Returns
    -------
    float or ndarray
        A float for a number t, else an array of t's shape.

    Raises
    ------
    TarnexError
        For fewer than 2 knots.
    ValueError
        When the table holds fewer values than the knots need.

    Warns
    -----
    TarnexWarning
        When a t lies outside the knots (it is evaluated on the last
        interval's cubic), and when an input holds a NaN or an infinity.

    Examples
    --------
    >>> table = cubicsplines([0, 1, 2], [0, 1, 0])
    >>> calcspline([0, 1, 2], table, 0.5)
    0.6875
    >>> calcspline([0, 1, 2], table, [0.5, 1.5, 3])
    array([ 0.6875,  0.6875, -1.    ])
    """
    knots_record = _arrays.to_record(knots, "knots")
    table_record = _arrays.to_record(table, "table")
    n = knots_record.rows
    if n >= 2 and table_record.count < 4 * (n - 1):
        raise ValueError(f"table holds {table_record.count} values; {n} knots need 4 x {n - 1}")

    _checks.non_finite(knots_record, "knots")
    _checks.non_finite(table_record, "table")
    bounds = _knots(knots_record)
    if _arrays.is_real(t):
        at = _arrays.real(t, "t")
        values = _at_one(knots_record, table_record, at)
        flat = [at]
    elif isinstance(t, (str, bytes)):
        raise ValueError("t must be a number or an array of numbers")
    elif _arrays.np is not None:
        array = _arrays.numeric_array(t, "t")
        if array.ndim == 0:
            flat = [float(array)]
            values = _at_one(knots_record, table_record, flat[0])
        else:
            flat = array.ravel()
            values = _at_many(knots_record, table_record, flat).reshape(array.shape)
    else:
        # Without NumPy: the numbers in order, then the same nesting filled with their values.
        flat = []
        places = _arrays.map_reals(t, lambda at: flat.append(at) or len(flat) - 1, "t")
        found = _at_many(knots_record, table_record, flat)
        values = _arrays.map_places(places, found)
    _warn_about_t(flat, bounds)
    return values


def _at_one(knots_record, table_record, at):
    abscissa = ctypes.c_double(at)
    result = call("CALCSPLINE", (knots_record.buffer, table_record.buffer, ctypes.byref(abscissa)))
    return float(_arrays.as_vector(result)[0])


def _at_many(knots_record, table_record, flat):
    """The values at a flat sequence of t, by as few calls as the record size allows."""
    parts = []
    for first in range(0, len(flat), _arrays.MAX_VALUES):
        ts = _arrays.to_record(flat[first:first + _arrays.MAX_VALUES], "t")
        result = call("tarnex_calcspline_many", (knots_record.buffer, table_record.buffer, ts.buffer), "CALCSPLINE")
        parts.append(_arrays.as_vector(result))
    if _arrays.np is not None:
        return _arrays.np.concatenate(parts) if len(parts) != 1 else parts[0]
    return [v for part in parts for v in part]


def _warn_about_t(flat, bounds):
    """The warnings for a t that is not finite and for those outside the knots."""
    np = _arrays.np
    if np is not None and isinstance(flat, np.ndarray):
        finite = np.isfinite(flat)
        strange = flat[~finite][:1].tolist()
        if len(bounds) >= 2:
            inside = (bounds[0] <= flat) & (flat <= bounds[-1])
            outside_mask = finite & ~inside
            outside = flat[outside_mask][:1].tolist()
            outside_count = int(np.count_nonzero(outside_mask))
        else:
            outside, outside_count = [], 0
    else:
        strange = [at for at in flat if not math.isfinite(at)][:1]
        outside = [at for at in flat if math.isfinite(at) and len(bounds) >= 2 and not bounds[0] <= at <= bounds[-1]]
        outside_count = len(outside)
    if strange:
        _checks.warn(f"t holds {strange[0]!r}: the result there is not finite either", depth=1)
    if outside:
        count = f"{outside_count} values of t lie" if outside_count > 1 else "t"
        _checks.warn(f"{count} outside the knots {bounds[0]!r} to {bounds[-1]!r} (the first: {outside[0]!r}): "
                     "evaluated on the last interval's cubic", depth=1)
