"""Every function in a real Calc against the library's own results, bit for bit, and again after recalculation."""
import csv
import random

import pytest
import tarnex

from conftest import REPOSITORY_DIR, bits, column_name, rows, values

EXAMPLES = REPOSITORY_DIR / "examples"
_random = random.Random(14)


def example(name, header=False):
    with open(EXAMPLES / name, newline="") as f:
        return [[float(v) for v in row] for row in list(csv.reader(f))[1 if header else 0:] if row]


def noise(count, low=-10.0, high=10.0):
    return [_random.uniform(low, high) for _ in range(count)]


def grid(rows_, columns, low=-10.0, high=10.0):
    return [noise(columns, low, high) for _ in range(rows_)]


def symmetric(n):
    m = grid(n, n)
    return [[m[min(i, j)][max(i, j)] for j in range(n)] for i in range(n)]


def column(values_):
    return [[v] for v in values_]


def numbers(matrix):
    return [v for row in matrix for v in row if isinstance(v, float)]


def table(values_, vectors):
    return rows(vectors) + [list(map(float, values_))]


NOISY = example("smooth/noisy.csv")
WEIGHTS = example("smooth/weights.csv")
SPLINE_X, SPLINE_Y = example("spline/x.csv"), example("spline/y.csv")
SPLINE_TABLE = rows(tarnex.cubicsplines(SPLINE_X, SPLINE_Y))
MIXED_DATA = [[v if (r * 3 + c) % 7 else None for c, v in enumerate(row)] for r, row in enumerate(grid(6, 3))]
MIXED_DATA[4][1] = "n/a"
SORTED_BINS = sorted(noise(6))
BINS_3X2 = [SORTED_BINS[2 * i:2 * i + 2] for i in range(3)]  # ascending row after row
BINS_ROW = [sorted(noise(5))]
LOPSIDED = symmetric(5)
LOPSIDED[3][1] = 1e6  # below the diagonal: not read
FIT_X, FIT_Y = noise(8, 0, 4), noise(8)
SERIES_ROW = noise(30)
LONG_DATA = column(noise(20000))  # more cells than a record holds

