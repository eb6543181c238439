"""Ranges as a user and an attacker give them: every sheet of a 3-D range, ranges far larger than their
values, and what can only be a reference given as an array. Each gives Calc's own answer, a refusal that
names the range, or a result, and the office's resident size never grows past what the values need."""
import contextlib
import subprocess
import sys

import pytest

from conftest import errors, values

ILLEGAL_ARGUMENT, WRONG_TYPE = 502, 504
MEGABYTE = 1 << 20
# What a call may add to soffice's resident size: far below one copy of a sheet-sized range (a million
# cells take tens of megabytes as UNO values), far above a few thousand values and Calc's own caches.
GROWTH_BOUND = 64 * MEGABYTE
# Past this growth soffice is killed: a range read whole would otherwise take the machine's memory.
KILL_GROWTH = 2048 * MEGABYTE


# Samples a process's resident size until its standard input closes, killing its process group past a
# bound, and prints the peak. A process of its own: the test's own threads wait while a UNO call runs.
WATCHER = """
import os, select, signal, sys
pid, group, before, bound = map(int, sys.argv[1:])
peak = 0
while not select.select([sys.stdin], [], [], 0.005)[0]:
    try:
        with open(f"/proc/{pid}/status") as f:
            rss = next(int(l.split()[1]) * 1024 for l in f if l.startswith("VmRSS:"))
    except (OSError, StopIteration):
        break
    peak = max(peak, rss - before)
    if rss - before > bound:
        os.killpg(group, signal.SIGKILL)
        break
print(peak)
"""


