"""Series past a record's 8191 values: each function held to the record export on pieces or to an
independent reading, NumPy memory read where it lies, and threads calling at once."""
import ctypes
import threading
import tracemalloc

import pytest

np = pytest.importorskip("numpy")

import tarnex  # noqa: E402
from tarnex import _arrays, _call, _library  # noqa: E402

from conftest import bits, plain  # noqa: E402

PIECE = _arrays.MAX_VALUES


def record_call(export, *arguments):
    """The record export's result on small enough arguments, as a 1-D float64 array."""
    return np.frombuffer(_call.call(export, arguments)[2], dtype=np.float64)


def record(values):
    return _arrays.to_record(np.ascontiguousarray(values), "piece").buffer


@pytest.mark.parametrize("window, order", [(1, 0), (5, 2)])
def test_smoothsg_on_a_million_values_has_the_bits_of_the_record_on_each_piece(window, order):
    rng = np.random.default_rng(window)
    data = rng.normal(size=1_000_000) * 1e3
    got = tarnex.smoothsg(data, window, order)
    h = window + 1
    # Overlapping pieces whose inner parts tile the series; a piece at an end of the series keeps that end.
    for start in range(0, len(data), PIECE - 2 * (h + 1)):
        stop = min(start + PIECE, len(data))
        expected = record_call("SMOOTHSG", record(data[start:stop]), window, order)
        low = start if start == 0 else start + h
        high = stop if stop == len(data) else stop - h
        assert got[low:high].tobytes() == expected[low - start:high - start].tobytes(), start
        if stop == len(data):
            break


def test_frequency_on_a_million_values_is_the_sum_of_its_pieces_counts():
    rng = np.random.default_rng(7)
    data = rng.integers(-5, 105, size=1_000_000).astype(np.float64)
    data[::1000] = np.nan  # counted with the first bound
    bins = np.arange(0.0, 100.0, 5.0)
    expected = sum(record_call("FREQUENCY", record(data[s:s + PIECE]), record(bins))
                   for s in range(0, len(data), PIECE))
    with pytest.warns(tarnex.TarnexWarning, match=r"data\[0\] is nan"):
        got = tarnex.frequency(data, bins)
    assert got.tolist() == expected.tolist()
    assert got.sum() == len(data)


def test_smoothweights_on_a_million_values_is_savitzky_golay_with_its_weights():
    data = (np.arange(1_000_000) * 7919 % 23).astype(np.float64)
    ours = tarnex.smoothweights(data, [-21, 14, 39, 54, 59, 54, 39, 14, -21], 231)
    assert ours.tobytes() == tarnex.smoothsg(data, 3, 0).tobytes()


def test_cubicsplines_past_2047_points_is_the_natural_spline_through_them():
    rng = np.random.default_rng(3)
    n = 5000
    x = np.cumsum(rng.uniform(0.1, 1.0, size=n))
    y = np.sin(x) + rng.normal(scale=0.1, size=n)
    table = tarnex.cubicsplines(x, y)
    assert table.shape == (n - 1, 4)
    a, b, c, d = table.T
    u = np.diff(x)
    # Through every point, value, slope and curvature continuous at each inner knot, no curvature at the ends.
    assert a.tobytes() == y[:-1].tobytes()
    np.testing.assert_allclose(a + b * u + c * u ** 2 + d * u ** 3, y[1:], rtol=0, atol=1e-10)
    np.testing.assert_allclose((b + 2 * c * u + 3 * d * u ** 2)[:-1], b[1:], rtol=0, atol=1e-9)
    np.testing.assert_allclose((2 * c + 6 * d * u)[:-1], 2 * c[1:], rtol=0, atol=1e-9)
    assert c[0] == 0 and abs(2 * c[-1] + 6 * d[-1] * u[-1]) < 1e-9

    # calcspline at many t past a record's values: the table's own cubic on each t's interval.
    t = rng.uniform(x[0], x[-1], size=100_000)
    i = np.clip(np.searchsorted(x, t, side="right") - 1, 0, n - 2)
    w = t - x[i]
    np.testing.assert_allclose(tarnex.calcspline(x, table, t), a[i] + w * (b[i] + w * (c[i] + w * d[i])),
                               rtol=0, atol=1e-10)
    assert bits([tarnex.calcspline(x, table, float(v)) for v in t[:50]]) == bits(
        tarnex.calcspline(x, table, t[:50]).tolist())


def test_polycurvefit_on_a_hundred_thousand_points():
    rng = np.random.default_rng(5)
    x = rng.uniform(-1, 1, size=100_000)
    y = 1 - 2 * x + 0.5 * x ** 3 + rng.normal(scale=0.01, size=x.size)
    fit = tarnex.polycurvefit(x, y, 3)
    np.testing.assert_allclose(fit.coefficients, np.polynomial.polynomial.polyfit(x, y, 3), rtol=0, atol=1e-9)
    assert fit.residuals.tobytes() == (fit.fitted - y).tobytes()
    assert fit.table.shape == (x.size, 3) and not fit.singular
    assert fit.table[:, 0].tobytes() == fit.fitted.tobytes()


def test_a_long_list_and_a_strided_array_give_the_contiguous_arrays_bits(kind):
    data = np.random.default_rng(1).normal(size=20_000)
    expected = bits(plain(tarnex.smoothsg(data, 2, 1)))
    assert bits(kind.check(tarnex.smoothsg(kind.array(data.tolist()), 2, 1))) == expected
    assert bits(plain(tarnex.smoothsg(np.repeat(data, 3)[::3], 2, 1))) == expected


def test_a_contiguous_array_is_not_copied_and_the_result_is_the_memory_written():
    data = np.random.default_rng(2).normal(size=1_000_000)
    data.flags.writeable = False  # read where it lies: a copy would not need this, nor would it matter
    tracemalloc.start()
    try:
        result = tarnex.smoothsg(data, 3, 0)
        _, peak = tracemalloc.get_traced_memory()
        tracemalloc.reset_peak()
        held, _ = tracemalloc.get_traced_memory()
        strided = tarnex.smoothsg(np.lib.stride_tricks.as_strided(data, (500_000,), (16,)), 3, 0)
        strided_peak = tracemalloc.get_traced_memory()[1] - held
    finally:
        tracemalloc.stop()
    # The output alone, then the output and one converted copy.
    assert peak < 1.2 * data.nbytes
    assert 1.9 * strided.nbytes < strided_peak < 2.4 * strided.nbytes
    assert result.base is None and result.flags.writeable and not np.shares_memory(result, data)


def test_threads_call_at_once_and_each_gets_its_own_bits():
    lib = _library.library()
    # A PyDLL would hold the interpreter's lock through every call.
    assert not lib._func_flags_ & ctypes._FUNCFLAG_PYTHONAPI
    rng = np.random.default_rng(11)
    series = [rng.normal(size=400_000) for _ in range(8)]
    expected = [tarnex.smoothsg(s, 4, 1).tobytes() for s in series]
    start = threading.Barrier(len(series))
    got = [None] * len(series)

    def work(index):
        start.wait()
        for _ in range(5):
            got[index] = tarnex.smoothsg(series[index], 4, 1).tobytes()
            if got[index] != expected[index]:
                return

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(series))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == expected
