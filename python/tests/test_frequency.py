"""frequency: the counts, the shapes, and what is refused."""
import pytest

import tarnex

from conftest import plain

CASES = [
    # label, data, bins, counts
    ("bounds close their interval", [1, 2, 2, 3, 5], [2, 4], [3, 1, 1]),
    ("one bound", [1, 2, 3, 4], [2.5], [2, 2]),
    ("values equal to each bound", [1, 2, 3], [1, 2, 3], [1, 1, 1, 0]),
    ("repeated bounds count nothing between them", [1, 2, 3], [2, 2], [2, 0, 1]),
    ("no data", [], [1, 2], [0, 0, 0]),
    ("negative and fractional values", [-1.5, -0.5, 0.25, 0.75], [-1, 0.5], [1, 2, 1]),
]


@pytest.mark.parametrize("label, data, bins, counts", CASES, ids=[c[0] for c in CASES])
def test_counts(kind, label, data, bins, counts):
    assert kind.check(tarnex.frequency(kind.array(data), kind.array(bins))) == counts


SHAPES = [
    # label, data, bins, result
    ("data as a row is a list of values", [[1, 5, 9]], [2, 4], [1, 0, 2]),
    ("bins as a row are a list of bounds, as a column", [1, 2, 3], [[2, 7, 8]], [[2], [1], [0], [0]]),
    ("bins as a column", [1, 2, 3], [[2], [7], [8]], [[2], [1], [0], [0]]),
    ("a column of bins as 2-D gives a 2-D column", [1, 2, 3], [[2], [3]], [[2], [1], [0]]),
]


@pytest.mark.parametrize("label, data, bins, result", SHAPES, ids=[c[0] for c in SHAPES])
def test_shapes_follow_the_arrays(kind, label, data, bins, result):
    assert kind.check(tarnex.frequency(kind.array(data), kind.array(bins))) == result


def test_bins_without_a_bound_raise_with_the_reason():
    for bins, reason in (([], "bins hold no bound"), ([[]], "bins have no columns")):
        with pytest.raises(tarnex.TarnexError) as caught:
            tarnex.frequency([1, 2], bins)
        assert str(caught.value) == "FREQUENCY: " + reason
        assert (caught.value.function, caught.value.message, caught.value.messages) == ("FREQUENCY", reason, ())


BAD_ARGUMENTS = [
    ("three dimensions", [[[1]]], [2], "one or two dimensions"),
    ("ragged rows", [[1, 2], [3]], [2], ""),
    ("a scalar", 5, [2], ""),
]


@pytest.mark.parametrize("label, data, bins, match", BAD_ARGUMENTS, ids=[c[0] for c in BAD_ARGUMENTS])
def test_what_is_no_array_of_numbers_raises_value_error(kind, label, data, bins, match):
    with pytest.raises(ValueError, match=match):
        tarnex.frequency(data, bins)


def test_more_bounds_than_a_record_holds_are_counted():
    # 20 000 bounds 0 .. 19 999 and the values 0 .. 20 000: one value in each bin.
    counts = plain(tarnex.frequency([float(v) for v in range(20001)], [float(b) for b in range(20000)]))
    assert counts == [1.0] * 20001


def test_large_inputs_count_like_the_small_ones(kind):
    data = [float(i % 97) for i in range(8000)]
    bins = [float(b) for b in range(0, 100, 5)]
    counts = plain(tarnex.frequency(kind.array(data), kind.array(bins)))
    expected = [sum(1 for x in data if x <= bins[0])]
    expected += [sum(1 for x in data if lo < x <= hi) for lo, hi in zip(bins, bins[1:])]
    expected += [sum(1 for x in data if x > bins[-1])]
    assert counts == expected
