"""What a user sees when a call gives no result: error values in the cells, and the reason in the log."""
import time

import pytest
import tarnex

from conftest import errors

ILLEGAL_ARGUMENT = 502  # Err:502, what Calc shows for the add-in's refusal

SPLINE_X = [[0.0], [1.0], [2.0]]
SPLINE_TABLE = [[0.0, 1.5, 0.0, -0.5], [1.0, 0.0, -1.5, 0.5]]


def module_says(function, *arguments):
    """The line the user must see for a call the module refuses: the function's name, then its message."""
    with pytest.raises(tarnex.TarnexError) as refused:
        getattr(tarnex, function.lower())(*arguments)
    return f"TX.{function}: {refused.value.message}"


# (case, function, arguments: ranges as rows of cells, or formula text as it stands; result shape; the log line:
# the module's own message where it refuses the same call, else the add-in's reason).
REFUSALS = [
    ("not square", "DIAGONALIZE", [[[1.0, 2.0, 3.0], [2.0, 1.0, 0.0]]], (3, 3),
     module_says("DIAGONALIZE", [[1.0, 2.0, 3.0], [2.0, 1.0, 0.0]])),
    ("a blank in a matrix", "DIAGONALIZE", [[[1.0, 2.0], [None, 1.0]]], (3, 2),
     "TX.DIAGONALIZE: matrix: row 2, column 1 is blank; every cell must hold a number"),
    ("text in a matrix", "DIAGONALIZE", [[[1.0, "two"], [2.0, 1.0]]], (3, 2),
     'TX.DIAGONALIZE: matrix: row 1, column 2 holds the text "two", not a number'),
    ("a blank in the bins", "FREQUENCY", [[[1.0], [2.0]], [[1.5], [None]]], (3, 1),
     "TX.FREQUENCY: bins: row 2, column 1 is blank; every cell must hold a number"),
    ("text in the weights", "SMOOTHWEIGHTS", [[[1.0]] * 6, [[1.0], ["two"], [1.0]], "3"], (6, 1),
     'TX.SMOOTHWEIGHTS: weights: row 2, column 1 holds the text "two", not a number'),
    ("a blank in a spline table", "CALCSPLINE", [SPLINE_X, [[0.0, 1.5, None, -0.5], [1.0, 0.0, -1.5, 0.5]], "1"],
     (1, 1), "TX.CALCSPLINE: table: row 1, column 3 is blank; every cell must hold a number"),
    ("a blank in y", "CUBICSPLINES", [SPLINE_X, [[1.0], [None], [3.0]]], (2, 4),
     "TX.CUBICSPLINES: y: row 2, column 1 is blank; every cell must hold a number"),
    ("one point", "CUBICSPLINES", [[[1.0]], [[2.0]]], (1, 4),
     module_says("CUBICSPLINES", [[1.0]], [[2.0]])),
    ("degree 0", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, "0"], (6, 3), module_says("POLYCURVEFIT", SPLINE_X, SPLINE_X, 0)),
    ("a blank degree counts as 0", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, [[None]]], (6, 3),
     module_says("POLYCURVEFIT", SPLINE_X, SPLINE_X, 0)),
    ("degree 1.5", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, "1.5"], (8, 3),
     "TX.POLYCURVEFIT: degree must be a whole number, not 1.5"),
    # The accurate fit's own refusal, in its own words; a choice of method that is neither TRUE nor FALSE.
    ("degree 0, accurate", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, "0", "TRUE"], (6, 3),
     module_says("POLYCURVEFIT", SPLINE_X, SPLINE_X, 0, True)),
    ("accurate 2", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, "1", "2"], (8, 3),
     "TX.POLYCURVEFIT: accurate must be TRUE or FALSE (1 or 0), not 2.0"),
    ("accurate of two cells", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, "1", [[1.0], [0.0]]], (8, 3),
     "TX.POLYCURVEFIT: accurate must be one value, TRUE or FALSE, not 2 x 1 cells"),
    ("accurate as text", "DIAGONALIZE", [[[2.0]], '"yes"'], (2, 1),
     'TX.DIAGONALIZE: accurate must be TRUE or FALSE, not the text "yes"'),
    ("accurate -0.5 in a cell", "DIAGONALIZE", [[[2.0]], [[-0.5]]], (2, 1),
     "TX.DIAGONALIZE: accurate must be TRUE or FALSE (1 or 0), not -0.5"),
    ("window 6", "SMOOTHSG", [[[1.0]] * 20, "6", "0"], (20, 1),
     module_says("SMOOTHSG", [[1.0]] * 20, 6, 0)),
    ("order 3", "SMOOTHSG", [[[1.0]] * 20, "1", "3"], (20, 1),
     module_says("SMOOTHSG", [[1.0]] * 20, 1, 3)),
]


