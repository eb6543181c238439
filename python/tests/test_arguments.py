"""What is not a number, or more than any series holds, is refused before anything is converted or called."""
import numpy as np
import pytest

import tarnex

HAT_X, HAT_TABLE = [0.0, 1.0, 2.0], [[0.0, 1.0, 0.0, 0.0], [1.0, -1.0, 0.0, 0.0]]

# (label, call, needs NumPy): each must raise TypeError naming the argument.
NOT_NUMBERS = [
    ("text", lambda: tarnex.frequency(["a"], [2]), False),
    ("None, which is no NaN", lambda: tarnex.frequency([1.0, None, 3.0], [2]), False),
    ("text among numbers", lambda: tarnex.smoothsg(["1", 2.0, 3.0], 1, 0), False),
    ("text in an object array", lambda: tarnex.frequency(np.array(["1", 2.0], dtype=object), [2]), True),
    ("None in an object array", lambda: tarnex.frequency(np.array([1.0, None], dtype=object), [2]), True),
    ("booleans as data", lambda: tarnex.frequency([True, False], [2]), False),
    ("a boolean array", lambda: tarnex.frequency(np.array([True, False]), [2]), True),
    ("a masked array", lambda: tarnex.frequency(np.ma.array([1.0, 9.0, 3.0], mask=[0, 1, 0]), [2]), True),
    ("a masked t", lambda: tarnex.calcspline(HAT_X, HAT_TABLE, np.ma.array([0.5], mask=[1])), True),
    ("True as degree", lambda: tarnex.polycurvefit([1, 2, 3], [1, 4, 9], True), False),
    ("a NumPy boolean as degree", lambda: tarnex.polycurvefit([1, 2, 3], [1, 4, 9], np.bool_(True)), True),
    ("True as window", lambda: tarnex.smoothsg([1, 2, 3, 4, 5], True, 0), False),
    ("True as divisor", lambda: tarnex.smoothweights([1, 2, 3], [1, 1, 1], True), False),
    ("True as t", lambda: tarnex.calcspline(HAT_X, HAT_TABLE, True), False),
]


@pytest.mark.parametrize("label, call, numpy_only", NOT_NUMBERS, ids=[c[0] for c in NOT_NUMBERS])
def test_what_is_not_a_number_raises_type_error(kind, label, call, numpy_only):
    if numpy_only and kind.name == "lists":
        pytest.skip("a NumPy input")
    with pytest.raises(TypeError, match="must be|must hold|masked array"):
        call()


class _NeverConverted:
    """An array-like whose size says it all: converting it fails the test."""

    def __init__(self, shape):
        self.shape = shape

    def __array__(self, *args, **kwargs):
        raise AssertionError("converted before its size was checked")

    def __len__(self):
        return self.shape[0]


# (label, argument): more than any series holds, or not numbers a double holds; each must raise ValueError.
TOO_LARGE = [
    ("2^62 values, by shape alone", _NeverConverted((2 ** 31, 2 ** 31))),
    ("2^61 values in a range", range(2 ** 61)),
    ("three dimensions, by shape alone", _NeverConverted((2, 2, 2))),
    ("a number beyond any double", [1.0, 10 ** 400]),
]


@pytest.mark.parametrize("label, argument", TOO_LARGE, ids=[c[0] for c in TOO_LARGE])
def test_what_no_series_or_double_can_hold_raises_value_error_before_converting(kind, label, argument):
    with pytest.raises(ValueError, match="at most|dimensions|too large for a double"):
        tarnex.frequency(argument, [2])


def test_scalars_beyond_any_double_raise_value_error():
    with pytest.raises(ValueError, match="divisor holds a number too large"):
        tarnex.smoothweights([1, 2, 3], [1, 1, 1], 10 ** 400)
    with pytest.raises(ValueError, match="t holds a number too large"):
        tarnex.calcspline(HAT_X, HAT_TABLE, 10 ** 400)


@pytest.mark.parametrize("data", [b"123456789", bytearray(b"123456789"), memoryview(b"123456789"),
                                  [bytearray(b"12345"), bytearray(b"12345")]],
                         ids=["bytes", "bytearray", "memoryview", "rows of bytearray"])
def test_byte_like_data_is_refused_not_read_as_character_codes(data):
    with pytest.raises(TypeError, match="must hold numbers"):
        tarnex.smoothsg(data, 1, 0)
    with pytest.raises(TypeError, match="must hold numbers"):
        tarnex.diagonalize(data)


def test_a_memoryview_of_doubles_is_numbers():
    import array
    assert list(map(float, tarnex.smoothsg(memoryview(array.array("d", [3.0] * 5)), 1, 0))) == [3.0] * 5
