"""The log stays bounded: a line told beside a result is told once per formula until its text changes, and
a log grown past its limit is set aside and started anew."""
from conftest import column_name, errors

KNOTS = [[0.0], [1.0], [2.0]]
TABLE = [[0.0, 1.5, 0.0, -0.5], [1.0, 0.0, -1.5, 0.5]]

LOG_LIMIT = 1 << 20  # the add-in's: past this size the log becomes tarnex.log.1


def spline_sheet(sheet, count):
    """count single-cell splines, every one evaluated outside its knots; the column of their abscissas."""
    knots, table = sheet.put(KNOTS), sheet.put(TABLE)
    sheet.put([[20.0 + k] for k in range(count)])
    at = column_name(sheet.next_column - 2)
    cells = sheet.sheet.getCellRangeByName(sheet.put([[f"=TX.CALCSPLINE({knots};{table};{at}{k + 1})"]
                                                      for k in range(count)]))
    assert all(code == [0] for code in errors(cells))  # reading them calculates them
    return at


def test_a_recalculation_tells_nothing_twice(sheet, log):
    count = 622
    at = spline_sheet(sheet, count)
    first = log.new_lines()
    assert len(first) == count and len(set(first)) == count
    for _ in range(4):
        sheet.document.calculateAll()
        assert log.new_lines() == []
    # A changed abscissa changes its cell's line, which is told once more.
    sheet.sheet.getCellRangeByName(f"{at}7").setValue(55.5)
    sheet.document.calculateAll()
    changed = log.new_lines()
    assert len(changed) == 1 and "55.5" in changed[0]


def test_a_full_log_is_set_aside(office, sheet, log):
    path = log.path
    with open(path, "a", encoding="utf-8") as f:
        f.write(("2000-01-01T00:00:00 an old line\n" * (LOG_LIMIT // 32 + 1)))
    old_size = path.stat().st_size
    spline_sheet(sheet, 1)
    aside = path.with_name(path.name + ".1")
    assert aside.stat().st_size == old_size
    lines = path.read_text(encoding="utf-8").splitlines()
    assert len(lines) == 1 and "TX.CALCSPLINE: t outside the knots" in lines[0]
    log.offset = path.stat().st_size
