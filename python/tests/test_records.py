"""The common case's record, packed and checked in one step, against the general path's."""
import random
import struct

import numpy as np
import pytest

import tarnex
from tarnex import _arrays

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


def test_finite_numbers_pack_to_the_general_paths_bytes():
    rng = random.Random(20)
    for count in (0, 1, 2, 31, 32, 33, 1000, _arrays.MAX_VALUES):
        for extremes in (False, True):
            values = random_values(rng, count, extremes)
            expected = _arrays.to_record(list(values), "x").buffer  # also makes the size's packer
            for form in forms(values):
                packed = _arrays.finite_column(form)
                # A sum that overflows leaves the values to the general path, which finds them finite.
                assert packed == expected or (extremes and packed is None), (count, extremes, type(form))


def test_what_is_not_the_common_case_takes_the_general_path():
    _arrays.to_record([0.0, 0.0], "x")
    for value in ([1.0, NAN], [INF, 1.0], [-INF, INF], np.array([1.0, NAN]), np.array([INF] * 40),
                  [True, 2.0], [1.0, None], [1.0, "2"], [np.float64(1), 2.0], [1.0, 10 ** 400],
                  np.array([1.0, 2.0], dtype=">f8"), np.array([1.0, 2.0], dtype=np.float32), [[1.0], [2.0]]):
        assert _arrays.finite_column(value) is None, value


@pytest.mark.filterwarnings("error::tarnex.TarnexWarning")
def test_finite_values_whose_sum_overflows_warn_nothing():
    assert _arrays.finite_column([1.7e308, 1.7e308]) is None
    assert tarnex.frequency([1.7e308, 1.7e308], [0]).tolist() == [0, 2]
    assert tarnex.frequency(np.full(40, 1.7e308), [0]).tolist() == [0, 40]
