"""polycurvefit: least-squares polynomial fits with their statistics (POLYCURVEFIT)."""
import dataclasses
import functools
from typing import Any

from . import _arrays, _checks, _values
from ._call import call_array, refuse
from ._library import library
from .errors import TarnexError

__all__ = ["PolyFit", "polycurvefit"]

try:
    import numpy as np
except ImportError:  # plain sequences work without it
    np = None


@dataclasses.dataclass(frozen=True, eq=False, repr=False)
class PolyFit:
    """What POLYCURVEFIT returns, by name, with the raw three-column table.

    Attributes
    ----------
    coefficients : ndarray
        c0 (the constant term) .. cD.
    standard_errors : ndarray
        The standard error of each coefficient, in the same order.
    std_error : float
        The standard error of estimate, sqrt(SSE / (n - D - 1)).
    r_squared : float
        R squared.
    r : float
        Its square root (0 where R squared is not positive).
    singular : bool
        True when the fit was impossible (n <= D + 1: every other value is
        then 0) or the normal matrix's determinant fell below 1e-07. That
        threshold is absolute, so it depends on the units of x: the same data
        with x scaled by 1e-3 gives sound coefficients and singular True, and
        large x can hide a nearly singular fit. Judge a fit by its standard
        errors. For the accurate fit its own indicator instead: too few
        points, or the design rank deficient at its own scale (a diagonal of
        R at most n * 2**-52 times the largest, its columns scaled alike),
        whatever the units of x; its numbers then mean nothing.
    fitted, residuals : ndarray
        Per point; residuals are fitted minus observed.
    table : ndarray
        The library's max(2D + 6, n) x 3 result.
    accurate : bool
        True for the accurate fit (polycurvefit(..., accurate=True)), False
        for POLYCURVEFIT's normal equations.

    Calling a PolyFit evaluates the fitted polynomial: ``fit(x)`` for a number
    or an array of them.
    """

    coefficients: Any
    standard_errors: Any
    std_error: float
    r_squared: float
    r: float
    singular: bool
    fitted: Any
    residuals: Any
    table: Any
    accurate: bool = False

    @property
    def degree(self):
        """D, the degree of the polynomial."""
        return len(self.coefficients) - 1

    def __call__(self, x):
        """The fitted polynomial at x (a number, or an array of numbers of any shape), by Horner's rule.

        Returns a float for a number, else an array of x's shape.
        """
        coefficients = [float(c) for c in self.coefficients]

        def evaluate(t):
            value = 0.0
            for c in reversed(coefficients):
                value = value * t + c
            return value

        if np is not None and not isinstance(x, (int, float)):
            array = np.asarray(x, dtype=np.float64)
            if array.ndim > 0:
                value = np.zeros_like(array)
                for c in reversed(coefficients):
                    value = value * array + c
                return value
        return _arrays.map_reals(x, evaluate, "x")

    def __repr__(self):
        terms = ", ".join(f"{float(c):.6g}" for c in self.coefficients)
        state = "impossible" if len(self.fitted) <= self.degree + 1 else (
            "singular" if self.singular else "sound")
        method = ", accurate" if self.accurate else ""
        return (f"PolyFit(degree={self.degree}, n={len(self.fitted)}, coefficients=[{terms}], "
                f"r_squared={self.r_squared:.6g}, {state}{method})")


# tarnex_fit_statistic_row's statistics (TARNEX_FIT_COEFFICIENTS ... TARNEX_FIT_SINGULAR in tarnex.h).
_COEFFICIENTS, _ERRORS, _STD_ERROR, _R_SQUARED, _CORRELATION, _SINGULAR = range(6)


# The statistics of tarnex_polycurvefit_array (TARNEX_ARRAY_FIT_* in tarnex_arrays.h), by their table statistic.
_ARRAY_STATISTICS = ((_STD_ERROR, 0), (_R_SQUARED, 1), (_CORRELATION, 2), (_SINGULAR, 3))


