"""diagonalize: the eigenpairs in the library's order, the caller's matrix untouched, what is refused."""
import math
import tracemalloc

import pytest

import tarnex
from tarnex import _library

from conftest import plain

C = 0.707106781  # the library's 45-degree rotation
COS, SIN = math.cos(math.pi / 8), math.sin(math.pi / 8)

CASES = [
    # label, matrix, values, vectors (column k belongs to values[k])
    ("one rotation by -22.5 degrees", [[3, 1], [1, 1]], [2 + math.sqrt(2), 2 - math.sqrt(2)],
     [[COS, -SIN], [SIN, COS]]),
    ("equal diagonal: the 45-degree rotation", [[2, 1], [1, 2]], [6 * C * C, 2 * C * C], [[C, C], [C, -C]]),
    ("below the diagonal is ignored", [[1, 2], [5, 1]], [6 * C * C, -2 * C * C], [[C, C], [C, -C]]),
    ("one by one", [[7.5]], [7.5], [[1]]),
    ("a diagonal is only sorted", [[1, 0, 0], [0, 3, 0], [0, 0, 2]], [3, 2, 1], [[0, 0, 1], [1, 0, 0], [0, 1, 0]]),
    ("equal values keep their order", [[2, 0, 0], [0, 2, 0], [0, 0, 5]], [5, 2, 2],
     [[0, 1, 0], [0, 0, 1], [1, 0, 0]]),
    ("zeros give the identity", [[0, 0], [0, 0]], [0, 0], [[1, 0], [0, 1]]),
]


@pytest.mark.parametrize("label, matrix, values, vectors", CASES, ids=[c[0] for c in CASES])
def test_eigenpairs(kind, label, matrix, values, vectors):
    got_values, got_vectors = tarnex.diagonalize(kind.array(matrix))
    assert kind.check(got_values) == pytest.approx(values, rel=1e-14, abs=1e-15)
    got_vectors = kind.check(got_vectors)
    assert len(got_vectors) == len(vectors)
    for got, expected in zip(got_vectors, vectors):
        assert got == pytest.approx(expected, rel=1e-14, abs=1e-15)


def test_the_callers_matrix_is_not_rotated(kind):
    matrix = kind.array([[4, 1, 2], [1, 3, 0.5], [2, 0.5, 1]])
    before = plain(matrix)
    tarnex.diagonalize(matrix)
    assert plain(matrix) == before


def test_refusals():
    with pytest.raises(tarnex.TarnexError) as caught:
        tarnex.diagonalize([[1, 2, 3], [4, 5, 6]])
    assert str(caught.value) == "DIAGONALIZE: Symmetric matrix must be square"
    assert caught.value.messages == ("Symmetric matrix must be square",)
    for accurate, name in [(False, "DIAGONALIZE"), (True, "tarnex_diagonalize_accurate")]:
        with pytest.raises(tarnex.TarnexError) as caught:
            tarnex.diagonalize([[0.0] * 1025] * 1025, accurate=accurate)
        assert str(caught.value) == f"{name}: a 1025 x 1025 matrix; the solver takes at most 1024 x 1024"
        assert caught.value.code == 4


def test_the_largest_matrix_a_record_held_is_accepted():
    values, vectors = tarnex.diagonalize([[float(r == c) * (r + 1) for c in range(90)] for r in range(90)])
    assert plain(values) == [float(v) for v in range(90, 0, -1)]
    assert len(plain(vectors)) == 90


@pytest.mark.parametrize("accurate", [False, True])
def test_past_the_records_order_the_eigenpairs_hold_and_have_the_c_functions_bits(accurate):
    np = pytest.importorskip("numpy")
    n = 120
    a = np.random.default_rng(120).normal(size=(n, n))
    a = a + a.T
    values, vectors = tarnex.diagonalize(a, accurate=accurate)
    # An independent check: A v = l v for every pair, the vectors orthonormal.
    scale = np.abs(values).max()
    assert np.abs(a @ vectors - vectors * values).max() < (1e-6 if not accurate else 1e-12) * scale
    assert np.abs(vectors.T @ vectors - np.eye(n)).max() < (1e-6 if not accurate else 1e-12)
    assert list(values) == sorted(values, reverse=True)
    # The C function on the same memory.
    lib = _library.library()
    solve = lib.tarnex_diagonalize_accurate_array if accurate else lib.tarnex_diagonalize_array
    c_values, c_vectors = np.zeros(n), np.zeros((n, n))
    assert solve(a.ctypes.data, n, c_vectors.ctypes.data, c_values.ctypes.data, None, None, 0) == 0
    assert values.tobytes() == c_values.tobytes() and vectors.tobytes() == c_vectors.tobytes()


def test_a_contiguous_matrix_is_read_where_it_lies():
    np = pytest.importorskip("numpy")
    n = 200
    a = np.diag(np.arange(n, dtype=np.float64)) + 0.5
    a.flags.writeable = False  # a copy would not need this, nor would it matter
    tracemalloc.start()
    try:
        values, vectors = tarnex.diagonalize(a)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    # The outputs alone: a copy of the matrix would add as much as the vectors.
    assert peak < 1.3 * (values.nbytes + vectors.nbytes)
    assert vectors.base is None or not np.shares_memory(vectors, a)
