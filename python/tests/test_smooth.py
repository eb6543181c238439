"""smoothsg and smoothweights: the filters on series whose answers are known, shapes, refusals."""
import re

import pytest

import tarnex

from conftest import bits, plain

N = 15
LINE = [float(i) for i in range(N)]
SQUARES = [float(i * i) for i in range(N)]


@pytest.mark.parametrize("window", [1, 2, 3, 4, 5])
def test_savitzky_golay_on_polynomials(kind, window):
    cases = [
        # series, order, expected at every point
        ([2.5] * N, 0, [2.5] * N),
        ([2.5] * N, 1, [0.0] * N),
        ([2.5] * N, 2, [0.0] * N),
        (LINE, 1, [1.0] * N),
        (SQUARES, 2, [2.0] * N),
    ]
    for series, order, expected in cases:
        got = kind.check(tarnex.smoothsg(kind.array(series), window, order))
        assert got == pytest.approx(expected, abs=1e-12), (series[:2], order)


def test_savitzky_golay_ends_repeat_the_nearest_computed_point():
    got = plain(tarnex.smoothsg(LINE, 2, 0))
    h = 3
    expected = [float(h)] * h + LINE[h:N - h] + [float(N - h - 1)] * h
    assert got == pytest.approx(expected, abs=1e-12)


def test_a_two_row_series_keeps_its_shape_and_zeros(kind):
    data = [[0, 1, 2, 3, 4, 5, 6], [9, 9, 9, 9, 9, 9, 9]]
    got = kind.check(tarnex.smoothsg(kind.array(data), 1, 1))
    assert got == [[1.0] * 7, [0.0] * 7]


def test_savitzky_golay_refusals():
    for window, order, reason in ((0, 0, "window must be 1 to 5"), (6, 0, "window must be 1 to 5"),
                                  (1, 3, "order must be 0 (value), 1 (slope) or 2 (curvature)")):
        with pytest.raises(tarnex.TarnexError, match=re.escape("SMOOTHSG: the " + reason)):
            tarnex.smoothsg(LINE, window, order)
    with pytest.raises(ValueError, match="window must lie in"):
        tarnex.smoothsg(LINE, -1, 0)


WEIGHTED = [
    # label, data, weights, divisor, result
    ("moving average", [3, 6, 9, 3, 0], [1, 1, 1], 3, [6, 6, 6, 4, 4]),
    ("the first weight meets the earliest point", [0, 0, 6, 0, 0], [1, 2, 3], 6, [3, 3, 2, 1, 1]),
    ("one weight scales", [1, 2, 4], [3], 2, [1.5, 3, 6]),
    ("an even count of weights gives zeros", [1, 2, 3, 4], [1, 1], 2, [0, 0, 0, 0]),
    ("weights as a row act alike", [0, 0, 6, 0, 0], [[1, 2, 3]], 6, [3, 3, 2, 1, 1]),
]


@pytest.mark.parametrize("label, data, weights, divisor, result", WEIGHTED, ids=[w[0] for w in WEIGHTED])
def test_weighted(kind, label, data, weights, divisor, result):
    assert kind.check(tarnex.smoothweights(kind.array(data), kind.array(weights), divisor)) == result


def test_weighted_is_savitzky_golay_with_its_weights():
    data = [float((i * 7919) % 23) for i in range(40)]
    weights = [-21, 14, 39, 54, 59, 54, 39, 14, -21]
    ours = tarnex.smoothweights(data, weights, 231)
    theirs = tarnex.smoothsg(data, 3, 0)
    assert bits(list(ours)) == bits(list(theirs))


def test_a_divisor_must_be_a_number():
    with pytest.raises(TypeError, match="divisor must be a real number"):
        tarnex.smoothweights([1, 2, 3], [1, 1, 1], "3")
