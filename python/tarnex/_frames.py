"""The public functions as the package exports them: pandas objects in, pandas objects out.

A call passes straight to the function unless an argument is a pandas Series or
DataFrame or a DataFrame is given as frame=; only then is tarnex._pandas, and
with it pandas, imported. pandas is never imported here: a process that has not
imported it can hold no pandas object, so one look at sys.modules settles most calls.
"""
import functools
import inspect
import sys
import textwrap

_modules = sys.modules
# (Series, DataFrame) once pandas is imported, found from sys.modules.
_types = None

# What each function gives for pandas input, appended to its docstring.
_NOTES = {
    "frequency": "a Series of the counts indexed by their intervals (-inf, b0], (b0, b1], ..., (b(m-1), inf) "
                 "when the bins are 1-D and increase, named as data",
    "diagonalize": "for a DataFrame matrix, the eigenvalues as a Series and the eigenvectors as a DataFrame "
                   "whose rows carry the matrix's index",
    "polycurvefit": "a PolyFit whose fitted values and residuals are Series with y's index and name (x's index "
                    "when y is none), with a summary DataFrame (coefficient, standard error, t value by term) "
                    "and calling any PolyFit with a Series of x gives a Series with its index and name",
    "cubicsplines": "a DataFrame with columns a, b, c, d, each row indexed by the label of its interval's first "
                    "knot",
    "calcspline": "a Series (or DataFrame) of t gives the values in the same with the same index and name",
    "smoothsg": "a Series (or DataFrame) of data gives the filtered series in the same, with the same index and "
                "name",
    "smoothweights": "a Series (or DataFrame) of data gives the filtered series in the same, with the same index "
                     "and name",
}

# The functions the package exports through pandas_aware.
FUNCTIONS = tuple(_NOTES)


def _pandas_types():
    global _types
    if _types is None:
        pandas = _modules["pandas"]
        try:
            _types = (pandas.Series, pandas.DataFrame)
        except AttributeError:  # pandas is still being imported: no object of it exists yet
            return ()
    return _types


def _labelled(value):
    """True when value is a Series or a DataFrame."""
    if "pandas" not in _modules:
        return False
    return isinstance(value, _types or _pandas_types())


def pandas_aware_call(method):
    """A PolyFit's __call__ that gives a Series (DataFrame) of x back as one, labelled as it came."""

    @functools.wraps(method)
    def call(self, x):
        if not _labelled(x):
            return method(self, x)
        from . import _pandas
        return _pandas.like(method(self, _pandas.plain(x)), x)

    return call


def pandas_aware(function):
    """function, which takes pandas objects besides and gives them back labelled (tarnex._pandas),
    with a keyword frame= whose columns the array arguments may name."""
    name = function.__name__

    @functools.wraps(function)
    def call(*args, frame=None, **kwargs):
        if frame is None:
            if "pandas" not in _modules:
                return function(*args, **kwargs)
            types = _types or _pandas_types()
            for value in args:
                if isinstance(value, types):
                    break
            else:
                for value in kwargs.values():
                    if isinstance(value, types):
                        break
                else:
                    return function(*args, **kwargs)
        from . import _pandas
        return _pandas.call(name, function, args, kwargs, frame)

    # Pickled by its name in the package, as the exported object (workers of a cluster receive it so).
    call.__module__ = __name__.partition(".")[0]
    call.__qualname__ = name
    signature = inspect.signature(function)
    call.__signature__ = signature.replace(parameters=[
        *signature.parameters.values(), inspect.Parameter("frame", inspect.Parameter.KEYWORD_ONLY, default=None)])
    note = ("With frame=DataFrame, an array argument given as a string is that column (a ValueError "
            f"names a missing one). For pandas input: {_NOTES[name]}.")
    notes = "    Notes\n    -----\n" + textwrap.fill(note, 100, initial_indent="    ", subsequent_indent="    ")
    doc = (function.__doc__ or "").rstrip()
    before, examples, after = doc.partition("\n    Examples\n    --------\n")
    # The NumPy layout puts Notes before Examples.
    call.__doc__ = (f"{before.rstrip()}\n\n{notes}\n{examples}{after}\n    " if examples else f"{doc}\n\n{notes}\n    ")
    return call
