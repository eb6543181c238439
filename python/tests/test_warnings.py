"""TarnexWarnings for inputs that give plausible but degenerate results, PolyFit as a
function and its short repr, diagonalize(accurate=True), and the docstrings' sections."""
import inspect
import math
import random
import warnings

import pytest

import tarnex

NAN, INF = float("nan"), float("inf")
KNOTS, TABLE = [0, 1, 2], [[0, 1.5, 0, -0.5], [1, 0, -1.5, 0.5]]

WARNED = [
    # label, call, the warning's text
    ("NaN in a series", lambda: tarnex.smoothsg([1, 2, NAN, 4, 5], 1, 0),
     "data[2] is nan: the results that depend on it are not finite either"),
    ("infinity in a matrix", lambda: tarnex.diagonalize([[1, INF], [INF, 1]]),
     "matrix[0, 1] is inf: the results that depend on it are not finite either"),
    ("NaN in the bins", lambda: tarnex.frequency([1, 2], [NAN]),
     "bins[0] is nan: the results that depend on it are not finite either"),
    ("NaN as t", lambda: tarnex.calcspline(KNOTS, TABLE, NAN), "t holds nan: the result there is not finite either"),
    ("t outside the knots", lambda: tarnex.calcspline(KNOTS, TABLE, [0.5, 3, -1]),
     "2 values of t lie outside the knots 0.0 to 2.0 (the first: 3.0): evaluated on the last interval's cubic"),
    ("a series shorter than the window", lambda: tarnex.smoothsg([1, 2, 3, 4, 5, 6], 2, 0),
     "the series has 6 values, fewer than the 7 points of the window: the result is all zeros"),
    ("a series shorter than the weights", lambda: tarnex.smoothweights([1, 2], [1, 2, 1], 4),
     "the series has 2 values, fewer than the 3 weights: the result is all zeros"),
    ("an even number of weights", lambda: tarnex.smoothweights([1, 2, 3, 4], [1, 1], 2),
     "2 weights, an even number: the result is all zeros"),
    ("too few points", lambda: tarnex.polycurvefit([1, 2, 3], [1, 4, 9], 2),
     "3 points are too few for degree 2 (it needs at least 4): every value is 0 and singular is True"),
    ("too few points for the accurate fit", lambda: tarnex.polycurvefit([1, 2, 3], [1, 4, 9], 2, accurate=True),
     "3 points are too few for degree 2 (it needs at least 4): every value is 0 and singular is True"),
    ("knots that do not increase", lambda: tarnex.cubicsplines([0, 2, 1], [0, 1, 0]),
     "the knots do not increase (x[2] = 1.0 follows 2.0): the table is not a spline through the points"),
    ("an empty series, counted as read", lambda: tarnex.smoothsg([], 1, 0),
     "the series has 0 values, fewer than the 5 points of the window: the result is all zeros"),
    ("one value", lambda: tarnex.smoothsg([1], 1, 0),
     "the series has 1 value, fewer than the 5 points of the window: the result is all zeros"),
    ("one point", lambda: tarnex.polycurvefit([1], [1], 1),
     "1 point is too few for degree 1 (it needs at least 3): every value is 0 and singular is True"),
    ("a block of bounds", lambda: tarnex.frequency([1, 2], [[1, 3], [2, 4]]),
     "bins: the 4 bounds of 2 rows and 2 columns are read as one list, row after row; they then fall at [1, 0] "
     "(2.0 after 3.0): give the bounds as one column or one row"),
]


def not_symmetric(row, column, upper, lower):
    return (f"matrix: not symmetric: row {row}, column {column} holds {upper!r} but row {column}, column {row} "
            f"holds {lower!r}; the upper triangle is used")


