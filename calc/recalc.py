#!/usr/bin/python3
"""Installs tarnex.oxt into a throwaway Calc, recalculates a workbook and prints every formula's results.

Usage: calc/recalc.py OXT WORKBOOK [--save COPY.ods]

For each sheet, each block of formula cells is printed as its address, the
formula of its first cell, and its values as CSV, each as C's printf("%.17g")
writes it, so that it reads back to the same double (an error cell as its error text).
"""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from office import Office, properties  # noqa: E402

FORMULA = 16  # com.sun.star.sheet.CellFlags.FORMULA


def cell_text(cell):
    if cell.getError():
        return cell.getString()
    return format(cell.getValue(), ".17g")


def report(document):
    for sheet in document.Sheets:
        print(f"== {sheet.Name}")
        for address in sheet.queryContentCells(FORMULA).getRangeAddresses():
            block = sheet.getCellRangeByPosition(address.StartColumn, address.StartRow, address.EndColumn,
                                                 address.EndRow)
            first = block.getCellByPosition(0, 0)
            name = block.AbsoluteName.split(".", 1)[1].replace("$", "")
            print(f"{name}: {first.getPropertyValue('FormulaLocal')}")
            for r in range(address.EndRow - address.StartRow + 1):
                print(",".join(cell_text(block.getCellByPosition(c, r))
                               for c in range(address.EndColumn - address.StartColumn + 1)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("oxt", type=pathlib.Path)
    parser.add_argument("workbook", type=pathlib.Path)
    parser.add_argument("--save", type=pathlib.Path, help="also save the recalculated workbook (.ods)")
    args = parser.parse_args()
    office = Office(args.oxt.resolve())
    try:
        document = office.load(args.workbook.resolve().as_uri(), read_only=True)
        document.calculateAll()
        report(document)
        if args.save:
            document.storeToURL(args.save.resolve().as_uri(), properties(FilterName="calc8"))
        document.close(True)
    finally:
        office.close()


if __name__ == "__main__":
    main()
