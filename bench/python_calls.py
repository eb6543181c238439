#!/usr/bin/python3
"""Times the Python module's own cost: a 1-value frequency against the bare ctypes calls of
FREQUENCY on prebuilt records and of tarnex_frequency_array on prebuilt buffers, smoothsg on a
million values against the bare tarnex_smoothsg_array on the same memory, and calcspline at
1000 values of t against SciPy's CubicSpline evaluated at the same points (when python3-scipy
is installed); and long series (10^5 and 10^6 values) from NumPy arrays beside the NumPy or SciPy
call a user would make instead, in the same process, with the 10-value calls over their bare
array calls.

What bounds the first: the same call's cost on another thread (no Ctrl-C guard), the guard's
two SIGINT handler swaps, and the bare ctypes call of an export that does nothing (WEP).

Usage: bench/python_calls.py [--json]   (TARNEX_LIBRARY names the library to time)

Each figure is the best of 7 rounds of many calls, in microseconds.
"""
import _signal
import ctypes
import json
import os
import struct
import sys
import threading
import timeit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python"))

import numpy as np  # noqa: E402

import tarnex  # noqa: E402
from tarnex import _library  # noqa: E402


def best(function, number):
    return min(timeit.repeat(function, number=number, repeat=7)) / number * 1e6


def best_ms(function, number=3):
    """The best of 7 rounds of number calls, in microseconds (the long calls take milliseconds)."""
    return min(timeit.repeat(function, number=number, repeat=7)) / number * 1e6


