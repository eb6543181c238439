"""The doubles each form of input gives the library, where they lie, and the checks of their values."""
import ctypes
import random
import struct

import numpy as np
import pytest

import tarnex
from tarnex import _arrays, _values

NAN, INF = float("nan"), float("inf")


def random_values(rng, count, extremes):
    """Finite doubles of every kind a record meets: signed zeros, subnormals, repeats, and with extremes
    true any bits at all (whose sums may overflow) and the largest doubles."""
    pool = [0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1.0, 3, -7]
    if extremes:
        pool += [1.7976931348623157e308, -1.7976931348623157e308]
    values = []
    for _ in range(count):
        if rng.random() < 0.3:
            values.append(rng.choice(pool))
        elif extremes:
            value = struct.unpack("<d", rng.randbytes(8))[0]
            values.append(value if value - value == 0 else rng.uniform(-1e6, 1e6))
        else:
            values.append(rng.uniform(-1e300, 1e300) * rng.random() ** 40)
    return values


def forms(values):
    """The same numbers as a list, a tuple and float64 arrays, contiguous and strided."""
    strided = np.repeat(np.array(values, dtype=np.float64), 2)[::2]
    return [values, tuple(values), np.array(values, dtype=np.float64), strided]


def test_every_form_gives_the_library_the_same_doubles():
    rng = random.Random(20)
    for count in (0, 1, 2, 31, 32, 33, 1000, _arrays.MAX_VALUES + 1):
        for extremes in (False, True):
            values = random_values(rng, count, extremes)
            expected = struct.pack(f"<{count}d", *values)
            for form in forms(values):
                got = _values.to_values(form, "x")
                assert (got.rows, got.columns, got.ndim) == (count, 1, 1)
                assert ctypes.string_at(got.address, 8 * count) == expected if count else got.address == 0


def test_a_contiguous_float64_array_is_passed_where_it_lies():
    for array in (np.arange(5.0), np.arange(6.0).reshape(2, 3), np.frombuffer(bytes(80), dtype=np.float64)):
        assert _values.to_values(array, "x").address == array.__array_interface__["data"][0]
    for array in (np.arange(10.0)[::2], np.arange(6.0).reshape(2, 3).T, np.arange(5, dtype=np.float32)):
        assert not np.shares_memory(_values.to_values(array, "x").flat, array)


@pytest.mark.filterwarnings("error::tarnex.TarnexWarning")
def test_finite_values_whose_sum_overflows_warn_nothing():
    assert tarnex.frequency([1.7e308, 1.7e308], [0]).tolist() == [0, 2]
    assert tarnex.frequency(np.full(40, 1.7e308), [0]).tolist() == [0, 40]


def test_the_first_non_finite_value_is_named_in_every_form(kind):
    data = [1.0] * 50 + [INF, NAN]
    with pytest.warns(tarnex.TarnexWarning, match=r"data\[50\] is inf"):
        tarnex.smoothsg(kind.array(data), 1, 0)
