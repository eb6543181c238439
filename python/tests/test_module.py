"""The module as a user meets it: without NumPy, without a library, and its docstring examples."""
import doctest
import os
import re
import subprocess
import sys

import pytest

import tarnex
from tarnex import _arrays, _library

from conftest import MODULE_ENVIRONMENT, REPOSITORY_DIR


def run_python(code, **environment):
    env = dict(os.environ, **MODULE_ENVIRONMENT, **environment)
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, check=False)


def test_plain_lists_work_where_numpy_cannot_be_imported():
    run = run_python("import sys; sys.modules['numpy'] = None\n"
                     "import tarnex; print(tarnex.frequency([1, 2, 2, 3, 5], [2, 4]))")
    assert (run.returncode, run.stdout, run.stderr) == (0, "[3.0, 1.0, 1.0]\n", "")


def test_a_library_that_does_not_load_is_named_at_the_first_call():
    run = run_python("import tarnex\ntry:\n tarnex.frequency([1], [1])\nexcept OSError as e:\n print(e)",
                     TARNEX_LIBRARY="/nonexistent/libtarnex.so")
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("TARNEX_LIBRARY=/nonexistent/libtarnex.so: cannot load it")


@pytest.mark.skipif(_arrays.np is None, reason="the examples print NumPy arrays")
@pytest.mark.parametrize("module", ["stats", "eigen", "fit", "spline", "smooth"])
def test_docstring_examples_hold(module):
    failures, tried = doctest.testmod(getattr(tarnex, module), raise_on_error=False)
    assert tried > 0 and failures == 0


def test_the_value_limit_is_the_one_tarnex_h_defines():
    header = (REPOSITORY_DIR / "include" / "tarnex.h").read_text()
    match = re.search(r"^#define TARNEX_MAX_VALUES (\d+)$", header, re.M)
    assert match and int(match.group(1)) == _arrays.MAX_VALUES


@pytest.mark.parametrize("call, code, message", [
    (lambda: tarnex.cubicsplines([1], [1]), 2, "x has 1 rows: a spline needs at least 2 points"),
    (lambda: tarnex.smoothsg([1, 2, 3], 6, 0), 3, "the window must be 1 to 5 (5 to 13 points), not 6"),
    (lambda: tarnex.diagonalize([[1, 2, 3]]), 5, "Symmetric matrix must be square"),
])
def test_a_refusal_carries_the_librarys_code_and_sentence(call, code, message):
    with pytest.raises(tarnex.TarnexError) as caught:
        call()
    assert (caught.value.code, caught.value.message) == (code, message)


def test_the_layouts_the_module_asks_for_are_tarnex_hs():
    lib = _library.library()
    # A degree-3 fit: c0..c3, their errors, then the four statistics; 6 is no statistic.
    assert [lib.tarnex_fit_statistic_row(3, s) for s in range(7)] == [0, 4, 8, 9, 10, 11, 0xFFFFFFFF]
    assert (lib.tarnex_fit_result_rows(4, 3), lib.tarnex_fit_result_rows(20, 3)) == (12, 20)
    assert [lib.tarnex_smoothsg_points(w) for w in range(7)] == [0, 5, 7, 9, 11, 13, 0]
    assert (lib.tarnex_record_bytes(0, 0), lib.tarnex_record_bytes(3, 2)) == (4, 52)
