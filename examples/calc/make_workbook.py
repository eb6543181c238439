#!/usr/bin/env python3
"""Writes tarnex.fods: one sheet per function, its inputs from the other examples and its formulas.

The workbook is flat XML so that its changes read as text. Formulas are stored
as Calc stores an add-in's calls (the service's name before the function's);
Calc shows them as TX.FREQUENCY and so on once the extension is installed.
Run it again after changing an example's data: python3 examples/calc/make_workbook.py
"""
import csv
import pathlib
from xml.sax.saxutils import quoteattr, escape

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parent
PREFIX = "ORG.TARNEX.CALC.TARNEX."


def read(name, header=False):
    with open(EXAMPLES / name, newline="") as f:
        rows = [[float(v) for v in row] for row in list(csv.reader(f))[1 if header else 0:] if row]
    return rows


def column(name, header=False):
    return [row[0] for row in read(name, header)]


def letter(index):
    return chr(ord("A") + index)


def ref(column_index, row, absolute=False):
    """A cell reference in the file's syntax; row counts from 1."""
    d = "$" if absolute else ""
    return f"{d}{letter(column_index)}{d}{row}"


def span(c0, r0, c1, r1, absolute=False):
    return f"[.{ref(c0, r0, absolute)}:.{ref(c1, r1, absolute)}]"


class Sheet:
    """Cells by (row, column) from 0: a number, a text, or a formula (text starting with '=')."""

    def __init__(self, name):
        self.name = name
        self.cells = {}

    def put(self, row, col, value, spans=None):
        self.cells[(row, col)] = (value, spans)

    def put_column(self, col, title, values, first_row=1):
        self.put(0, col, title)
        for i, v in enumerate(values):
            self.put(first_row + i, col, v)

    def xml(self):
        rows = max(r for r, _ in self.cells) + 1
        cols = max(c for _, c in self.cells) + 1
        out = [f'  <table:table table:name={quoteattr(self.name)}>',
               f'   <table:table-column table:number-columns-repeated="{cols}"/>']
        for r in range(rows):
            out.append("   <table:table-row>")
            for c in range(cols):
                out.append("    " + cell_xml(*self.cells.get((r, c), (None, None))))
            out.append("   </table:table-row>")
        out.append("  </table:table>")
        return "\n".join(out)


def cell_xml(value, spans):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, str) and value.startswith("="):
        extra = ""
        if spans:
            extra = (f' table:number-matrix-columns-spanned="{spans[0]}"'
                     f' table:number-matrix-rows-spanned="{spans[1]}"')
        return f'<table:table-cell table:formula={quoteattr("of:" + value)}{extra}/>'
    if isinstance(value, str):
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    return f'<table:table-cell office:value-type="float" office:value="{value!r}"/>'


def array_formula(sheet, row, col, rows, cols, formula, title):
    """An array formula over rows x cols cells from (row, col), under a title in the row above."""
    sheet.put(row - 1, col, title)
    sheet.put(row, col, formula, (cols, rows))


def frequency():
    s = Sheet("FREQUENCY")
    data, bins = column("frequency/data.csv"), column("frequency/bins.csv")
    s.put_column(0, "data", data)
    s.put_column(1, "bins", bins)
    array_formula(s, 1, 3, len(bins) + 1, 1,
                  f"={PREFIX}FREQUENCY({span(0, 2, 0, len(data) + 1)};{span(1, 2, 1, len(bins) + 1)})", "counts")
    # The same bounds in a row are the same list: the same counts, in a column.
    s.put(0, 5, "bins as a row")
    for i, v in enumerate(bins):
        s.put(1, 5 + i, v)
    array_formula(s, 4, 5, len(bins) + 1, 1,
                  f"={PREFIX}FREQUENCY({span(0, 2, 0, len(data) + 1)};{span(5, 2, 4 + len(bins), 2)})",
                  "counts by the row")
    return s


