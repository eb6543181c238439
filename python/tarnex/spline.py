"""cubicsplines and calcspline: natural cubic splines (CUBICSPLINES, CALCSPLINE)."""
import ctypes
import math

from . import _arrays, _checks, _values
from ._call import TOO_FEW_VALUES, call_array, refuse

__all__ = ["cubicsplines", "calcspline"]


def cubicsplines(x, y):
    """The coefficient table of the natural cubic spline through the points (x, y).

    Parameters
    ----------
    x : array_like
        The knots, increasing: a column, whose row count is the number of
        points n, at least 2.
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
        For fewer than 2 points.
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
    x_values = _values.to_values(x, "x")
    y_values = _values.to_values(y, "y")
    n = x_values.rows
    if y_values.count < n:
        raise ValueError(f"y holds {y_values.count} values; x gives {n} points")
    _checks.non_finite(x_values, "x")
    _checks.non_finite(y_values, "y")
    _increasing(x_values, "x")
    if n < 2:
        refuse("CUBICSPLINES", TOO_FEW_VALUES, f"x has {n} rows: a spline needs at least 2 points")
    if x_values.count < n:
        refuse("CUBICSPLINES", TOO_FEW_VALUES, f"x is {n} x {x_values.columns}: no values in its rows")
    # The knots and the ordinates are the first n values of each, in storage order.
    table = _values.zeros(4 * (n - 1))
    call_array("tarnex_cubicsplines_array", (x_values.address, y_values.address, n, _values.address(table), None, 0),
               "CUBICSPLINES")
    return _values.as_matrix(table, n - 1, 4)


def _knots(values):
    """The knots the spline functions read: the first rows values, in storage order."""
    return values.leading(values.rows)


def _increasing(values, name):
    np = _arrays.np
    n = values.rows
    if np is not None and n > 32:
        knots = values.flat[:n]
        rises = knots[1:] > knots[:-1]
        if rises.all():
            return
        i = int(rises.argmin()) + 1
        _warn_not_increasing(name, i, float(knots[i]), float(knots[i - 1]))
        return
    knots = _knots(values)
    for i in range(1, len(knots)):
        if not knots[i] > knots[i - 1]:
            _warn_not_increasing(name, i, knots[i], knots[i - 1])
            return


def _warn_not_increasing(name, i, knot, previous):
    _checks.warn(f"the knots do not increase ({name}[{i}] = {knot!r} follows {previous!r}): "
                 "the table is not a spline through the points", depth=2)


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
    knots_values = _values.to_values(knots, "knots")
    table_values = _values.to_values(table, "table")
    n = knots_values.rows
    if n >= 2 and table_values.count < 4 * (n - 1):
        raise ValueError(f"table holds {table_values.count} values; {n} knots need 4 x {n - 1}")

    _checks.non_finite(knots_values, "knots")
    _checks.non_finite(table_values, "table")
    spline = _Spline(knots_values, table_values)
    if _arrays.is_real(t):
        at = _arrays.real(t, "t")
        values = spline.at_one(at)
        flat = [at]
    elif isinstance(t, (str, bytes)):
        raise ValueError("t must be a number or an array of numbers")
    elif type(t) is _arrays.np_ndarray and t.ndim == 1 and t.dtype == _arrays._FLOAT64 and t.flags.c_contiguous:
        # The common case, a plain 1-D float64 array: read where it lies.
        flat = t
        values = spline.at_many(flat)
    elif _arrays.np is not None:
        array = _arrays.numeric_array(t, "t")
        if array.ndim == 0:
            flat = [float(array)]
            values = spline.at_one(flat[0])
        else:
            flat = _arrays.np.ascontiguousarray(array.ravel(), dtype=_arrays.np.float64)
            values = spline.at_many(flat).reshape(array.shape)
    else:
        # Without NumPy: the numbers in order, then the same nesting filled with their values.
        flat = []
        places = _arrays.map_reals(t, lambda at: flat.append(at) or len(flat) - 1, "t")
        found = spline.at_many(_values.numbers(flat)).tolist()
        values = _arrays.map_places(places, found)
    # Only the first and the last knot bound the spline.
    _warn_about_t(flat, [float(knots_values.flat[0]), float(knots_values.flat[n - 1])])
    return values


class _Spline:
    """The knots and the table of one calcspline, refused at the first evaluation as too few."""

    def __init__(self, knots, table):
        self.knots, self.table = knots, table

    def _check(self):
        n = self.knots.rows
        if n < 2:
            refuse("CALCSPLINE", TOO_FEW_VALUES, f"knots have {n} rows: a spline needs at least 2 knots")
        if self.knots.count < n:
            refuse("CALCSPLINE", TOO_FEW_VALUES, f"knots are {n} x {self.knots.columns}: no values in their rows")

    def at_one(self, at):
        self._check()
        value = ctypes.c_double()
        call_array("tarnex_calcspline_array", (self.knots.address, self.knots.rows, self.table.address, at,
                                               ctypes.addressof(value)), "CALCSPLINE")
        return value.value

    def at_many(self, flat):
        """The values at a flat float64 array (or array.array) of t, in one call."""
        self._check()
        values = _values.zeros(len(flat))
        call_array("tarnex_calcspline_many_array", (self.knots.address, self.knots.rows, self.table.address,
                                                    _values.address(flat), len(flat), _values.address(values)),
                   "CALCSPLINE")
        return values


def _warn_about_t(flat, bounds):
    """The warnings for a t that is not finite and for those outside the knots."""
    np = _arrays.np
    if np is not None and isinstance(flat, np.ndarray) and len(flat) <= 32:
        flat = flat.tolist()  # below that, NumPy's masks cost more than Python's loop
    if type(flat) is list and len(bounds) >= 2 and flat:
        # A finite sum is of finite values only; then the least and the greatest tell the rest.
        if math.isfinite(sum(flat)) and bounds[0] <= min(flat) and max(flat) <= bounds[-1]:
            return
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