UNIT = 2.0 ** -52
# label, matrix, the warning or None. The same cases for Python's loop (n <= 8) and NumPy's rows.
ASYMMETRIC = [
    ("symmetric", [[2.0, -1.0], [-1.0, 3.0]], None),
    ("the largest asymmetry named", [[1.0, 2.0, 3.0], [2.5, 1.0, 4.0], [3.0, 10.0, 1.0]], not_symmetric(2, 3, 4.0, 10.0)),
    ("equal asymmetries: the first row after row", [[1.0, 2.0, 5.0], [3.0, 1.0, 0.0], [6.0, 1.0, 1.0]],
     not_symmetric(1, 2, 2.0, 3.0)),
    ("four units of rounding apart: symmetric", [[1.0, 1.0 + 4 * UNIT], [1.0, 2.0]], None),
    ("five units apart", [[1.0, 1.0 + 5 * UNIT], [1.0, 2.0]], not_symmetric(1, 2, 1.0 + 5 * UNIT, 1.0)),
    ("a NaN against a number is the largest", [[1.0, 9.0, NAN], [1.0, 1.0, 0.0], [0.0, 0.0, 1.0]],
     not_symmetric(1, 3, NAN, 0.0)),
    ("a NaN pair is no asymmetry", [[1.0, NAN], [NAN, 1.0]], None),
    ("an infinity against a number", [[1.0, INF], [1e308, 1.0]], not_symmetric(1, 2, INF, 1e308)),
    ("infinities alike", [[1.0, INF], [INF, 1.0]], None),
]


@pytest.mark.parametrize("padded", [False, True], ids=["small", "padded to 12"])
@pytest.mark.parametrize("label, matrix, text", ASYMMETRIC, ids=[a[0] for a in ASYMMETRIC])
def test_a_matrix_that_is_not_symmetric_is_said_and_its_upper_triangle_used(label, matrix, text, padded):
    n = len(matrix)
    if padded:  # the same pairs in a larger matrix, an identity beside them
        size = 12
        matrix = [[matrix[i][j] if i < n and j < n else float(i == j) for j in range(size)] for i in range(size)]
        n = size
    upper = [[matrix[min(i, j)][max(i, j)] for j in range(n)] for i in range(n)]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        values, vectors = tarnex.diagonalize(matrix)
    told = [str(w.message) for w in caught if "not symmetric" in str(w.message)]
    assert told == ([text] if text else [])
    assert all(w.filename == __file__ for w in caught)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        same_values, same_vectors = tarnex.diagonalize(upper)
    assert list(map(repr, map(float, values))) == list(map(repr, map(float, same_values)))


@pytest.mark.parametrize("label, function, text", WARNED, ids=[w[0] for w in WARNED])
def test_degenerate_inputs_warn_once_at_the_callers_line(label, function, text):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        function()
    assert [str(w.message) for w in caught] == [text]
    assert caught[0].category is tarnex.TarnexWarning
    assert caught[0].filename == __file__


@pytest.mark.parametrize("size", [10, 100])  # Python's loop up to 32 values of t, NumPy's masks above
@pytest.mark.parametrize("changed, texts", [
    ({}, []),
    ({3: 2.0, 4: 0.0}, []),  # on the knots at both ends
    ({3: 2.5}, ["t outside the knots 0.0 to 2.0 (the first: 2.5): evaluated on the last interval's cubic"]),
    ({3: -1e-300, 5: 3.0}, ["2 values of t lie outside the knots 0.0 to 2.0 (the first: -1e-300): evaluated on the "
                            "last interval's cubic"]),
    ({5: NAN}, ["t holds nan: the result there is not finite either"]),
    ({2: INF, 6: -INF}, ["t holds inf: the result there is not finite either"]),
    ({2: 1e308, 6: 1e308}, ["2 values of t lie outside the knots 0.0 to 2.0 (the first: 1e+308): evaluated on the "
                            "last interval's cubic"]),  # a sum that overflows though every t is finite
])
def test_t_of_an_array_warns_as_a_list_of_it(size, changed, texts):
    np = pytest.importorskip("numpy")
    t = np.linspace(0.1, 1.9, size)
    for place, value in changed.items():
        t[place] = value
    for given in (t, t.tolist()):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            tarnex.calcspline(KNOTS, TABLE, given)
        assert [str(w.message) for w in caught] == texts, type(given)


