"""What a user is told beside a result: a matrix that is not symmetric, bounds whose reading may not be what was
meant. The result is the same as without the line; the line goes to the log (Calc runs headless)."""
import re

import pytest
import tarnex

from conftest import bits, rows, values

UNIT = 2.0 ** -52  # a unit of rounding at 1


def upper_result(matrix):
    values_, vectors = tarnex.diagonalize(matrix)
    return rows(vectors) + [list(map(float, values_))]


def not_symmetric(row, column, upper, lower):
    return (f"TX.DIAGONALIZE: matrix: not symmetric: row {row}, column {column} holds {upper!r} but row {column}, "
            f"column {row} holds {lower!r}; the upper triangle is used")


NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:e[-+]?\d+)?")


def read_back(lines):
    """Each line as its words and the doubles its numbers read back to, so that a number may be written any way
    that reads back to the same double."""
    return [(NUMBER.split(line), [float(n) for n in NUMBER.findall(line)]) for line in lines]


DATA = [[v] for v in (0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5)]
COUNTED = [row[0] for row in DATA]

# (case, function, arguments as rows of cells, the expected result, the lines told).
CASES = [
    ("symmetric", "DIAGONALIZE", [[[2.0, -1.0, 0.5], [-1.0, 3.0, 0.25], [0.5, 0.25, 1.0]]], None, []),
    ("the largest asymmetry named", "DIAGONALIZE", [[[1.0, 2.0, 3.0], [2.5, 1.0, 4.0], [3.0, 10.0, 1.0]]], None,
     [not_symmetric(2, 3, 4.0, 10.0)]),
    ("equal asymmetries: the first row after row", "DIAGONALIZE",
     [[[1.0, 2.0, 5.0], [3.0, 1.0, 0.0], [6.0, 1.0, 1.0]]], None, [not_symmetric(1, 2, 2.0, 3.0)]),
    ("four units of rounding apart: symmetric", "DIAGONALIZE", [[[1.0, 1.0 + 4 * UNIT], [1.0, 2.0]]], None, []),
    ("five units apart: told", "DIAGONALIZE", [[[1.0, 1.0 + 5 * UNIT], [1.0, 2.0]]], None,
     [not_symmetric(1, 2, 1.0 + 5 * UNIT, 1.0)]),
    ("relative to the larger: 1e300 and its neighbours", "DIAGONALIZE",
     [[[1.0, 1e300, 0.0], [1e300 * (1 + 2 * UNIT), 1.0, 0.0], [1e-300, 0.0, 1.0]]], None,
     [not_symmetric(1, 3, 0.0, 1e-300)]),
    ("minus zero mirrors zero", "DIAGONALIZE", [[[1.0, -0.0], [0.0, 1.0]]], None, []),
    ("one element", "DIAGONALIZE", [[[4.0]]], None, []),
    ("bins in a row", "FREQUENCY", [DATA, [[1.0, 2.0, 4.0]]], rows(tarnex.frequency(COUNTED, [1.0, 2.0, 4.0])), []),
    ("bins in a block ascending row after row", "FREQUENCY", [DATA, [[1.0, 2.0], [3.0, 4.0], [5.0, 6.0]]],
     rows(tarnex.frequency(COUNTED, [1.0, 2.0, 3.0, 4.0, 5.0, 6.0])), []),
    ("bins in a block ascending column after column", "FREQUENCY", [DATA, [[1.0, 4.0], [2.0, 5.0], [3.0, 6.0]]],
     rows(tarnex.frequency(COUNTED, [1.0, 4.0, 2.0, 5.0, 3.0, 6.0])),
     ["TX.FREQUENCY: bins: the 6 bounds of 3 rows and 2 columns are read row after row and then do not ascend: "
      "row 1, column 2 holds 4.0 and row 2, column 1 holds 2.0; give the bounds as one column or one row"]),
    ("repeated bounds in a block", "FREQUENCY", [DATA, [[1.0, 2.0], [2.0, 3.0]]],
     rows(tarnex.frequency(COUNTED, [1.0, 2.0, 2.0, 3.0])), []),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_told_beside_the_same_result(sheet, log, case):
    _, function, arguments, expected, told = case
    if expected is None:
        expected = upper_result(arguments[0])
    cells = sheet.array(f"=TX.{function}({';'.join(sheet.put(a) for a in arguments)})", len(expected),
                        len(expected[0]))
    assert bits(values(cells)) == bits(expected)
    assert read_back(log.new_lines()) == read_back(told)
    # Recalculating gives the same result and tells nothing again: the line was told once for the formula.
    sheet.document.calculateAll()
    assert bits(values(cells)) == bits(expected)
    assert log.new_lines() == []
