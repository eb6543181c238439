"""Shared fixtures: the package on the path, NumPy and plain-list runs, the library's test seams.

With TARNEX_INSTALLED=1 the tests take the tarnex installed into the running
Python (scripts/test-python.sh), else the one in python/ of the source tree.
"""
import ctypes
import os
import pathlib
import struct
import sys

import pytest

PYTHON_DIR = pathlib.Path(__file__).resolve().parent.parent
INSTALLED = os.environ.get("TARNEX_INSTALLED") == "1"
# What a child Python needs in its environment to import the same tarnex.
MODULE_ENVIRONMENT = {} if INSTALLED else {"PYTHONPATH": str(PYTHON_DIR)}
if not INSTALLED:
    sys.path.insert(0, str(PYTHON_DIR))

import tarnex  # noqa: E402
from tarnex import _arrays, _call, _library  # noqa: E402

if INSTALLED and PYTHON_DIR in pathlib.Path(tarnex.__file__).resolve().parents:
    sys.exit(f"TARNEX_INSTALLED=1, but tarnex was imported from the source tree: {tarnex.__file__}")

REPOSITORY_DIR = PYTHON_DIR.parent


def bits(values):
    """The exact bits of a float or a (nested) list of floats, for comparisons to the last bit."""
    if isinstance(values, (list, tuple)):
        return [bits(v) for v in values]
    return struct.pack("<d", values)


def record_diagonalize(matrix):
    """The eigenvalues of DIAGONALIZE's record export through the module's record layer (_call.call),
    which holds a task, shows messages and swaps the Ctrl-C handler: the tests of that layer call it."""
    record = _arrays.to_record(matrix, "matrix")
    return plain(_arrays.as_matrix(_call.call("DIAGONALIZE", (record.mutable(),)))[record.rows])


def plain(result):
    """A result as plain floats and lists, whichever form the module returned."""
    return result.tolist() if hasattr(result, "tolist") else result


class Kind:
    """How a test passes its arrays: as NumPy arrays, or as lists with NumPy hidden from the module."""

    def __init__(self, name):
        self.name = name

    def array(self, values):
        return _arrays.np.array(values, dtype=float) if self.name == "numpy" else values

    def check(self, result):
        """result in plain form, after checking that it has the type this kind returns."""
        if self.name == "numpy":
            assert isinstance(result, _arrays.np.ndarray)
        else:
            assert isinstance(result, list)
        return plain(result)


@pytest.fixture(params=["numpy", "lists"])
def kind(request, monkeypatch):
    if request.param == "numpy" and _arrays.np is None:
        pytest.skip("NumPy is not installed")
    if request.param == "lists":
        monkeypatch.setattr(_arrays, "np", None)
    return Kind(request.param)


_AllocHook = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.c_uint16, ctypes.c_int)


@pytest.fixture
def refuse_pool():
    """refuse_pool(pool) makes the library refuse every allocation in that pool (0 = ReturnPool,
    1 = ScratchPool) until the test ends."""
    lib = _library.library()
    lib.tarnex_set_alloc_hook.argtypes = [_AllocHook, ctypes.c_void_p]
    lib.tarnex_set_alloc_hook.restype = None
    hooks = []

    def refuse(pool):
        hook = _AllocHook(lambda _context, p, _size, _resize: 0 if p == pool else 1)
        hooks.append(hook)
        lib.tarnex_set_alloc_hook(hook, None)

    yield refuse
    lib.tarnex_set_alloc_hook(_AllocHook(), None)


@pytest.fixture
def library():
    return _library.library()