@pytest.mark.filterwarnings("error::tarnex.TarnexWarning")
def test_sound_inputs_warn_nothing():
    tarnex.smoothsg([1, 2, 3, 4, 5], 1, 0)
    tarnex.smoothweights([1, 2, 3], [1, 2, 1], 4)
    tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1)
    tarnex.calcspline(KNOTS, TABLE, [0, 1, 2])
    tarnex.cubicsplines(KNOTS, [0, 1, 0])
    tarnex.frequency([1, 2, 3], [2])
    tarnex.diagonalize([[2, 1], [1, 2]], accurate=True)
    tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1, accurate=True)
    # A flagged fit says so in singular, as the defined fit's does, not in a warning.
    assert tarnex.polycurvefit([-1, 1, -1, 1, 1], [1, 2, 3, 4, 5], 2, accurate=True).singular


def test_a_fit_evaluates_its_polynomial_and_says_itself_briefly(kind):
    fit = tarnex.polycurvefit(kind.array([0, 1, 2, 3, 4]), kind.array([1, 2, 5, 10, 17]), 2)
    c = [float(v) for v in fit.coefficients]
    assert fit(3) == (c[2] * 3 + c[1]) * 3 + c[0]
    assert fit(3) == pytest.approx(10, rel=1e-13)
    grid = fit(kind.array([[0, 1], [2, 5]]))
    assert [float(v) for row in grid for v in row] == pytest.approx([1, 2, 5, 26], rel=1e-13, abs=1e-13)
    assert [float(v) for v in fit([0, 1, 2, 3, 4])] == pytest.approx([float(v) for v in fit.fitted], rel=1e-14)
    assert repr(fit).startswith("PolyFit(degree=2, n=5, coefficients=[1, ")
    assert repr(fit).endswith(", r_squared=1, sound)")
    assert len(repr(fit)) < 100
    with pytest.warns(tarnex.TarnexWarning):
        short = tarnex.polycurvefit([1, 2], [1, 2], 1)
    assert repr(short) == "PolyFit(degree=1, n=2, coefficients=[0, 0], r_squared=0, impossible)"


def _correlation(n, seed):
    rng = random.Random(seed)
    columns = [[rng.gauss(0, 1) for _ in range(40)] for _ in range(n)]
    def corr(a, b):
        ma, mb = sum(a) / len(a), sum(b) / len(b)
        sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
        return sab / math.sqrt(sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b))
    return [[1.0 if i == j else corr(columns[i], columns[j]) for j in range(n)] for i in range(n)]


@pytest.mark.parametrize("n", [2, 6, 15])
def test_accurate_reaches_the_last_bits_where_the_default_loses_nine_digits(n):
    matrix = _correlation(n, n)
    def residual(values, vectors):
        largest = max(abs(float(v)) for v in values)
        worst = 0.0
        for k in range(n):
            for i in range(n):
                av = math.fsum(matrix[i][j] * float(vectors[j][k]) for j in range(n))
                worst = max(worst, abs(av - float(values[k]) * float(vectors[i][k])) / largest)
        return worst
    accurate = residual(*tarnex.diagonalize(matrix, accurate=True))
    default = residual(*tarnex.diagonalize(matrix))
    assert accurate < 4 * n * 2.0 ** -52
    assert default > 1e-10


def test_accurate_must_be_a_bool():
    with pytest.raises(TypeError):
        tarnex.diagonalize([[1]], accurate="yes")


@pytest.mark.parametrize("name", ["frequency", "diagonalize", "polycurvefit", "cubicsplines", "calcspline",
                                  "smoothsg", "smoothweights"])
def test_docstrings_have_the_numpy_sections(name):
    doc = inspect.getdoc(getattr(tarnex, name))
    for section in ("Parameters\n----------", "Returns\n-------", "Raises\n------", "Warns\n-----",
                    "Examples\n--------"):
        assert section in doc, section
