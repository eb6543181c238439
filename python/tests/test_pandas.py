"""pandas in, pandas out: labels kept, columns by name, the same bits as NumPy arrays give."""
import inspect
import os
import pickle
import subprocess
import sys
import warnings

import pytest

import tarnex

from conftest import MODULE_ENVIRONMENT, REPOSITORY_DIR, bits

try:
    import numpy as np
    import pandas as pd
except ImportError:
    pd = None
needs_pandas = pytest.mark.skipif(pd is None, reason="pandas is not installed (Debian: python3-pandas)")

DAYS = ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So", "Mo2", "Di2"]
NOISY = [1.0, 4.5, 8.0, 16.5, 24.0, 36.5, 48.0, 64.5, 80.0]
KNOTS, HEIGHTS = [0.0, 1.0, 2.5, 4.0], [1.0, 3.0, 2.0, 5.0]


def as_bits(values):
    return bits(np.asarray(values, dtype=np.float64).tolist())


def series(values=NOISY, name="Pegel"):
    return pd.Series(values, index=pd.Index(DAYS[:len(values)], name="Tag"), name=name)


def spline_table():
    return tarnex.cubicsplines(KNOTS, HEIGHTS)


# (label, the call on a Series, the same call on plain arrays); each result per point of that Series.
PER_POINT = [
    ("smoothsg", lambda s: tarnex.smoothsg(s, 1, 0), lambda a: tarnex.smoothsg(a, 1, 0)),
    ("smoothsg slope", lambda s: tarnex.smoothsg(s, 2, 1), lambda a: tarnex.smoothsg(a, 2, 1)),
    ("smoothweights", lambda s: tarnex.smoothweights(s, [1, 2, 1], 4), lambda a: tarnex.smoothweights(a, [1, 2, 1], 4)),
    ("calcspline at t", lambda s: tarnex.calcspline(KNOTS, spline_table(), s / 20),
     lambda a: tarnex.calcspline(KNOTS, spline_table(), a / 20)),
    ("fitted", lambda s: tarnex.polycurvefit(range(len(s)), s, 2).fitted,
     lambda a: tarnex.polycurvefit(range(len(a)), a, 2).fitted),
    ("residuals", lambda s: tarnex.polycurvefit(range(len(s)), s, 2).residuals,
     lambda a: tarnex.polycurvefit(range(len(a)), a, 2).residuals),
    ("the fit at a Series of x", lambda s: tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1)(s),
     lambda a: tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1)(a)),
]


@needs_pandas
@pytest.mark.parametrize("label, on_series, on_array", PER_POINT, ids=[c[0] for c in PER_POINT])
def test_a_series_keeps_its_index_and_name_with_the_bits_of_an_array(label, on_series, on_array):
    given = series()
    result = on_series(given)
    assert isinstance(result, pd.Series)
    assert result.index.equals(given.index) and result.index.name == "Tag"
    assert result.name == "Pegel"
    assert as_bits(result) == as_bits(on_array(given.to_numpy()))


@needs_pandas
@pytest.mark.parametrize("label, call", [
    ("smoothsg", lambda f: tarnex.smoothsg(f, 1, 0)),
    ("calcspline at t", lambda f: tarnex.calcspline(KNOTS, spline_table(), f / 20)),
])
def test_a_dataframe_comes_back_with_its_index_and_columns(label, call):
    given = pd.DataFrame({"Pegel": NOISY}, index=pd.Index(DAYS, name="Tag"))
    result = call(given)
    assert isinstance(result, pd.DataFrame)
    assert result.index.equals(given.index) and list(result.columns) == ["Pegel"]
    assert as_bits(result) == as_bits(call(given.to_numpy()))


@needs_pandas
def test_columns_named_from_a_frame_are_the_arrays_a_file_name_picks():
    frame = pd.DataFrame({"Zeit": [0.0, 1.0, 2.0, 3.0, 4.0], "Höhe": [1.0, 3.1, 2.9, 5.2, 6.8]},
                         index=pd.Index([10, 20, 30, 40, 50], name="Probe"))
    fit = tarnex.polycurvefit("Zeit", "Höhe", 2, frame=frame)
    plain = tarnex.polycurvefit(frame["Zeit"].to_numpy(), frame["Höhe"].to_numpy(), 2)
    assert as_bits(fit.coefficients) == as_bits(plain.coefficients)
    assert as_bits(fit.fitted) == as_bits(plain.fitted)
    assert fit.fitted.index.equals(frame.index) and fit.fitted.name == "Höhe"
    assert (fit.r_squared, fit.std_error, fit.singular) == (plain.r_squared, plain.std_error, plain.singular)
    smoothed = tarnex.smoothsg(data="Höhe", window=1, order=0, frame=frame)
    assert smoothed.name == "Höhe" and as_bits(smoothed) == as_bits(tarnex.smoothsg(frame["Höhe"].to_numpy(), 1, 0))