# (case, function, arguments: ranges as rows of cells or numbers written into the formula, expected rows).
CASES = [
    ("frequency example", "FREQUENCY", [example("frequency/data.csv"), example("frequency/bins.csv")],
     rows(tarnex.frequency(numbers(example("frequency/data.csv")), example("frequency/bins.csv")))),
    # Bins of any shape are one list of bounds, row after row, and the counts one column.
    ("frequency 2-D bins, blanks and text skipped", "FREQUENCY", [MIXED_DATA, BINS_3X2],
     rows(tarnex.frequency(numbers(MIXED_DATA), SORTED_BINS))),
    ("frequency bins in a row", "FREQUENCY", [example("frequency/data.csv"), BINS_ROW],
     rows(tarnex.frequency(numbers(example("frequency/data.csv")), BINS_ROW[0]))),
    ("frequency one bound", "FREQUENCY", [MIXED_DATA, [[0.5]]], rows(tarnex.frequency(numbers(MIXED_DATA), [0.5]))),
    ("frequency over a range longer than a record", "FREQUENCY", [LONG_DATA, column(sorted(noise(6)))], None),
    ("diagonalize example", "DIAGONALIZE", [example("diagonalize/matrix.csv")],
     table(*tarnex.diagonalize(example("diagonalize/matrix.csv")))),
    ("diagonalize 12 x 12", "DIAGONALIZE", [symmetric(12)], None),
    ("diagonalize reads the upper triangle", "DIAGONALIZE", [LOPSIDED], table(*tarnex.diagonalize(LOPSIDED))),
    ("diagonalize 1 x 1", "DIAGONALIZE", [[[-2.5]]], [[1.0], [-2.5]]),
    ("diagonalize 90 x 90, the largest", "DIAGONALIZE", [symmetric(90)], None),
    ("polycurvefit example", "POLYCURVEFIT",
     [example("polycurvefit/time.csv", True), example("polycurvefit/height.csv", True), 2],
     rows(tarnex.polycurvefit(example("polycurvefit/time.csv", True), example("polycurvefit/height.csv", True),
                              2).table)),
    ("polycurvefit x in a row, degree 3", "POLYCURVEFIT", [[FIT_X], column(FIT_Y), 3],
     rows(tarnex.polycurvefit([FIT_X], FIT_Y, 3).table)),
    ("polycurvefit too few points", "POLYCURVEFIT", [column([1.0, 2.0]), column([3.0, 5.0]), 2],
     rows(tarnex.polycurvefit([1.0, 2.0], [3.0, 5.0], 2).table)),
    ("cubicsplines example", "CUBICSPLINES", [SPLINE_X, SPLINE_Y], SPLINE_TABLE),
    ("cubicsplines two points", "CUBICSPLINES", [column([0.5, 2.0]), column([1.0, -3.0])],
     rows(tarnex.cubicsplines([0.5, 2.0], [1.0, -3.0]))),
    *[(f"calcspline at {t}", "CALCSPLINE", [SPLINE_X, SPLINE_TABLE, t],
       [[tarnex.calcspline(SPLINE_X, SPLINE_TABLE, t)]]) for t in (4.25, 16.0, -1.5, 3.0, 2.0 / 3.0)],
    ("smoothsg 7 points", "SMOOTHSG", [NOISY, 2, 0], rows(tarnex.smoothsg(NOISY, 2, 0))),
    ("smoothsg curvature, 13 points, a row", "SMOOTHSG", [[SERIES_ROW], 5, 2],
     rows(tarnex.smoothsg([SERIES_ROW], 5, 2))),
    ("smoothsg slope, 5 points", "SMOOTHSG", [NOISY, 1, 1], rows(tarnex.smoothsg(NOISY, 1, 1))),
    ("smoothsg shorter than the window", "SMOOTHSG", [column([1.0, 2.0, 3.0, 4.0]), 1, 0], [[0.0]] * 4),
    ("smoothweights example", "SMOOTHWEIGHTS", [NOISY, WEIGHTS, 9],
     rows(tarnex.smoothweights(NOISY, WEIGHTS, 9.0))),
    ("smoothweights a row, divisor 0.3", "SMOOTHWEIGHTS", [[SERIES_ROW], column([0.1, -0.2, 1.7]), 0.3],
     rows(tarnex.smoothweights([SERIES_ROW], [0.1, -0.2, 1.7], 0.3))),
    ("smoothweights even count", "SMOOTHWEIGHTS", [NOISY[:6], column([1.0, 1.0]), 2], [[0.0]] * 6),
]


def expected_of(case):
    """The case's expected rows; the large ones are asked of the module only when the case runs."""
    name, function, arguments, expected = case
    if expected is None and function == "DIAGONALIZE":
        expected = table(*tarnex.diagonalize(arguments[0]))
    elif expected is None:
        expected = rows(tarnex.frequency(numbers(arguments[0]), arguments[1]))
    return expected


def formula(sheet, function, arguments):
    # Numbers go into cells too: a number typed into a formula is read by Calc's own conversion.
    texts = [sheet.put(a if isinstance(a, list) else [[float(a)]]) for a in arguments]
    return f"=TX.{function}({';'.join(texts)})"


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_the_library_s_bits_and_the_same_after_recalculation(sheet, case):
    expected = expected_of(case)
    cells = sheet.array(formula(sheet, case[1], case[2]), len(expected), len(expected[0]))
    first = values(cells)
    assert bits(first) == bits(expected)
    sheet.document.calculateAll()
    sheet.document.calculateAll()
    assert bits(values(cells)) == bits(first)


