#!/usr/bin/python3
"""Installs tarnex.oxt into a throwaway Calc, recalculates a workbook and prints every formula's results.

Usage: calc/recalc.py OXT WORKBOOK [--save COPY.ods]

For each sheet, each formula is printed as the cells it fills and its text, then
its values as CSV: an array formula over its whole range, and a formula filled
down a column (the same formula but for its relative references) once, over the
cells it was filled into, as its first cell's text and ", filled down". A value
is the shortest text that reads back to the same double (Python's repr), an
error cell its error text. Last come the lines the add-in told while
recalculating (it runs headless, so they are in its log), each once.
"""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from office import Office, properties  # noqa: E402

FORMULA = 16  # com.sun.star.sheet.CellFlags.FORMULA
R1C1 = 2  # com.sun.star.sheet.AddressConvention.XL_R1C1
TOLD = "== told by the add-in"


def cell_text(cell):
    if cell.getError():
        return cell.getString()
    return repr(cell.getValue())


def range_name(cell_range):
    return cell_range.AbsoluteName.split(".", 1)[1].replace("$", "")


def formulas(document, sheet, address):
    """The formulas of a block of formula cells as (range, text), top-left cell first, row after row.

    Calc gives adjacent formula cells as one block, whatever formulas they hold: an array formula
    is found from any of its cells, and a formula filled down is told by its R1C1 text, which is
    the same in every cell it was filled into.
    """
    parser = document.createInstance("com.sun.star.sheet.FormulaParser")
    parser.FormulaConvention = R1C1

    def pattern(cell):
        return parser.printFormula(cell.getTokens(), cell.CellAddress)

    taken, found = set(), []
    for row in range(address.StartRow, address.EndRow + 1):
        for column in range(address.StartColumn, address.EndColumn + 1):
            if (column, row) in taken:
                continue
            cell = sheet.getCellByPosition(column, row)
            text = cell.getPropertyValue("FormulaLocal")
            if text.startswith("{"):
                cursor = sheet.createCursorByRange(cell)
                cursor.collapseToCurrentArray()
                span = cursor.getRangeAddress()
            else:
                span, end, first = cell.getRangeAddress(), row, pattern(cell)
                while end < address.EndRow:
                    below = sheet.getCellByPosition(column, end + 1)
                    if below.getPropertyValue("FormulaLocal").startswith("{") or pattern(below) != first:
                        break
                    end += 1
                span.EndRow = end
                if end > row:
                    text += ", filled down"
            taken.update((c, r) for r in range(span.StartRow, span.EndRow + 1)
                         for c in range(span.StartColumn, span.EndColumn + 1))
            found.append((sheet.getCellRangeByPosition(span.StartColumn, span.StartRow, span.EndColumn,
                                                        span.EndRow), text))
    return found


def report(document):
    for sheet in document.Sheets:
        print(f"== {sheet.Name}")
        for address in sheet.queryContentCells(FORMULA).getRangeAddresses():
            for cells, text in formulas(document, sheet, address):
                print(f"{range_name(cells)}: {text}")
                span = cells.getRangeAddress()
                for r in range(span.EndRow - span.StartRow + 1):
                    print(",".join(cell_text(cells.getCellByPosition(c, r))
                                   for c in range(span.EndColumn - span.StartColumn + 1)))


def new_lines(log, offset):
    """The lines appended to the log from offset on, without their time stamps, each once."""
    if not log.exists():
        return []
    with open(log, encoding="utf-8") as f:
        f.seek(offset)
        return list(dict.fromkeys(line.split(" ", 1)[1] for line in f.read().splitlines()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("oxt", type=pathlib.Path)
    parser.add_argument("workbook", type=pathlib.Path)
    parser.add_argument("--save", type=pathlib.Path, help="also save the recalculated workbook (.ods)")
    args = parser.parse_args()
    office = Office(args.oxt.resolve())
    try:
        document = office.load(args.workbook.resolve().as_uri(), read_only=True)
        # Loading calculates too, and the add-in tells a line once per call until it changes: what
        # loading told counts as this recalculation's (the profile is new, so its log is this workbook's).
        log = office.profile / "user" / "tarnex.log"
        document.calculateAll()
        report(document)
        told = new_lines(log, 0)
        if told:
            print(TOLD)
            print("\n".join(told))
        if args.save:
            document.storeToURL(args.save.resolve().as_uri(), properties(FilterName="calc8"))
        document.close(True)
    finally:
        office.close()


if __name__ == "__main__":
    main()