def diagonalize():
    s = Sheet("DIAGONALIZE")
    matrix = read("diagonalize/matrix.csv")
    n = len(matrix)
    s.put(0, 0, "matrix")
    for r, row in enumerate(matrix):
        for c, v in enumerate(row):
            s.put(1 + r, c, v)
    array_formula(s, 1, n + 1, n + 1, n, f"={PREFIX}DIAGONALIZE({span(0, 2, n - 1, n + 1)})",
                  "eigenvectors (columns), then the eigenvalues")
    # Below, the same matrix with one element under the diagonal changed: the same result, and a line
    # telling that it is not symmetric.
    top = n + 3
    s.put(top - 1, 0, "not symmetric: row 4, column 2 changed")
    for r, row in enumerate(matrix):
        for c, v in enumerate(row):
            s.put(top + r, c, v + 0.5 if (r, c) == (3, 1) else v)
    array_formula(s, top, n + 1, n + 1, n, f"={PREFIX}DIAGONALIZE({span(0, top + 1, n - 1, top + n)})",
                  "of its upper triangle")
    return s


def polycurvefit():
    s = Sheet("POLYCURVEFIT")
    x, y = column("polycurvefit/time.csv", True), column("polycurvefit/height.csv", True)
    n, degree = len(x), 2
    s.put_column(0, "time", x)
    s.put_column(1, "height", y)
    s.put(0, 2, "degree")
    s.put(1, 2, float(degree))
    array_formula(s, 1, 4, max(2 * degree + 6, n), 3,
                  f"={PREFIX}POLYCURVEFIT({span(0, 2, 0, n + 1)};{span(1, 2, 1, n + 1)};[.C2])",
                  "fitted, residual, coefficients and statistics")
    return s


def spline_inputs(s):
    x, y = column("spline/x.csv"), column("spline/y.csv")
    s.put_column(0, "x", x)
    s.put_column(1, "y", y)
    return len(x)


def cubicsplines():
    s = Sheet("CUBICSPLINES")
    n = spline_inputs(s)
    array_formula(s, 1, 3, n - 1, 4, f"={PREFIX}CUBICSPLINES({span(0, 2, 0, n + 1)};{span(1, 2, 1, n + 1)})",
                  "a, b, c, d by interval")
    return s


def calcspline():
    s = Sheet("CALCSPLINE")
    n = spline_inputs(s)
    array_formula(s, 1, 3, n - 1, 4, f"={PREFIX}CUBICSPLINES({span(0, 2, 0, n + 1)};{span(1, 2, 1, n + 1)})",
                  "table")
    grid = column("spline/grid.csv") + [4.25, 16.0]
    s.put_column(8, "t", grid)
    s.put(0, 9, "spline at t")
    for i in range(len(grid)):
        s.put(1 + i, 9, f"={PREFIX}CALCSPLINE({span(0, 2, 0, n + 1, True)};{span(3, 2, 6, n, True)};[.I{2 + i}])")
    return s


def smoothsg():
    s = Sheet("SMOOTHSG")
    data = column("smooth/noisy.csv")
    n = len(data)
    s.put_column(0, "noisy", data)
    array_formula(s, 1, 1, n, 1, f"={PREFIX}SMOOTHSG({span(0, 2, 0, n + 1)};2;0)", "smoothed, 7 points")
    array_formula(s, 1, 2, n, 1, f"={PREFIX}SMOOTHSG({span(0, 2, 0, n + 1)};3;1)", "slope, 9 points")
    return s


def smoothweights():
    s = Sheet("SMOOTHWEIGHTS")
    data, weights = column("smooth/noisy.csv"), column("smooth/weights.csv")
    n = len(data)
    s.put_column(0, "noisy", data)
    s.put_column(3, "weights", weights)
    s.put(0, 4, "divisor")
    s.put(1, 4, 9.0)
    array_formula(s, 1, 1, n, 1,
                  f"={PREFIX}SMOOTHWEIGHTS({span(0, 2, 0, n + 1)};{span(3, 2, 3, len(weights) + 1)};[.E2])",
                  "weighted 1 2 3 2 1 / 9")
    return s


HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body>
  <office:spreadsheet>
"""
TAIL = """  </office:spreadsheet>
 </office:body>
</office:document>
"""


def main():
    sheets = [frequency(), diagonalize(), polycurvefit(), cubicsplines(), calcspline(), smoothsg(), smoothweights()]
    text = HEAD + "\n".join(s.xml() for s in sheets) + "\n" + TAIL
    (HERE / "tarnex.fods").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