def test_a_spline_from_a_nested_table(sheet):
    knots, ordinates = sheet.put(SPLINE_X), sheet.put(SPLINE_Y)
    ts = [0.125, 7.75, 11.0, 20.0, 1.0 / 3.0]
    sheet.put(column(ts))
    at = sheet.next_column - 2
    cells = sheet.put([[f"=TX.CALCSPLINE({knots};TX.CUBICSPLINES({knots};{ordinates});{column_name(at)}{i + 1})"]
                       for i in range(len(ts))])
    got = values(sheet.sheet.getCellRangeByName(cells))
    assert bits(got) == bits([[tarnex.calcspline(SPLINE_X, SPLINE_TABLE, t)] for t in ts])


def test_more_formula_cells_than_task_slots(sheet):
    # 120 single-cell splines and 40 array formulas: each call gives its task back.
    knots, spline = sheet.put(SPLINE_X), sheet.put(SPLINE_TABLE)
    ts = noise(120, -1, 17)
    sheet.put(column(ts))
    at = sheet.next_column - 2
    splines = sheet.put([[f"=TX.CALCSPLINE({knots};{spline};{column_name(at)}{i + 1})"] for i in range(len(ts))])
    data = sheet.put(NOISY[:20])
    arrays = [sheet.array(f"=TX.SMOOTHSG({data};{1 + k % 5};{k % 3})", 20, 1) for k in range(40)]
    expected_splines = [[tarnex.calcspline(SPLINE_X, SPLINE_TABLE, t)] for t in ts]
    expected_arrays = [rows(tarnex.smoothsg(NOISY[:20], 1 + k % 5, k % 3)) for k in range(40)]
    for _ in range(2):
        sheet.document.calculateAll()
        assert bits(values(sheet.sheet.getCellRangeByName(splines))) == bits(expected_splines)
        assert [bits(values(a)) for a in arrays] == [bits(e) for e in expected_arrays]


# The optional last argument of TX.POLYCURVEFIT and TX.DIAGONALIZE chooses the method. The data are ones on
# which the two methods differ: equal diagonal elements (a 45-degree rotation) and a degree-5 fit of 21 points.
EQUAL_DIAGONAL = [[2.0, 1.0, 0.5], [1.0, 2.0, 0.25], [0.5, 0.25, 2.0]]
QUINTIC_X = [float(t) for t in range(21)]
QUINTIC_Y = [sum(t ** k for k in range(6)) for t in QUINTIC_X]
METHODS = {
    "POLYCURVEFIT": ([column(QUINTIC_X), column(QUINTIC_Y), 5],
                     lambda accurate: rows(tarnex.polycurvefit(QUINTIC_X, QUINTIC_Y, 5, accurate=accurate).table)),
    "DIAGONALIZE": ([EQUAL_DIAGONAL], lambda accurate: table(*tarnex.diagonalize(EQUAL_DIAGONAL, accurate=accurate))),
}
# (case, the argument: formula text as typed, a cell's contents, or None to leave it out; the method it chooses).
CHOICES = [
    ("left out", None, False),
    ("FALSE", "FALSE", False),
    ("TRUE", "TRUE", True),
    ("1 typed", "1", True),
    ("0 in a cell", [[0.0]], False),
    ("1 in a cell", [[1.0]], True),
    ("TRUE() in a cell", [["=TRUE()"]], True),
    ("a blank cell, 0", [[None]], False),
    ("an inline array of one", "{1}", True),
]


@pytest.mark.parametrize("function", METHODS)
@pytest.mark.parametrize("choice", CHOICES, ids=[c[0] for c in CHOICES])
def test_the_last_argument_chooses_the_accurate_method(sheet, function, choice):
    arguments, expected_of_method = METHODS[function]
    _, argument, accurate = choice
    expected, other = expected_of_method(accurate), expected_of_method(not accurate)
    assert bits(expected) != bits(other), "the data do not tell the methods apart"
    text = formula(sheet, function, arguments)
    if argument is not None:
        text = f"{text[:-1]};{argument if isinstance(argument, str) else sheet.put(argument)})"
    cells = sheet.array(text, len(expected), len(expected[0]))
    assert bits(values(cells)) == bits(expected)
    sheet.document.calculateAll()
    assert bits(values(cells)) == bits(expected)