def polycurvefit(x, y, degree, accurate=False):
    """Least-squares polynomial of the given degree through the points (x, y).

    Parameters
    ----------
    x : array_like
        The abscissas, a 1-D sequence (or a row or column; a larger array gives
        its first n values in storage order), n being its longer side.
    y : array_like
        At least n ordinates, the first n in storage order.
    degree : int
        1 or more; at most 1024 when there are more than degree + 1 points
        (the fit's time grows as degree**3).
    accurate : bool, optional
        False (the default) runs POLYCURVEFIT, which solves the normal
        equations and so squares the condition number of the design: on the
        NIST Wampler data its coefficients keep about 7 of 15 digits, on Filip
        (degree 10) none, flagged singular. True fits the same points into the
        same layout by a Householder QR of the design, its columns scaled by
        powers of two, in double-double arithmetic rounded once at the end
        (tarnex_polycurvefit_accurate): about 15 digits where the design's
        condition number is below 1e16 (Filip 14), the same bits on every
        machine, at about 11 times the time. Its singular is its own
        indicator (see PolyFit).

    Returns
    -------
    PolyFit
        The coefficients, their standard errors, the statistics, the fitted
        values and residuals; call it to evaluate the polynomial.

    Raises
    ------
    TarnexError
        For a degree below 1 or above 1024 (named tarnex_polycurvefit_accurate
        for the accurate fit).
    ValueError, TypeError
        For what is not a 1-D or 2-D array of numbers, or y shorter than x.

    Warns
    -----
    TarnexWarning
        When n <= degree + 1 (too few points: every value is 0 and singular
        is True), and when x or y holds a NaN or an infinity.

    Examples
    --------
    >>> fit = polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1)
    >>> fit
    PolyFit(degree=1, n=4, coefficients=[1.2, 1.2], r_squared=0.9, sound)
    >>> [round(float(c), 12) for c in fit.coefficients], round(fit.r_squared, 12), fit.singular
    ([1.2, 1.2], 0.9, False)
    >>> [round(float(r), 12) for r in fit.residuals]
    [0.2, -0.6, 0.6, -0.2]
    >>> round(fit(10), 12)
    13.2
    >>> x = list(range(21))
    >>> polycurvefit(x, [1 + t + t**2 + t**3 + t**4 + t**5 for t in x], 5, accurate=True)
    PolyFit(degree=5, n=21, coefficients=[1, 1, 1, 1, 1, 1], r_squared=1, sound, accurate)
    """
    x_values = _values.to_values(x, "x")
    y_values = _values.to_values(y, "y")
    d = _arrays.integer(degree, "degree", -0x8000, 0x7FFF)
    if not isinstance(accurate, bool):
        raise TypeError(f"accurate must be True or False, not {type(accurate).__name__}")
    label = "tarnex_polycurvefit_accurate" if accurate else "POLYCURVEFIT"
    n = x_values.longer_side()
    if y_values.count < n:
        raise ValueError(f"y holds {y_values.count} values; x gives {n} points")
    # A refusal goes before any warning: a warning is about the result there will be.
    if d >= 1 and x_values.count < n:
        refuse(label, 2, f"x is {x_values.rows} x {x_values.columns}: no values along one side")
    _checks.non_finite(x_values, "x")
    _checks.non_finite(y_values, "y")
    if 1 <= d and n <= d + 1:
        _checks.warn(f"{_checks.counted(n, 'point')} {'is' if n == 1 else 'are'} too few for degree {d} (it needs at least {d + 2}): "
                     "every value is 0 and singular is True")
    terms = max(d + 1, 0)
    coefficients, errors = _values.zeros(terms), _values.zeros(terms)
    statistics = _values.zeros(4)
    cells = None
    if np is not None and d >= 1:
        # The table column by column: its first two columns are the fitted values and the residuals
        # the library writes, so no copy of them is made.
        cells = np.zeros((_table_rows(n, d), 3), order="F")
        fitted, residuals = cells[:n, 0], cells[:n, 1]
    else:
        fitted, residuals = _values.zeros(n), _values.zeros(n)
    function = "tarnex_polycurvefit_accurate_array" if accurate else "tarnex_polycurvefit_array"
    try:
        call_array(function,
                   (x_values.address, y_values.address, n, d, _values.address(coefficients), _values.address(errors),
                    _values.address(statistics), _values.address(fitted), _values.address(residuals), None, 0),
                   label)
    except TarnexError as e:
        # The library's sentence names the accurate fit its own way: one name is enough.
        lead = "POLYCURVEFIT (accurate): "
        if not accurate or not e.message.startswith(lead):
            raise
        raise TarnexError(label, e.message[len(lead):], e.messages, e.code) from None
    return PolyFit(
        coefficients=_values.as_vector(coefficients),
        standard_errors=_values.as_vector(errors),
        std_error=float(statistics[0]),
        r_squared=float(statistics[1]),
        r=float(statistics[2]),
        singular=bool(statistics[3] != 0.0),
        fitted=_values.as_vector(fitted),
        residuals=_values.as_vector(residuals),
        table=_table(n, d, coefficients, errors, statistics, fitted, residuals, cells),
        accurate=accurate,
    )


def _table_rows(n, d):
    return max(n, library().tarnex_fit_result_rows(min(n, 0xFFFFFFFF), d))


@functools.lru_cache(maxsize=64)
def _statistic_rows(d):
    """The table rows of a fit of degree d, by statistic (tarnex_fit_statistic_row's), asked once a degree."""
    return tuple(library().tarnex_fit_statistic_row(d, statistic) for statistic in range(_SINGULAR + 1))


def _table(n, d, coefficients, errors, statistics, fitted, residuals, table=None):
    """The record's three-column table of a fit: fitted values, residuals, and the coefficients over
    their errors and the statistics, at the rows the library lays them out; every other cell 0.
    table, when given, is the rows x 3 array whose first two columns already hold the fitted values
    and the residuals."""
    row = _statistic_rows(d).__getitem__
    rows = table.shape[0] if table is not None else _table_rows(n, d)
    if _arrays.np is not None:
        if table is None:
            table = np.zeros((rows, 3))
            table[:n, 0] = fitted
            table[:n, 1] = residuals
        first = row(_COEFFICIENTS)
        table[first:first + d + 1, 2] = coefficients
        first = row(_ERRORS)
        table[first:first + d + 1, 2] = errors
        for statistic, index in _ARRAY_STATISTICS:
            table[row(statistic), 2] = statistics[index]
        return table
    cells = _values.zeros(3 * rows)
    for i in range(n):
        cells[3 * i], cells[3 * i + 1] = fitted[i], residuals[i]
    for i in range(d + 1):
        cells[3 * (row(_COEFFICIENTS) + i) + 2] = coefficients[i]
        cells[3 * (row(_ERRORS) + i) + 2] = errors[i]
    for statistic, index in _ARRAY_STATISTICS:
        cells[3 * row(statistic) + 2] = statistics[index]
    return _values.as_matrix(cells, rows, 3)
