"""polycurvefit: least-squares polynomial fits with their statistics (POLYCURVEFIT)."""
import dataclasses
import functools
from typing import Any

from . import _arrays, _checks
from ._call import call
from ._library import library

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
        errors.
    fitted, residuals : ndarray
        Per point; residuals are fitted minus observed.
    table : ndarray
        The library's max(2D + 6, n) x 3 result.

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
        return (f"PolyFit(degree={self.degree}, n={len(self.fitted)}, coefficients=[{terms}], "
                f"r_squared={self.r_squared:.6g}, {state})")


# tarnex_fit_statistic_row's statistics (TARNEX_FIT_COEFFICIENTS ... TARNEX_FIT_SINGULAR in tarnex.h).
_COEFFICIENTS, _ERRORS, _STD_ERROR, _R_SQUARED, _CORRELATION, _SINGULAR = range(6)


def _cells(values, start, stop, step):
    """A copy of values[start:stop:step], so that no field shares the table's memory."""
    cells = values[start:stop:step]
    return cells.copy() if hasattr(cells, "copy") else cells


def polycurvefit(x, y, degree):
    """Least-squares polynomial of the given degree through the points (x, y).

    Parameters
    ----------
    x : array_like
        The abscissas, a 1-D sequence (or a row or column; a larger array gives
        its first n values in storage order), n being its longer side.
    y : array_like
        At least n ordinates, the first n in storage order.
    degree : int
        1 or more, with n * (degree + 1) at most the values a record holds
        (8191).

    Returns
    -------
    PolyFit
        The coefficients, their standard errors, the statistics, the fitted
        values and residuals; call it to evaluate the polynomial.

    Raises
    ------
    TarnexError
        For a degree below 1.
    ValueError, TypeError
        For what no record can carry, or y shorter than x.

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
    """
    x_record = _arrays.to_record(x, "x")
    y_record = _arrays.to_record(y, "y")
    d = _arrays.integer(degree, "degree", -0x8000, 0x7FFF)
    n = max(x_record.rows, x_record.columns)
    if y_record.count < n:
        raise ValueError(f"y holds {y_record.count} values; x gives {n} points")
    _checks.non_finite(x_record, "x")
    _checks.non_finite(y_record, "y")
    if 1 <= d and n <= d + 1:
        _checks.warn(f"{n} points are too few for degree {d} (it needs at least {d + 2}): "
                     "every value is 0 and singular is True")
    if d >= 1:
        # The fit's design matrix, n x (degree + 1) doubles, is one work block of a record's size.
        if n * (d + 1) > _arrays.MAX_VALUES:
            raise ValueError(f"{n} points with degree {d} make a fit of {n * (d + 1)} values; "
                             f"at most {_arrays.MAX_VALUES}")
        _arrays.check_result_size(library().tarnex_fit_result_rows(n, d), 3, "POLYCURVEFIT")
    result = call("POLYCURVEFIT", (x_record.buffer, y_record.buffer, d))
    values = _arrays.as_vector(result)
    # The rows of the statistics column, as the library lays them out.
    row = functools.partial(library().tarnex_fit_statistic_row, d)

    def cell(statistic):
        return float(values[3 * row(statistic) + 2])

    first_coefficient, first_error = row(_COEFFICIENTS), row(_ERRORS)
    return PolyFit(
        coefficients=_cells(values, 3 * first_coefficient + 2, 3 * (first_coefficient + d + 1), 3),
        standard_errors=_cells(values, 3 * first_error + 2, 3 * (first_error + d + 1), 3),
        std_error=cell(_STD_ERROR),
        r_squared=cell(_R_SQUARED),
        r=cell(_CORRELATION),
        singular=cell(_SINGULAR) != 0.0,
        fitted=_cells(values, 0, 3 * n, 3),
        residuals=_cells(values, 1, 3 * n, 3),
        table=_arrays.as_matrix(result),
    )
