"""pandas in, pandas out: a call with Series or DataFrames, or columns of a frame= named.

The values go to the function as NumPy arrays (a nullable column's missing values as
NaN, which the function warns about as it does for any NaN); what it returns per
input point comes back with that input's index and name. The numbers are the
function's own, bit for bit. Imported only for such a call (tarnex._frames).
"""
import functools
import inspect

import numpy as np
import pandas as pd

from . import fit as _fit

# The arguments of each function that hold arrays, which frame= columns may stand for.
_ARRAYS = {
    "frequency": ("data", "bins"),
    "diagonalize": ("matrix",),
    "polycurvefit": ("x", "y"),
    "cubicsplines": ("x", "y"),
    "calcspline": ("knots", "table", "t"),
    "smoothsg": ("data",),
    "smoothweights": ("data", "weights"),
}
# The pairs read point by point together, which must be labelled alike.
_PAIRED = {"polycurvefit": ("x", "y"), "cubicsplines": ("x", "y")}
_LABELLED = (pd.Series, pd.DataFrame)


@functools.lru_cache(maxsize=None)
def _signature(function):
    return inspect.signature(function)


def _column(frame, name):
    if name not in frame.columns:
        shown = ", ".join(repr(c) for c in list(frame.columns)[:10])
        more = ", ..." if len(frame.columns) > 10 else ""
        raise ValueError(f"frame has no column {name!r} (its columns: {shown}{more})")
    column = frame[name]
    if isinstance(column, pd.DataFrame):
        raise ValueError(f"frame has {column.shape[1]} columns named {name!r}: pick one with frame.iloc")
    return column


def plain(value):
    """The values of a Series or DataFrame as a NumPy array; nullable numbers with NaN for missing ones."""
    dtypes = [value.dtype] if isinstance(value, pd.Series) else list(value.dtypes)
    nullable = [pd.api.types.is_extension_array_dtype(d) for d in dtypes]
    if any(nullable) and all(d.kind in "iuf" for d in dtypes):
        return value.to_numpy(dtype=np.float64, na_value=np.nan)
    return value.to_numpy()


def like(result, given):
    """A result of given's shape labelled as given was: a Series or DataFrame with its index (and
    name or columns); any other result, or a given that is no pandas object, as it is."""
    if isinstance(given, pd.Series) and getattr(result, "ndim", 0) == 1 and len(result) == len(given):
        return pd.Series(result, index=given.index, name=given.name, copy=False)
    if isinstance(given, pd.DataFrame) and getattr(result, "shape", None) == given.shape:
        return pd.DataFrame(result, index=given.index, columns=given.columns, copy=False)
    return result


def call(name, function, args, kwargs, frame):
    """function(*args, **kwargs) with its pandas arguments (or frame's columns, named) as arrays, the
    result labelled after them."""
    bound = _signature(function).bind(*args, **kwargs)
    arguments = bound.arguments
    if frame is not None and not isinstance(frame, pd.DataFrame):
        raise TypeError(f"frame must be a pandas DataFrame, not {type(frame).__name__}")
    given = {}
    for parameter in _ARRAYS[name]:
        value = arguments.get(parameter)
        if frame is not None and isinstance(value, str):
            value = _column(frame, value)
        if isinstance(value, _LABELLED):
            given[parameter] = value
            arguments[parameter] = plain(value)
    pair = _PAIRED.get(name)
    if pair and all(isinstance(given.get(p), pd.Series) for p in pair):
        first, second = (given[p] for p in pair)
        if not first.index.equals(second.index):
            raise ValueError(f"{pair[0]} and {pair[1]} have different indexes, and their values are paired by "
                             f"position: align them first ({pair[0]}, {pair[1]} = {pair[0]}.align({pair[1]}, "
                             "join='inner')) or pass their .to_numpy()")
    result = function(*bound.args, **bound.kwargs)
    return _LABELLERS[name](result, given, arguments)


def _frequency(counts, given, arguments):
    data, bins = given.get("data"), arguments["bins"]
    if getattr(counts, "ndim", 0) != 1:
        return counts
    bounds = np.asarray(bins, dtype=np.float64).ravel() if np.ndim(bins) == 1 else None
    index = None
    if bounds is not None and np.isfinite(bounds).all() and (bounds[1:] > bounds[:-1]).all():
        index = pd.IntervalIndex.from_breaks(np.concatenate(([-np.inf], bounds, [np.inf])), closed="right")
    return pd.Series(counts, index=index, name=data.name if isinstance(data, pd.Series) else None, copy=False)


def _diagonalize(result, given, _arguments):
    matrix = given.get("matrix")
    if not isinstance(matrix, pd.DataFrame):
        return result
    values, vectors = result
    return pd.Series(values, name="eigenvalue", copy=False), pd.DataFrame(vectors, index=matrix.index, copy=False)


def _points(given):
    """The labels of a fit's or a spline's points: y's index and name, else x's index."""
    y, x = given.get("y"), given.get("x")
    if isinstance(y, pd.Series):
        return y.index, y.name
    if isinstance(x, pd.Series):
        return x.index, None
    return None, None


def _polycurvefit(result, given, _arguments):
    index, label = _points(given)
    n = len(result.fitted)
    if index is None:
        index = pd.RangeIndex(n)
    fields = {f: getattr(result, f) for f in _fit.PolyFit.__dataclass_fields__}
    fields["fitted"] = pd.Series(result.fitted, index=index[:n], name=label, copy=False)
    fields["residuals"] = pd.Series(result.residuals, index=index[:n], name=label, copy=False)
    return PandasFit(**fields)


def _cubicsplines(table, given, _arguments):
    index, _ = _points(given)
    rows = len(table)
    return pd.DataFrame(table, index=index[:rows] if index is not None else None, columns=["a", "b", "c", "d"],
                        copy=False)


def _calcspline(values, given, _arguments):
    return like(values, given.get("t"))


def _smoothed(result, given, _arguments):
    return like(result, given.get("data"))


_LABELLERS = {
    "frequency": _frequency,
    "diagonalize": _diagonalize,
    "polycurvefit": _polycurvefit,
    "cubicsplines": _cubicsplines,
    "calcspline": _calcspline,
    "smoothsg": _smoothed,
    "smoothweights": _smoothed,
}


class PandasFit(_fit.PolyFit):
    """A PolyFit of pandas input: fitted and residuals are Series labelled as the points were, and
    summary is a DataFrame of the terms."""

    @property
    def summary(self):
        """The terms c0 .. cD as rows: coefficient, standard error, and t value (the coefficient over
        its standard error: inf or NaN where that error is 0, as in a fit through every point)."""
        coefficients = np.asarray(self.coefficients, dtype=np.float64)
        errors = np.asarray(self.standard_errors, dtype=np.float64)
        with np.errstate(divide="ignore", invalid="ignore"):
            t = coefficients / errors
        index = pd.Index([f"c{i}" for i in range(len(coefficients))], name="term")
        return pd.DataFrame({"coefficient": coefficients, "standard error": errors, "t value": t}, index=index)
