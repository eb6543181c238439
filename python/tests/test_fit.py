"""polycurvefit: the fit by name and as the raw table, its shapes, and what is refused."""
import csv
import json
import math

import pytest

import tarnex
from tarnex import _library

from conftest import REPOSITORY_DIR, bits, plain

FITS = [
    # label, x, y, degree, the fit's fields (approximately)
    ("a line through four points", [0, 1, 2, 3], [1, 3, 3, 5], 1,
     dict(coefficients=[1.2, 1.2], standard_errors=[math.sqrt(0.28), math.sqrt(0.08)], std_error=math.sqrt(0.4),
          r_squared=0.9, r=math.sqrt(0.9), singular=False, fitted=[1.2, 2.4, 3.6, 4.8],
          residuals=[0.2, -0.6, 0.6, -0.2])),
    ("a parabola through squares", [1, 2, 3, 4, 5], [1, 4, 9, 16, 25], 2,
     dict(coefficients=[0, 0, 1], standard_errors=[0, 0, 0], std_error=0, r_squared=1, r=1, singular=False,
          fitted=[1, 4, 9, 16, 25], residuals=[0, 0, 0, 0, 0])),
    ("a tiny determinant is flagged, the fit still given", [0, 5e-5, 1e-4, 1.5e-4], [1, 3, 3, 5], 1,
     dict(coefficients=[1.2, 1.2 / 5e-5], r_squared=0.9, singular=True)),
    ("too few points: flagged, all else zero", [1, 2, 3], [1, 3, 3], 2,
     dict(coefficients=[0, 0, 0], standard_errors=[0, 0, 0], std_error=0, r_squared=0, r=0, singular=True,
          fitted=[0, 0, 0], residuals=[0, 0, 0])),
]


@pytest.mark.parametrize("label, x, y, degree, expected", FITS, ids=[f[0] for f in FITS])
def test_fits(kind, label, x, y, degree, expected):
    fit = tarnex.polycurvefit(kind.array(x), kind.array(y), degree)
    assert isinstance(fit.singular, bool)
    for field, value in expected.items():
        got = getattr(fit, field)
        if isinstance(value, list):
            got = kind.check(got)
        assert got == pytest.approx(value, rel=1e-9, abs=1e-9), field


def test_fields_are_the_cells_of_the_table(kind):
    # Twelve points, degree 1: 12 rows; column 2 holds 2 coefficients, 2 errors and 4 statistics.
    x = [float(i) for i in range(12)]
    y = [v * v / 7 - v for v in x]
    fit = tarnex.polycurvefit(kind.array([x]), kind.array(y), 1)
    table = kind.check(fit.table)
    assert len(table) == 12 and all(len(row) == 3 for row in table)
    assert bits(plain(fit.fitted)) == bits([row[0] for row in table])
    assert bits(plain(fit.residuals)) == bits([row[1] for row in table])
    column = [row[2] for row in table]
    assert bits(plain(fit.coefficients) + plain(fit.standard_errors)) == bits(column[:4])
    assert bits([fit.std_error, fit.r_squared, fit.r, float(fit.singular)]) == bits(column[4:8])
    assert column[8:] == [0, 0, 0, 0]


def test_x_as_a_row_or_a_column_fits_alike():
    y = [1, 3, 3, 5]
    as_column = tarnex.polycurvefit([0, 1, 2, 3], y, 1).table
    as_row = tarnex.polycurvefit([[0, 1, 2, 3]], [y], 1).table
    assert bits(plain(as_row)) == bits(plain(as_column))


def test_refusals():
    with pytest.raises(tarnex.TarnexError, match="POLYCURVEFIT: the degree must be at least 1, not 0"):
        tarnex.polycurvefit([0, 1, 2], [1, 2, 3], 0)
    with pytest.raises(ValueError, match="y holds 2 values; x gives 3 points"):
        tarnex.polycurvefit([0, 1, 2], [1, 2], 1)
    with pytest.raises(tarnex.TarnexError, match="POLYCURVEFIT: .*1024"):
        tarnex.polycurvefit(list(range(1100)), list(range(1100)), 1025)
    with pytest.raises(ValueError, match="degree must lie in"):
        tarnex.polycurvefit([0, 1, 2], [1, 2, 3], 40000)
    with pytest.raises(TypeError, match="degree must be an integer"):
        tarnex.polycurvefit([0, 1, 2], [1, 2, 3], 1.0)