@needs_pandas
def test_accurate_passes_through_the_pandas_path():
    # x far from 0: the two fits part, so the keyword is seen to arrive.
    frame = pd.DataFrame({"x": [1e4 + 0.25 * i for i in range(12)], "y": [(i * 7) % 5 + 0.1 * i for i in range(12)]},
                         index=pd.RangeIndex(100, 112, name="Probe"))
    for accurate in (False, True):
        given = [tarnex.polycurvefit(frame["x"], frame["y"], 3, accurate=accurate),
                 tarnex.polycurvefit("x", "y", 3, frame=frame, accurate=accurate),
                 tarnex.polycurvefit("x", "y", frame=frame, degree=3, accurate=accurate)]
        plain = tarnex.polycurvefit(frame["x"].to_numpy(), frame["y"].to_numpy(), 3, accurate=accurate)
        for fit in given:
            assert fit.accurate is accurate and fit.fitted.index.equals(frame.index)
            assert as_bits(fit.coefficients) == as_bits(plain.coefficients)
            assert as_bits(fit.residuals) == as_bits(plain.residuals)
            assert as_bits(fit.table) == as_bits(plain.table)
            assert as_bits(fit.summary["standard error"]) == as_bits(plain.standard_errors)
    assert as_bits(given[0].coefficients) != as_bits(tarnex.polycurvefit(frame["x"], frame["y"], 3).coefficients)


@needs_pandas
@pytest.mark.parametrize("call, error, text", [
    (lambda f: tarnex.smoothsg("Tiefe", 1, 0, frame=f), ValueError, "frame has no column 'Tiefe' (its columns: 'a', 'a', 'b')"),
    (lambda f: tarnex.smoothsg("a", 1, 0, frame=f), ValueError, "frame has 2 columns named 'a'"),
    (lambda f: tarnex.smoothsg("b", 1, 0, frame={"b": [1.0]}), TypeError, "frame must be a pandas DataFrame, not dict"),
    (lambda f: tarnex.smoothsg("b", 1, 0), TypeError, "data must hold numbers"),  # a name without a frame is no array
    (lambda f: tarnex.smoothsg(pd.Series(["1", "2"]), 1, 0), TypeError, "data must hold numbers, not str"),
    (lambda f: tarnex.smoothsg(pd.Series([True, False]), 1, 0), TypeError, "data must hold numbers"),
    (lambda f: tarnex.polycurvefit(pd.Series([0.0, 1, 2]), pd.Series([1.0, 2, 3], index=[2, 1, 0]), 1), ValueError,
     "x and y have different indexes"),
])
def test_what_is_no_column_or_no_pairing_is_refused(call, error, text):
    frame = pd.DataFrame([[1.0, 2.0, 3.0]] * 6, columns=["a", "a", "b"])
    with pytest.raises(error) as caught:
        call(frame)
    assert text in str(caught.value)


@needs_pandas
def test_the_summary_holds_each_term_beside_the_fits_statistics():
    x = pd.Series([0.0, 1.0, 2.0, 3.0, 4.0, 5.0], name="t")
    y = pd.Series([1.0, 2.9, 5.2, 6.8, 9.1, 11.0], name="h")
    fit = tarnex.polycurvefit(x, y, 2)
    summary = fit.summary
    assert list(summary.index) == ["c0", "c1", "c2"] and summary.index.name == "term"
    assert list(summary.columns) == ["coefficient", "standard error", "t value"]
    assert as_bits(summary["coefficient"]) == as_bits(fit.coefficients)
    assert as_bits(summary["standard error"]) == as_bits(fit.standard_errors)
    assert as_bits(summary["t value"]) == as_bits([c / e for c, e in zip(fit.coefficients, fit.standard_errors)])
    assert isinstance(fit, tarnex.PolyFit) and 0 < fit.r_squared <= 1 and not fit.singular
    through_every_point = tarnex.polycurvefit(pd.Series([0.0, 1.0, 2.0]), pd.Series([1.0, 2.0, 5.0]), 1)
    assert through_every_point.summary.shape == (2, 3)
    assert pickle.loads(pickle.dumps(fit)).summary.equals(summary)


