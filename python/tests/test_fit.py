"""polycurvefit: the fit by name and as the raw table, its shapes, and what is refused."""
import math

import pytest

import tarnex

from conftest import bits, plain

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