# The accurate fit (accurate=True): the C function's bits, the certified digits on the NIST data,
# the defined fit's refusals and layout.

def _sum_of_powers():
    x = [float(i) for i in range(21)]
    return x, [1 + t * (1 + t * (1 + t * (1 + t * (1 + t)))) for t in x]


def _far_from_zero():
    x = [1e4 + 0.25 * i for i in range(40)]
    return x, [t * t * 1e-3 - t + 0.5 * (int(t * 7) % 5) for t in x]


def _many():
    x = [i / 9000 for i in range(9000)]
    return x, [3 - t + 2 * t * t + (1e-3 if t > 0.5 else 0) for t in x]


ACCURATE = [
    # label, points, degree, whether the defined fit gives other bits
    ("x = 0..20, y the sum of x^0..x^5, degree 5", _sum_of_powers, 5, True),
    ("x far from 0, degree 3", _far_from_zero, 3, True),
    ("more points than a record holds", _many, 2, False),
    ("x = +-1 at degree 2: rank deficient", lambda: ([-1.0, 1, -1, 1, 1], [1.0, 2, 3, 4, 5]), 2, True),
]


def _c_accurate_fit(x, y, degree):
    """The outputs of tarnex_polycurvefit_accurate_array called directly, as doubles."""
    import ctypes
    n = len(x)
    doubles = lambda count, values=(): (ctypes.c_double * count)(*values)
    xs, ys = doubles(n, x), doubles(n, y)
    coefficients, errors, statistics = doubles(degree + 1), doubles(degree + 1), doubles(4)
    fitted, residuals = doubles(n), doubles(n)
    status = _library.library().tarnex_polycurvefit_accurate_array(
        xs, ys, n, degree, coefficients, errors, statistics, fitted, residuals, None, 0)
    assert status >= 0
    return dict(coefficients=list(coefficients), standard_errors=list(errors), std_error=statistics[0],
                r_squared=statistics[1], r=statistics[2], singular=statistics[3] != 0, fitted=list(fitted),
                residuals=list(residuals))


@pytest.mark.parametrize("label, points, degree, differs", ACCURATE, ids=[a[0] for a in ACCURATE])
def test_the_accurate_fit_has_the_c_functions_bits(kind, label, points, degree, differs):
    x, y = points()
    fit = tarnex.polycurvefit(kind.array(x), kind.array(y), degree, accurate=True)
    want = _c_accurate_fit(x, y, degree)
    for field, value in want.items():
        got = getattr(fit, field)
        if isinstance(value, list):
            assert bits(kind.check(got)) == bits(value), field
        elif isinstance(value, bool):
            assert got is value, field
        else:
            assert bits(got) == bits(value), field
    assert fit.accurate and repr(fit).endswith(", accurate)")
    table = plain(fit.table)
    assert bits([row[2] for row in table[:2 * degree + 6]]) == bits(
        want["coefficients"] + want["standard_errors"] + [want["std_error"], want["r_squared"], want["r"],
                                                          float(want["singular"])])
    defined = tarnex.polycurvefit(kind.array(x), kind.array(y), degree)
    assert not defined.accurate and not repr(defined).endswith(", accurate)")
    if differs:
        assert bits(plain(defined.coefficients)) != bits(plain(fit.coefficients)), "the accurate fit is not seen to run"


def test_the_accurate_fit_is_the_tools(tmp_path):
    """The module and `tarnex polycurvefit --accurate` print the same doubles."""
    import os
    import subprocess
    from test_cli_identity import tool_path
    tool = tool_path()
    if not tool.exists():
        pytest.skip(f"no tarnex tool at {tool}")
    x, y = _far_from_zero()
    (tmp_path / "x.csv").write_text("".join(f"{v!r}\n" for v in x))
    (tmp_path / "y.csv").write_text("".join(f"{v!r}\n" for v in y))
    run = subprocess.run([str(tool.resolve()), "polycurvefit", "--accurate", "x.csv", "y.csv", "-d", "3"], cwd=tmp_path,
                         capture_output=True, text=True, check=True, env={**os.environ, "LC_ALL": "C"})
    printed = [[float(cell) for cell in line.split(",")] for line in run.stdout.splitlines()]
    assert bits(printed) == bits(plain(tarnex.polycurvefit(x, y, 3, accurate=True).table))


