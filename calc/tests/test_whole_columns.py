"""Ranges longer than a library record holds, and whole columns, which end at their last value."""
import random

import tarnex

from conftest import bits, column_name, errors, rows, values

ILLEGAL_ARGUMENT = 502
ALL_CONTENTS = 1023  # com.sun.star.sheet.CellFlags: everything a cell holds


def fill_column(sheet, cells):
    """Writes cells (numbers, texts, None for blank) down a new column from row 1 in one call; its letter."""
    at = sheet.next_column
    letter = column_name(at)
    sheet.sheet.getCellRangeByName(f"{letter}1:{letter}{len(cells)}").setDataArray(
        tuple(("" if v is None else v,) for v in cells))
    # setDataArray makes "" an empty text; a blank is a cell with nothing in it.
    for row, v in enumerate(cells):
        if v is None:
            sheet.cell(at, row).clearContents(ALL_CONTENTS)
    sheet.next_column += 2
    return letter


def test_frequency_of_a_whole_column_counts_as_calc_s_own(sheet):
    draw = random.Random(27)
    data = [round(draw.uniform(-4, 4), 3) for _ in range(20000)]
    # Blanks and text inside the column are skipped, as Calc's FREQUENCY skips them.
    cells = [None if i % 997 == 5 else "n/a" if i % 1009 == 7 else v for i, v in enumerate(data)]
    column = fill_column(sheet, cells)
    bins = sheet.put([[b] for b in [-3.0, -2.0, -1.5, -1.0, 0.0, 0.5, 1.0, 2.0, 2.5, 3.0]])
    ours = sheet.array(f"=TX.FREQUENCY({column}:{column};{bins})", 11, 1)
    calcs = sheet.array(f"=FREQUENCY({column}:{column};{bins})", 11, 1)
    assert errors(ours) == [[0]] * 11
    assert values(ours) == values(calcs)
    assert sum(v[0] for v in values(ours)) == len([c for c in cells if isinstance(c, float)])


def test_a_smoothing_of_a_whole_column_is_as_long_as_its_values(sheet):
    draw = random.Random(28)
    data = [draw.gauss(0, 1) for _ in range(12000)]
    column = fill_column(sheet, data)
    extra = 3
    cells = sheet.array(f"=TX.SMOOTHSG({column}:{column};3;1)", len(data) + extra, 1)
    got = values(cells)
    assert bits(got[:len(data)]) == bits(rows(tarnex.smoothsg(data, 3, 1)))
    # Below the series the array formula has no value to show.
    below = sheet.sheet.getCellRangeByName(f"{column_name(sheet.next_column - 2)}{len(data) + 1}:"
                                           f"{column_name(sheet.next_column - 2)}{len(data) + extra}")
    assert all(code != 0 for row in errors(below) for code in row)


def test_a_blank_inside_a_whole_column_is_refused_as_in_any_range(sheet, log):
    column = fill_column(sheet, [1.0, 2.0, None, 4.0, 5.0, 6.0, 7.0])
    cells = sheet.array(f"=TX.SMOOTHSG({column}:{column};1;0)", 7, 1)
    assert errors(cells) == [[ILLEGAL_ARGUMENT]] * 7
    assert log.new_lines() == ["TX.SMOOTHSG: data: row 3, column 1 is blank; every cell must hold a number"]
