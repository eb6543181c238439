"""polycurvefit: least-squares polynomial fits with their statistics (POLYCURVEFIT)."""
import dataclasses
from typing import Any

from . import _arrays
from ._call import call


@dataclasses.dataclass(frozen=True, eq=False)
class PolyFit:
    """What POLYCURVEFIT returns, by name, with the raw three-column table.

    coefficients: c0 (the constant term) .. cD; standard_errors: the standard
    error of each coefficient; std_error: the standard error of estimate,
    sqrt(SSE / (n - D - 1)); r_squared: R squared; r: its square root (0 where
    R squared is not positive); singular: True when the fit was impossible
    (n <= D + 1: every other value is then 0) or the normal matrix singular
    (determinant below 1e-07); fitted, residuals: per point, residuals being
    fitted minus observed; table: the library's max(2D + 6, n) x 3 result.
    """

    coefficients: Any
    standard_errors: Any
    std_error: float
    r_squared: float
    r: float
    singular: bool
    fitted: Any
    residuals: Any
    table: Any = dataclasses.field(repr=False)


def _cells(values, start, stop, step):
    """A copy of values[start:stop:step], so that no field shares the table's memory."""
    cells = values[start:stop:step]
    return cells.copy() if hasattr(cells, "copy") else cells


def polycurvefit(x, y, degree):
    """Least-squares polynomial of the given degree through the points (x, y).

    x: the abscissas, a 1-D sequence (or a row or column; a larger array gives
    its first n values in storage order), n being its longer side; y: at least
    n ordinates, the first n in storage order; degree: 1 or more, with
    n * (degree + 1) at most the values a record holds (_arrays.MAX_VALUES).

    Returns a PolyFit. Raises TarnexError for a degree below 1.

    >>> fit = polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1)
    >>> fit.coefficients.round(12), round(fit.r_squared, 12), fit.singular
    (array([1.2, 1.2]), 0.9, False)
    >>> fit.residuals.round(12)
    array([ 0.2, -0.6,  0.6, -0.2])
    """
    x_record = _arrays.to_record(x, "x")
    y_record = _arrays.to_record(y, "y")
    d = _arrays.integer(degree, "degree", -0x8000, 0x7FFF)
    n = max(x_record.rows, x_record.columns)
    if y_record.count < n:
        raise ValueError(f"y holds {y_record.count} values; x gives {n} points")
    if d >= 1:
        # The fit's design matrix, n x (degree + 1) doubles, is one work block of a record's size.
        if n * (d + 1) > _arrays.MAX_VALUES:
            raise ValueError(f"{n} points with degree {d} make a fit of {n * (d + 1)} values; "
                             f"at most {_arrays.MAX_VALUES}")
        _arrays.check_result_size(max(2 * d + 6, n), 3, "POLYCURVEFIT")
    result = call("POLYCURVEFIT", (x_record.buffer, y_record.buffer, d))
    values = _arrays.as_vector(result)

    def cell(row):
        return float(values[3 * row + 2])

    return PolyFit(
        coefficients=_cells(values, 2, 3 * d + 3, 3),
        standard_errors=_cells(values, 3 * d + 5, 6 * d + 6, 3),
        std_error=cell(2 * d + 2),
        r_squared=cell(2 * d + 3),
        r=cell(2 * d + 4),
        singular=cell(2 * d + 5) != 0.0,
        fitted=_cells(values, 0, 3 * n, 3),
        residuals=_cells(values, 1, 3 * n, 3),
        table=_arrays.as_matrix(result),
    )
