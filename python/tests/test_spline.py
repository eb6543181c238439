"""cubicsplines and calcspline: the table, its values at scalars and arrays, and what is refused."""
import random
import warnings

import pytest

import tarnex

from conftest import bits

HAT_X, HAT_Y = [0, 1, 2], [0, 1, 0]
HAT_TABLE = [[0, 1.5, 0, -0.5], [1, 0, -1.5, 0.5]]

TABLES = [
    ("through (0, 0), (1, 1), (2, 0)", HAT_X, HAT_Y, HAT_TABLE),
    ("two points make a line", [1, 3], [2, 6], [[2, 2, 0, 0]]),
    ("a straight line has no curvature", [0, 1, 2, 3, 4], [1, 3, 5, 7, 9], 4 * [[None, 2, 0, 0]]),
]


@pytest.mark.parametrize("label, x, y, table", TABLES, ids=[t[0] for t in TABLES])
def test_tables(kind, label, x, y, table):
    got = kind.check(tarnex.cubicsplines(kind.array(x), kind.array(y)))
    assert len(got) == len(table)
    for row, expected in zip(got, table):
        assert [g for g, e in zip(row, expected) if e is not None] == [e for e in expected if e is not None]


VALUES = [
    # t, the value of the hat spline there
    (0.5, 11 / 16), (1.5, 11 / 16), (1, 1), (2, 0), (3, -1), (-1, -9),
]


@pytest.mark.parametrize("t, value", VALUES)
def test_values_at_a_number(t, value):
    assert tarnex.calcspline(HAT_X, HAT_TABLE, t) == value


def test_an_array_of_t_keeps_its_shape(kind):
    ts = [[0.5, 1.5], [3, -1]]
    got = kind.check(tarnex.calcspline(kind.array(HAT_X), kind.array(HAT_TABLE), kind.array(ts)))
    assert got == [[11 / 16, 11 / 16], [-1, -9]]
    one = tarnex.calcspline(HAT_X, HAT_TABLE, kind.array([0.5]))
    assert kind.check(one) == [11 / 16]


def test_the_table_round_trips_to_the_ordinates():
    x = [0, 1, 2.5, 4, 4.5]
    y = [1, -2, 0.5, 3, 2]
    table = tarnex.cubicsplines(x, y)
    assert bits([tarnex.calcspline(x, table, t) for t in x[:-1]]) == bits([float(v) for v in y[:-1]])
    assert tarnex.calcspline(x, table, x[-1]) == pytest.approx(y[-1], abs=1e-12)


def test_refusals():
    with pytest.raises(tarnex.TarnexError, match="CUBICSPLINES: x has 1 rows: a spline needs at least 2 points"):
        tarnex.cubicsplines([1], [1])
    with pytest.raises(ValueError, match="y holds 2 values; x gives 3 points"):
        tarnex.cubicsplines([0, 1, 2], [0, 1])
    with pytest.raises(tarnex.TarnexError, match="CALCSPLINE: knots have 1 rows"):
        tarnex.calcspline([1], [1, 2, 3, 4], 1.0)
    with pytest.raises(ValueError, match="table holds 4 values; 3 knots need 4 x 2"):
        tarnex.calcspline(HAT_X, HAT_TABLE[0], 1.0)
    with pytest.raises(ValueError, match="t must"):
        tarnex.calcspline(HAT_X, HAT_TABLE, "1")


@pytest.mark.parametrize("order", ["rising", "unordered"])
def test_an_array_of_t_has_the_bits_of_one_call_per_t(kind, order):
    # One call for the whole array (two past a record's 8191 values), each value as CALCSPLINE gives it alone.
    rng = random.Random(20)
    x = sorted(rng.uniform(-5, 5) for _ in range(40)) if order == "rising" else [rng.uniform(-5, 5) for _ in range(40)]
    table = [[rng.uniform(-3, 3) for _ in range(4)] for _ in range(39)]
    ts = x + [rng.uniform(-7, 7) for _ in range(9000)]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarnex.TarnexWarning)
        got = kind.check(tarnex.calcspline(kind.array(x), kind.array(table), kind.array(ts)))
        alone = [tarnex.calcspline(x, table, t) for t in ts[:300] + ts[-300:]]
    assert len(got) == len(ts)
    assert bits(got[:300] + got[-300:]) == bits(alone)