def formula(sheet, function, arguments):
    texts = [sheet.put(a) if isinstance(a, list) else a for a in arguments]
    return f"=TX.{function}({';'.join(texts)})"


@pytest.mark.parametrize("case", REFUSALS, ids=[c[0] for c in REFUSALS])
def test_refusal_shows_errors_and_tells_why(sheet, log, case):
    _, function, arguments, (rows_, columns), told = case
    started = time.monotonic()
    cells = sheet.array(formula(sheet, function, arguments), rows_, columns)
    assert time.monotonic() - started < 20
    assert errors(cells) == [[ILLEGAL_ARGUMENT] * columns] * rows_
    assert log.new_lines() == [told]


# Error cells, and text where one number is wanted: Calc stops the call itself, so the cells show an
# error and the log stays quiet.
ERROR_CELLS = [
    ("#N/A in a histogram's data", "FREQUENCY", [[[1.0], ["=NA()"], [3.0]], [[2.0]]], (2, 1)),
    ("#DIV/0! in a matrix", "DIAGONALIZE", [[[1.0, "=1/0"], [2.0, 1.0]]], (3, 2)),
    ("an error as the degree", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, [["=NA()"]]], (6, 3)),
    ("an error as t", "CALCSPLINE", [SPLINE_X, SPLINE_TABLE, [["=SQRT(-1)"]]], (1, 1)),
    ("text as the degree", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, [["two"]]], (6, 3)),
    ("an error as accurate", "DIAGONALIZE", [[[2.0]], [["=NA()"]]], (2, 1)),
    ("an error in a range as accurate", "POLYCURVEFIT", [SPLINE_X, SPLINE_X, "1", "{1}/0"], (8, 3)),
    ("an error in the weights", "SMOOTHWEIGHTS", [[[1.0]] * 6, [[1.0], ['=VALUE("x")'], [1.0]], "3"], (6, 1)),
]


@pytest.mark.parametrize("case", ERROR_CELLS, ids=[c[0] for c in ERROR_CELLS])
def test_an_error_cell_gives_an_error_result(sheet, log, case):
    _, function, arguments, (rows_, columns) = case
    cells = sheet.array(formula(sheet, function, arguments), rows_, columns)
    assert all(code != 0 for row in errors(cells) for code in row)
    assert log.new_lines() == []


def test_a_result_beside_the_refusals_is_untouched(sheet, log):
    # A refused call leaves nothing behind that changes the next good one, and recalculation calls again.
    bad = sheet.array(f"=TX.DIAGONALIZE({sheet.put([[1.0, 2.0]])})", 2, 2)
    good = sheet.array(f"=TX.DIAGONALIZE({sheet.put([[2.0]])})", 2, 1)
    for _ in range(2):
        assert errors(bad) == [[ILLEGAL_ARGUMENT] * 2] * 2
        assert [list(r) for r in good.getDataArray()] == [[1.0], [2.0]]
        assert log.new_lines() == ["TX.DIAGONALIZE: Symmetric matrix must be square"]
        sheet.document.calculateAll()


def test_a_result_that_is_not_a_number_shows_as_num(sheet, log):
    # A divisor of 0 gives infinities, 0/0 NaN: a cell holds neither, so Calc shows #NUM! there.
    cells = sheet.array(f"=TX.SMOOTHWEIGHTS({sheet.put([[1.0], [0.0], [0.0], [0.0], [2.0]])};"
                        f"{sheet.put([[1.0], [1.0], [1.0]])};0)", 5, 1)
    assert errors(cells) == [[503]] * 5
    assert log.new_lines() == []
