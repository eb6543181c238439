"""diagonalize: the eigenpairs in the library's order, the caller's matrix untouched, what is refused."""
import math

import pytest

import tarnex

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
    with pytest.raises(ValueError, match="matrix holds 8281 values; an array holds at most 8191"):
        tarnex.diagonalize([[0] * 91] * 91)


def test_the_largest_matrix_is_accepted():
    values, vectors = tarnex.diagonalize([[float(r == c) * (r + 1) for c in range(90)] for r in range(90)])
    assert plain(values) == [float(v) for v in range(90, 0, -1)]
    assert len(plain(vectors)) == 90


def test_no_work_block_raises_the_library_message(refuse_pool):
    refuse_pool(1)
    with pytest.raises(tarnex.TarnexError, match="DIAGONALIZE: Out of memory"):
        tarnex.diagonalize([[3, 1], [1, 1]])
