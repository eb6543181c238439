"""cubicsplines and calcspline: natural cubic splines (CUBICSPLINES, CALCSPLINE)."""
import ctypes

from . import _arrays
from ._call import call


def cubicsplines(x, y):
    """The coefficient table of the natural cubic spline through the points (x, y).

    x: the knots, increasing (a column: the number of points n is its row
    count, 2 to 2047); y: at least n ordinates, the first n in storage order.

    Returns an (n - 1) x 4 table, one row a, b, c, d per interval: on
    [x[i], x[i+1]] the spline is a + b*u + c*u**2 + d*u**3 with u = t - x[i].
    Raises TarnexError for fewer than 2 or more than 2047 points.

    >>> cubicsplines([0, 1, 2], [0, 1, 0])
    array([[ 0. ,  1.5,  0. , -0.5],
           [ 1. ,  0. , -1.5,  0.5]])
    """
    x_record = _arrays.to_record(x, "x")
    y_record = _arrays.to_record(y, "y")
    n = x_record.rows
    if y_record.count < n:
        raise ValueError(f"y holds {y_record.count} values; x gives {n} points")
    return _arrays.as_matrix(call("CUBICSPLINES", (x_record.buffer, y_record.buffer)))


def calcspline(knots, table, t):
    """The value at t of the spline whose table cubicsplines made from these knots.

    knots: the knots the table was made from (a column of n, at least 2);
    table: at least 4 * (n - 1) values, as cubicsplines returned them; t: a
    number, or an array of them. A knot belongs to the interval on its right;
    t below the first knot, at or above the last takes the last interval's cubic.

    Returns a float for a number t, else an array of t's shape. Raises
    TarnexError for fewer than 2 knots.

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

    def evaluate(at):
        abscissa = ctypes.c_double(at)
        result = call("CALCSPLINE", (knots_record.buffer, table_record.buffer, ctypes.byref(abscissa)))
        return float(_arrays.as_vector(result)[0])

    return _arrays.map_reals(t, evaluate, "t")