@contextlib.contextmanager
def resident_growth(office):
    """Samples soffice's resident size while the block runs; yields a list that then holds the peak growth."""
    before = office.resident_bytes()
    watcher = subprocess.Popen([sys.executable, "-c", WATCHER, str(office.soffice_pid()), str(office.process.pid),
                                str(before), str(KILL_GROWTH)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
    peak = [0]
    try:
        yield peak
    finally:
        output, _ = watcher.communicate("", timeout=30)
        peak[0] = max(int(output or 0), office.resident_bytes() - before if office.process.poll() is None else 0)


def new_sheets(sheet, names):
    """Adds sheets after the first, named names; the document's sheets, the first one first."""
    sheets = sheet.document.Sheets
    for k, name in enumerate(names):
        sheets.insertNewByName(name, k + 1)
    return [sheets.getByIndex(k) for k in range(len(names) + 1)]


def quoted(name):
    return "$'" + name.replace("'", "''") + "'" if not name.isalnum() else "$" + name


@pytest.mark.parametrize("names, last_row", [(["Sheet2", "Sheet3"], 20), (["It's two", "three.3"], 20),
                                             (["Sheet2", "Sheet3"], 1048576)],
                         ids=["plain", "quoted names", "whole columns"])
def test_frequency_of_a_3d_range_counts_every_sheet_as_calc_s_own(sheet, names, last_row):
    sheets = new_sheets(sheet, names)
    for k, s in enumerate(sheets):
        s.getCellRangeByName("A1:A20").setDataArray(tuple(((i * 7 + k * 3) % 13 * 1.0,) for i in range(20)))
    sheets[1].getCellRangeByName("A5").setString("text")  # skipped, as Calc skips it
    sheets[2].getCellRangeByName("A6").clearContents(1023)  # a blank, skipped
    bins = "$Sheet1.$C$1:$C$4"
    sheets[0].getCellRangeByName("C1:C4").setDataArray(((2.0,), (5.0,), (7.0,), (10.0,)))
    span = f"$Sheet1.$A$1:{quoted(names[-1])}.$A${last_row}"
    target = sheets[0].getCellRangeByName("E1:E5")
    target.setArrayFormula(f"=TX.FREQUENCY({span};{bins})")
    calcs = sheets[0].getCellRangeByName("F1:F5")
    calcs.setArrayFormula(f"=FREQUENCY({span};{bins})")
    assert errors(target) == [[0]] * 5
    assert values(target) == values(calcs)
    assert sum(v[0] for v in values(target)) == 58.0


# (case, formula over Sheet1 to Sheet3's A1:B20 as SPAN, result rows and columns, the line told).
REFUSED_3D = [
    ("a series", "=TX.SMOOTHSG(SPAN;2;0)", (20, 2), "TX.SMOOTHSG: data: the 3-D range Sheet1.A1:Sheet3.B20 spans "
     "3 sheets; the result takes the shape of one sheet's range, so give the range of one sheet"),
    ("bins", "=TX.FREQUENCY($Sheet1.$D$1:$D$5;SPAN)", (41, 1), "TX.FREQUENCY: bins: the 3-D range "
     "Sheet1.A1:Sheet3.B20 spans 3 sheets; the result takes the shape of one sheet's range, so give the range "
     "of one sheet"),
    ("knots", "=TX.CALCSPLINE(SPAN;$Sheet1.$D$1:$G$4;1)", (1, 1), "TX.CALCSPLINE: knots: the 3-D range "
     "Sheet1.A1:Sheet3.B20 spans 3 sheets; the result takes the shape of one sheet's range, so give the range "
     "of one sheet"),
]


@pytest.mark.parametrize("case", REFUSED_3D, ids=[c[0] for c in REFUSED_3D])
def test_a_3d_range_where_the_result_takes_its_shape_is_refused_by_name(sheet, log, case):
    _, formula, (rows_, columns), told = case
    sheets = new_sheets(sheet, ["Sheet2", "Sheet3"])
    for s in sheets:
        s.getCellRangeByName("A1:B20").setDataArray(tuple((float(i), float(-i)) for i in range(20)))
    sheets[0].getCellRangeByName("D1:G5").setDataArray(tuple((float(i),) * 4 for i in range(5)))
    target = sheets[0].getCellRangeByName(f"I1:{chr(ord('I') + columns - 1)}{rows_}")
    target.setArrayFormula(formula.replace("SPAN", "$Sheet1.$A$1:$Sheet3.$B$20"))
    assert errors(target) == [[ILLEGAL_ARGUMENT] * columns] * rows_
    assert log.new_lines() == [told]


@pytest.mark.parametrize("formula", ["=TX.SMOOTHSG({1;2;3;4;5;6};1;0)", "=TX.FREQUENCY({1;2;3};{2})",
                                     "=TX.SMOOTHSG(ABS(A1:A6);1;0)"], ids=["inline data", "inline bins",
                                                                         "a computed series"])
def test_an_array_where_a_reference_is_wanted_is_calc_s_wrong_type(sheet, log, formula):
    sheet.put([[float(i)] for i in range(6)])
    cells = sheet.array(formula, 6, 1)
    assert errors(cells) == [[WRONG_TYPE]] * 6
    assert log.new_lines() == []


def whole_sheet_data(sheet, count):
    """count values spread over the first sheet: down column A, across row 3, and in the last cell."""
    s = sheet.sheet
    s.getCellRangeByName(f"A1:A{count}").setDataArray(tuple(((i % 17) * 0.5,) for i in range(count)))
    s.getCellRangeByName("B3:AMJ3").setDataArray((tuple((c % 11) * 1.0 for c in range(1023)),))
    s.getCellRangeByName("AMJ1048576").setValue(99.0)
    return count + 1023 + 1


def test_frequency_of_a_whole_sheet_costs_what_its_values_cost(office, sheet):
    count = whole_sheet_data(sheet, 5000)
    sheets = new_sheets(sheet, ["Formulas"])
    sheets[1].getCellRangeByName("C1:C4").setDataArray(((1.0,), (3.0,), (5.0,), (8.0,)))
    ours = sheets[1].getCellRangeByName("E1:E5")
    with resident_growth(office) as grown:
        ours.setArrayFormula("=TX.FREQUENCY($Sheet1.$A$1:$AMJ$1048576;C1:C4)")
    calcs = sheets[1].getCellRangeByName("F1:F5")
    calcs.setArrayFormula("=FREQUENCY($Sheet1.$A$1:$AMJ$1048576;C1:C4)")
    assert errors(ours) == [[0]] * 5
    assert values(ours) == values(calcs)
    assert sum(v[0] for v in values(ours)) == count
    assert grown[0] < GROWTH_BOUND, f"soffice grew by {grown[0] / MEGABYTE:.0f} MB"


@pytest.mark.parametrize("case", [
    ("a series over 50 columns", "=TX.SMOOTHSG($Sheet1.$A$1:$AX$1048576;1;0)", (4, 1),
     "TX.SMOOTHSG: data: row 1, column 2 is blank; every cell must hold a number"),
    ("a matrix of the whole sheet", "=TX.DIAGONALIZE($Sheet1.$A$1:$AMJ$1048576)", (2, 2),
     "TX.DIAGONALIZE: matrix: row 1, column 2 is blank; every cell must hold a number"),
    ("weights of a whole column", "=TX.SMOOTHWEIGHTS($Sheet1.$A$1:$A$20;$Sheet1.$B:$B;1)", (4, 1),
     "TX.SMOOTHWEIGHTS: weights: row 1, column 1 is blank; every cell must hold a number"),
], ids=lambda c: c[0])
def test_a_huge_range_with_blanks_is_refused_before_it_is_read(office, sheet, log, case):
    _, formula, (rows_, columns), told = case
    whole_sheet_data(sheet, 5000)
    sheets = new_sheets(sheet, ["Formulas"])
    cells = sheets[1].getCellRangeByPosition(4, 0, 4 + columns - 1, rows_ - 1)
    with resident_growth(office) as grown:
        cells.setArrayFormula(formula)
    assert errors(cells) == [[ILLEGAL_ARGUMENT] * columns] * rows_
    assert log.new_lines() == [told]
    assert grown[0] < GROWTH_BOUND, f"soffice grew by {grown[0] / MEGABYTE:.0f} MB"
