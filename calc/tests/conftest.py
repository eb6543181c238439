"""A real Calc with tarnex.oxt installed, for the whole session, and helpers to fill and read its sheets.

TARNEX_OXT names the extension to install (scripts/test-calc.sh builds it);
TARNEX_LIBRARY the libtarnex.so the expected results come from, through the
Python module: the same build of the library as the one the extension carries.
"""
import os
import pathlib
import struct
import sys

import pytest

CALC_DIR = pathlib.Path(__file__).resolve().parent.parent
REPOSITORY_DIR = CALC_DIR.parent
sys.path.insert(0, str(CALC_DIR))
sys.path.insert(0, str(REPOSITORY_DIR / "python"))

from office import Office  # noqa: E402


def oxt_path():
    path = os.environ.get("TARNEX_OXT")
    if not path:
        pytest.exit("TARNEX_OXT must name the tarnex.oxt to test (scripts/test-calc.sh sets it)", 2)
    return pathlib.Path(path)


def bits(value):
    """The exact bits of a float, or of every float in nested rows, for comparisons to the last bit."""
    if isinstance(value, (list, tuple)):
        return [bits(v) for v in value]
    return struct.pack("<d", value).hex()


def rows(result):
    """A module result (NumPy array or lists, 1-D as a column) as a list of rows of floats."""
    values = result.tolist() if hasattr(result, "tolist") else result
    return [list(map(float, r)) if isinstance(r, (list, tuple)) else [float(r)] for r in values]


def column_name(index):
    name = ""
    index += 1
    while index:
        index, remainder = divmod(index - 1, 26)
        name = chr(ord("A") + remainder) + name
    return name


def address(column, row, columns=1, rows_=1):
    """A1-style range of rows_ x columns cells from (column, row), both from 0."""
    first = f"{column_name(column)}{row + 1}"
    if columns == 1 and rows_ == 1:
        return first
    return f"{first}:{column_name(column + columns - 1)}{row + rows_}"


class Sheet:
    """The first sheet of a new Calc document: inputs placed left to right, formulas to their right."""

    def __init__(self, office, hidden=True):
        self.document = office.new_sheet_document(hidden)
        self.sheet = self.document.Sheets.getByIndex(0)
        self.next_column = 0

    def cell(self, column, row):
        return self.sheet.getCellByPosition(column, row)

    def put(self, matrix):
        """Writes matrix (rows of numbers, texts, None for blank, or '=formula') in new columns; its address."""
        column = self.next_column
        width = max(len(row) for row in matrix)
        if all(isinstance(v, float) for row in matrix for v in row) and all(len(row) == width for row in matrix):
            target = self.sheet.getCellRangeByName(address(column, 0, width, len(matrix)))
            target.setDataArray(tuple(tuple(row) for row in matrix))
            self.next_column += width + 1
            return address(column, 0, width, len(matrix))
        for r, row in enumerate(matrix):
            for c, value in enumerate(row):
                cell = self.cell(column + c, r)
                if value is None:
                    continue
                if isinstance(value, str) and value.startswith("="):
                    cell.setFormula(value)
                elif isinstance(value, str):
                    cell.setString(value)
                else:
                    cell.setValue(value)
        self.next_column += width + 1
        return address(column, 0, width, len(matrix))

    def array(self, formula, rows_, columns):
        """Enters formula as an array formula over rows_ x columns new cells; the cell range."""
        target = self.sheet.getCellRangeByName(address(self.next_column, 0, columns, rows_))
        self.next_column += columns + 1
        target.setArrayFormula(formula)
        return target

    def close(self):
        self.document.close(True)


def values(cell_range):
    """The cells of a range as rows of floats, read through the API."""
    return [list(row) for row in cell_range.getDataArray()]


def errors(cell_range):
    """The error code of every cell of a range (0 for a cell holding a value)."""
    address_ = cell_range.getRangeAddress()
    return [[cell_range.getCellByPosition(c, r).getError()
             for c in range(address_.EndColumn - address_.StartColumn + 1)]
            for r in range(address_.EndRow - address_.StartRow + 1)]


class Log:
    """The add-in's log in the profile (Calc runs headless): the lines written since the last read."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def new_lines(self):
        if not self.path.exists():
            return []
        with open(self.path, encoding="utf-8") as f:
            f.seek(self.offset)
            text = f.read()
            self.offset = f.tell()
        # Each line starts with a time stamp; the text is what the user is told.
        return [line.split(" ", 1)[1] for line in text.splitlines()]


@pytest.fixture(scope="session")
def office():
    instance = Office(oxt_path())
    folder, process, sockets = instance.folder, instance.process, instance.sockets
    assert any("OSL_PIPE" in s for s in sockets), sockets  # its pipes were seen, so close() can remove them
    yield instance
    instance.close()
    assert not folder.exists()
    assert process.poll() is not None
    assert [s for s in sockets if os.path.lexists(s)] == []


@pytest.fixture
def sheet(office):
    s = Sheet(office)
    yield s
    s.close()


@pytest.fixture
def log(office):
    journal = Log(office.profile / "user" / "tarnex.log")
    journal.new_lines()
    return journal
