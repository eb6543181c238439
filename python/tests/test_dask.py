"""The module in worker processes: what crosses between processes pickles whole, and the Dask
example (examples/dask) on a LocalCluster of 4 worker processes gives a serial loop's bits."""
import filecmp
import importlib.machinery
import os
import pathlib
import pickle
import sys
import tempfile
import types

import pytest

import tarnex

from conftest import REPOSITORY_DIR, bits

EXAMPLE = REPOSITORY_DIR / "examples" / "dask" / "many_series.py"
try:
    import pandas as pd
    from dask.distributed import Client
except ImportError as missing:
    Client, why = None, f"{missing.name} is not installed (Debian: python3-pandas, python3-dask, python3-distributed)"
needs_dask = pytest.mark.skipif(Client is None, reason=why if Client is None else "")


def test_results_and_errors_cross_processes_whole():
    fit = tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1)
    again = pickle.loads(pickle.dumps(fit))
    assert bits(list(again.coefficients)) == bits(list(fit.coefficients)) and again.table.tolist() == fit.table.tolist()
    with pytest.raises(tarnex.TarnexError) as caught:
        tarnex.smoothsg([1, 2, 3], 6, 0)
    error = pickle.loads(pickle.dumps(caught.value))
    assert (type(error), str(error), error.function, error.message, error.code, error.messages) == (
        tarnex.TarnexError, str(caught.value), "SMOOTHSG", caught.value.message, 3, ())
    warning = pickle.loads(pickle.dumps(tarnex.TarnexWarning("t holds nan")))
    assert (type(warning), str(warning)) == (tarnex.TarnexWarning, "t holds nan")


@pytest.fixture
def example(monkeypatch):
    """The example as a module the worker processes import too (they start with this sys.path)."""
    monkeypatch.syspath_prepend(str(EXAMPLE.parent))
    loader = importlib.machinery.SourceFileLoader("many_series", str(EXAMPLE))
    module = types.ModuleType(loader.name)
    module.__file__ = str(EXAMPLE)
    monkeypatch.setitem(sys.modules, loader.name, module)
    loader.exec_module(module)
    return module


@pytest.fixture
def folder():
    """A temporary folder that goes with the test, files and all (2000 series in three copies)."""
    with tempfile.TemporaryDirectory(prefix="tarnex-dask-") as name:
        yield pathlib.Path(name)


def float_bits(frame):
    return {column: frame[column].to_numpy().view("<u8").tolist() for column in frame.columns if column != "name"}


@needs_dask
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")  # Debian 12's tornado under distributed
def test_the_example_on_four_worker_processes_gives_the_serial_loops_bits(example, folder):
    sources, serial, cluster = folder / "in", folder / "serial", folder / "cluster"
    example.make(sources, count=2000, length=100)
    expected = example.serial(sources, serial)
    with example.local_cluster(4, directory=str(folder / "dask")) as local, Client(local) as client:
        pids = set(client.run(os.getpid).values())
        got = example.on_cluster(client, sources, cluster, timeout=300)
        # Errors and labelled results come back from a worker as they are made there.
        with pytest.raises(tarnex.TarnexError) as caught:
            client.submit(tarnex.smoothsg, [1, 2, 3], 6, 0).result(timeout=60)
        series = pd.Series([0.0, 1.0, 4.0, 9.0, 16.0, 25.0, 36.0], index=list("abcdefg"), name="s")
        smoothed = client.submit(tarnex.smoothsg, series, 1, 2).result(timeout=60)
    assert len(pids) == 4 and os.getpid() not in pids
    assert (caught.value.code, caught.value.message) == (3, "the window must be 1 to 5 (5 to 13 points), not 6")
    assert smoothed.index.tolist() == list("abcdefg") and smoothed.name == "s" and smoothed.tolist() == [2.0] * 7
    assert len(got) == 2000 and got["name"].tolist() == expected["name"].tolist()
    assert float_bits(got) == float_bits(expected)
    names = sorted(p.name for p in sources.iterdir())
    assert sorted(p.name for p in cluster.iterdir()) == sorted(names + ["summary.csv"])
    match, mismatch, errors = filecmp.cmpfiles(serial, cluster, names + ["summary.csv"], shallow=False)
    assert (mismatch, errors) == ([], [])
    # The files hold the bits the calls gave: a result read back is the one computed here.
    frame = example.read(sources / names[7])
    written = example.read(cluster / names[7])
    fit = tarnex.polycurvefit(frame["t"], frame["level"], example.DEGREE)
    assert written["fitted"].to_numpy().view("<u8").tolist() == fit.fitted.to_numpy().view("<u8").tolist()
    smoothed_here = tarnex.smoothsg(frame["level"], example.WINDOW, example.ORDER).to_numpy()
    assert written["smoothed"].to_numpy().view("<u8").tolist() == smoothed_here.view("<u8").tolist()