NIST_DIR = REPOSITORY_DIR / "tests" / "fit" / "nist"
NIST = json.loads((NIST_DIR / "certified.json").read_text(encoding="utf-8"))


def _digits(got, certified):
    """The certified digits got keeps: -log10 of the relative error (absolute where certified is 0), at most 15."""
    error = abs(got - certified) / (abs(certified) if certified != 0 else 1)
    return 15.0 if error == 0 else min(15.0, -math.log10(error))


@pytest.mark.parametrize("name", sorted(NIST))
def test_the_accurate_fit_keeps_twelve_certified_digits_on_the_nist_data(name):
    case = NIST[name]
    with open(NIST_DIR / case["csv"], newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    x, y = [float(r["x"]) for r in rows], [float(r["y"]) for r in rows]
    assert len(x) == case["n"]
    fit = tarnex.polycurvefit(x, y, case["degree"], accurate=True)
    assert not fit.singular
    pairs = [*zip(plain(fit.coefficients), case["coefficients"]), *zip(plain(fit.standard_errors), case["coefficient_sd"]),
             (fit.std_error, case["residual_sd"]), (fit.r_squared, case["r_squared"])]
    worst = min(_digits(got, certified) for got, certified in pairs)
    assert worst >= 12, f"{name}: {worst:.1f} digits"
    if name == "Filip":
        # The normal matrix is singular in double: the defined fit is flagged and keeps no digit.
        defined = tarnex.polycurvefit(x, y, case["degree"])
        assert defined.singular
        assert min(_digits(g, c) for g, c in zip(plain(defined.coefficients), case["coefficients"])) < 3


def test_the_accurate_fit_refuses_as_the_defined_fit_in_its_own_name():
    cases = [
        ((list(range(1100)), list(range(1100)), 1025), tarnex.TarnexError, "the degree 1025 is above the 1024 a fit takes"),
        (([0, 1, 2], [1, 2, 3], 0), tarnex.TarnexError, "the degree must be at least 1, not 0"),
        (([0, 1, 2], [1, 2], 1), ValueError, "y holds 2 values; x gives 3 points"),
        (([0, 1, 2], [1, 2, 3], 40000), ValueError, "degree must lie in"),
    ]
    for arguments, error, text in cases:
        caught = {}
        for accurate in (False, True):
            with pytest.raises(error) as raised:
                tarnex.polycurvefit(*arguments, accurate=accurate)
            caught[accurate] = raised.value
            assert text in str(raised.value), (arguments, accurate)
        if error is tarnex.TarnexError:
            assert str(caught[False]) == f"POLYCURVEFIT: {text}"
            assert str(caught[True]) == f"tarnex_polycurvefit_accurate: {text}"
            assert caught[True].code == caught[False].code
    with pytest.raises(TypeError, match="accurate must be True or False, not int"):
        tarnex.polycurvefit([0, 1, 2], [1, 2, 3], 1, accurate=1)


def test_too_few_points_give_the_accurate_fit_the_defined_fits_zeros(kind):
    with pytest.warns(tarnex.TarnexWarning, match="3 points are too few for degree 2"):
        fit = tarnex.polycurvefit(kind.array([1, 2, 3]), kind.array([1, 3, 3]), 2, accurate=True)
    with pytest.warns(tarnex.TarnexWarning):
        defined = tarnex.polycurvefit(kind.array([1, 2, 3]), kind.array([1, 3, 3]), 2)
    assert bits(plain(fit.table)) == bits(plain(defined.table))
    assert fit.singular and repr(fit) == "PolyFit(degree=2, n=3, coefficients=[0, 0, 0], r_squared=0, impossible, accurate)"