@needs_pandas
def test_frequency_and_diagonalize_label_what_they_count_and_rotate():
    counts = tarnex.frequency(pd.Series([1, 2, 2, 3, 5], name="Noten"), [2, 4])
    assert counts.name == "Noten" and counts.tolist() == [3.0, 1.0, 1.0]
    assert [str(i) for i in counts.index] == ["(-inf, 2.0]", "(2.0, 4.0]", "(4.0, inf]"]
    unordered = tarnex.frequency(pd.Series([1, 2, 2, 3, 5]), [4, 2])
    assert isinstance(unordered, pd.Series) and list(unordered.index) == [0, 1, 2]
    names = ["u", "v", "w"]
    matrix = pd.DataFrame([[4.0, 1.0, 0.5], [1.0, 3.0, 0.25], [0.5, 0.25, 2.0]], index=names, columns=names)
    values, vectors = tarnex.diagonalize(matrix)
    plain_values, plain_vectors = tarnex.diagonalize(matrix.to_numpy())
    assert list(vectors.index) == names and as_bits(vectors) == as_bits(plain_vectors)
    assert as_bits(values) == as_bits(plain_values)
    table = tarnex.cubicsplines(pd.Series(KNOTS, index=list("pqrs")), HEIGHTS)
    assert list(table.columns) == ["a", "b", "c", "d"] and list(table.index) == ["p", "q", "r"]
    assert as_bits(table) == as_bits(spline_table())
    assert as_bits(tarnex.calcspline(KNOTS, table, [0.5, 3.0])) == as_bits(tarnex.calcspline(KNOTS, spline_table(),
                                                                                             [0.5, 3.0]))


@needs_pandas
@pytest.mark.parametrize("missing", [float("nan"), None], ids=["NaN", "NA"])
def test_a_missing_value_warns_at_the_callers_line_as_in_a_list(missing):
    values = [1.0, 2.0, missing, 4.0, 5.0, 6.0, 7.0]
    given = pd.Series(values, dtype="float64" if missing is not None else "Float64")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = tarnex.smoothsg(given, 1, 0)
    with warnings.catch_warnings(record=True) as listed:
        warnings.simplefilter("always")
        tarnex.smoothsg([1.0, 2.0, float("nan"), 4.0, 5.0, 6.0, 7.0], 1, 0)
    assert [str(w.message) for w in caught] == [str(w.message) for w in listed]
    assert [str(w.message) for w in caught] == ["data[2] is nan: the results that depend on it are not finite either"]
    assert caught[0].filename == __file__
    assert isinstance(result, pd.Series) and result.isna().all()


def test_without_pandas_objects_nothing_imports_pandas():
    code = ("import sys, tarnex\n"
            "r = tarnex.smoothsg([0, 1, 4, 9, 16, 25, 36], 1, 2)\n"
            "print(sorted(m for m in ('pandas', 'tarnex._pandas') if sys.modules.get(m)), list(r))")
    blocked = "import sys; sys.modules['pandas'] = None\n" + code
    for source in (code, blocked):
        run = subprocess.run([sys.executable, "-c", source], env=dict(os.environ, **MODULE_ENVIRONMENT),
                             capture_output=True, text=True, check=False)
        assert (run.returncode, run.stderr) == (0, "")
        assert run.stdout.startswith("[] [2.0, 2.0")


def test_the_exported_functions_keep_their_names_signatures_and_pickle_as_themselves():
    for name in ("frequency", "diagonalize", "polycurvefit", "cubicsplines", "calcspline", "smoothsg", "smoothweights"):
        function = getattr(tarnex, name)
        assert pickle.loads(pickle.dumps(function)) is function
        assert list(inspect.signature(function).parameters)[-1] == "frame"
        assert "frame=DataFrame" in function.__doc__


@needs_pandas
def test_the_pandas_examples_of_the_documentation_hold():
    import doctest
    text = (REPOSITORY_DIR / "docs" / "python.md").read_text()
    section = text[text.index("## pandas"):]
    block = section[section.index("```python\n") + len("```python\n"):]
    block = block[:block.index("```")]
    test = doctest.DocTestParser().get_doctest(block, {"tarnex": tarnex, "pandas": pd}, "docs/python.md", None, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.summarize(verbose=False) == (0, len(test.examples)) and test.examples