def long_series(lib, rng):
    """Long series: each function from Python on NumPy arrays beside what NumPy or SciPy does with
    the same data in the same process, and the 10-value calls over their bare array calls."""
    figures = {}
    a = lambda array: array.ctypes.data  # noqa: E731
    ten = np.linspace(0.5, 9.5, 10)
    bounds2, out11 = np.array([2.0, 5.0]), np.zeros(11)
    frequency_array, smoothsg_array = lib.tarnex_frequency_array, lib.tarnex_smoothsg_array
    # The bare calls on addresses found once: the module's finding them is part of its cost.
    at_ten, at_bounds, at_out = a(ten), a(bounds2), a(out11)
    figures["c_frequency_10_us"] = best(lambda: frequency_array(at_ten, 10, at_bounds, 2, at_out, None, 0), 100000)
    figures["python_frequency_10_us"] = best(lambda: tarnex.frequency(ten, bounds2), 50000)
    figures["frequency_10_over_us"] = figures["python_frequency_10_us"] - figures["c_frequency_10_us"]
    figures["c_smoothsg_10_us"] = best(lambda: smoothsg_array(at_ten, 10, 1, 0, at_out), 100000)
    figures["python_smoothsg_10_us"] = best(lambda: tarnex.smoothsg(ten, 1, 0), 50000)
    figures["smoothsg_10_over_us"] = figures["python_smoothsg_10_us"] - figures["c_smoothsg_10_us"]
    try:
        from scipy.interpolate import CubicSpline
        from scipy.signal import savgol_filter
    except ImportError:
        print("python3-scipy is not installed: no long-series figures of SciPy", file=sys.stderr)
        savgol_filter = CubicSpline = None
    n = 1_000_000
    series = rng.normal(size=n)
    figures["python_smoothsg_13_1e6_us"] = best_ms(lambda: tarnex.smoothsg(series, 5, 0))
    if savgol_filter is not None:
        # The same least-squares quadratic over 13 points: polynomial order 2, the value itself.
        figures["savgol_13_1e6_us"] = best_ms(lambda: savgol_filter(series, 13, 2))
    bounds = np.linspace(-3.0, 3.0, 1000)
    figures["python_frequency_1e6_us"] = best_ms(lambda: tarnex.frequency(series, bounds))
    figures["histogram_1e6_us"] = best_ms(lambda: np.histogram(series, bins=bounds))
    x = np.cumsum(rng.uniform(0.1, 1.0, 100_000))
    y = np.sin(x) + rng.normal(scale=0.1, size=x.size)
    figures["python_cubicsplines_1e5_us"] = best_ms(lambda: tarnex.cubicsplines(x, y), 10)
    # The bare array call into memory already touched: what bounds the row.
    table, work = np.zeros(4 * (x.size - 1)), np.zeros(lib.tarnex_cubicsplines_work_bytes(x.size) // 8 + 1)
    cubicsplines_array = lib.tarnex_cubicsplines_array
    figures["c_cubicsplines_1e5_us"] = best_ms(lambda: cubicsplines_array(a(x), a(y), x.size, a(table), a(work),
                                                                          work.nbytes), 10)
    knots = np.cumsum(rng.uniform(0.1, 1.0, 1000))
    ordinates = np.sin(knots)
    knot_table = tarnex.cubicsplines(knots, ordinates)
    t = rng.uniform(knots[0], knots[-1], n)
    figures["python_calcspline_1e6_us"] = best_ms(lambda: tarnex.calcspline(knots, knot_table, t))
    if CubicSpline is not None:
        figures["cubicspline_1e5_us"] = best_ms(lambda: CubicSpline(x, y, bc_type="natural"), 10)
        spline = CubicSpline(knots, ordinates, bc_type="natural")
        figures["cubicspline_eval_1e6_us"] = best_ms(lambda: spline(t))
    px = rng.uniform(-1.0, 1.0, n)
    py = px ** 3 - px + rng.normal(size=n)
    figures["python_polycurvefit_3_1e6_us"] = best_ms(lambda: tarnex.polycurvefit(px, py, 3))
    figures["polyfit_3_1e6_us"] = best_ms(lambda: np.polyfit(px, py, 3))
    return figures


def main():
    lib = _library.library()
    data = struct.pack("<HHd", 1, 1, 1.0)
    bins = struct.pack("<HHd", 1, 1, 2.0)
    frequency = lib.FREQUENCY
    exit_tarnex = lib.EXITTARNEX
    figures = {}
    figures["c_call_us"] = best(lambda: frequency(data, bins), 200000)
    figures["c_call_release_us"] = best(lambda: (frequency(data, bins), exit_tarnex()), 200000)
    figures["python_frequency_us"] = best(lambda: tarnex.frequency([1.0], [2.0]), 50000)
    figures["overhead_us"] = figures["python_frequency_us"] - figures["c_call_us"]
    # The call the module makes now: the array function on one value and one bound.
    one, two, counts = (ctypes.c_double * 1)(1.0), (ctypes.c_double * 1)(2.0), (ctypes.c_double * 2)()
    one, two, counts = ctypes.addressof(one), ctypes.addressof(two), ctypes.addressof(counts)
    frequency_array = lib.tarnex_frequency_array
    figures["c_array_call_us"] = best(lambda: frequency_array(one, 1, two, 1, counts, None, 0), 200000)
    figures["array_overhead_us"] = figures["python_frequency_us"] - figures["c_array_call_us"]
    other = threading.Thread(target=lambda: figures.__setitem__(
        "thread_frequency_us", best(lambda: tarnex.frequency([1.0], [2.0]), 50000)))
    other.start()
    other.join()
    figures["thread_overhead_us"] = figures["thread_frequency_us"] - figures["c_call_us"]
    handler = _signal.getsignal(_signal.SIGINT)
    figures["sigint_swaps_us"] = best(lambda: (_signal.signal(_signal.SIGINT, handler),
                                               _signal.signal(_signal.SIGINT, handler)), 200000)
    no_op = lib.WEP
    no_op.argtypes, no_op.restype = [ctypes.c_int16], ctypes.c_int16
    figures["c_no_op_us"] = best(lambda: no_op(0), 200000)

    rng = np.random.default_rng(20)
    x = np.cumsum(rng.uniform(0.1, 1.0, 12))
    y = rng.uniform(-1, 1, 12)
    t = rng.uniform(x[0], x[-1], 1000)
    table = tarnex.cubicsplines(x, y)
    figures["calcspline_1000_us"] = best(lambda: tarnex.calcspline(x, table, t), 2000)
    try:
        from scipy.interpolate import CubicSpline
    except ImportError:
        print("python3-scipy is not installed: no SciPy figure", file=sys.stderr)
    else:
        spline = CubicSpline(x, y, bc_type="natural")
        figures["scipy_1000_us"] = best(lambda: spline(t), 2000)
        assert np.allclose(spline(t), tarnex.calcspline(x, table, t), rtol=1e-9, atol=1e-12)
    # A long series: the module's cost beside the bare array call on the same memory.
    series = rng.normal(size=1_000_000)
    out = np.empty_like(series)
    smoothsg_array = lib.tarnex_smoothsg_array
    figures["c_smoothsg_1e6_us"] = best(lambda: smoothsg_array(series.ctypes.data, series.size, 2, 0,
                                                               out.ctypes.data), 20)
    figures["python_smoothsg_1e6_us"] = best(lambda: tarnex.smoothsg(series, 2, 0), 20)
    figures.update(long_series(lib, rng))
    if "--json" in sys.argv[1:]:
        print(json.dumps(figures))
    else:
        for name, value in figures.items():
            print(f"{name:24s} {value:8.2f}")


if __name__ == "__main__":
    main()
