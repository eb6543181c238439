#!/usr/bin/python3
"""Times the add-in against Calc's own functions in a throwaway Calc: the best of several calculateAll().

Usage: calc/benchmark.py OXT [--repeats N]

Each case fills one document with its data, then enters each formula by itself
and times whole recalculations of that document (calculateAll, called over the
pipe, so a round trip of the bridge is in every figure; the document with no
formula at all is timed too). Run it pinned, e.g. taskset -c 5,6: soffice
inherits the affinity.
"""
import argparse
import pathlib
import random
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from office import Office  # noqa: E402

def best(document, repeats):
    """The shortest of repeats recalculations, in milliseconds, after one that warms up."""
    document.calculateAll()
    times = []
    for _ in range(repeats):
        started = time.perf_counter()
        document.calculateAll()
        times.append(time.perf_counter() - started)
    return 1000 * min(times)

def column(sheet, letter, values):
    sheet.getCellRangeByName(f"{letter}1:{letter}{len(values)}").setDataArray(tuple((v,) for v in values))

def frequency_case(document, count, data, bins):
    """FREQUENCY over count values in data, by the add-in and by Calc."""
    sheet = document.Sheets.getByIndex(0)
    draw = random.Random(count)
    column(sheet, "A", [round(draw.uniform(0, 100), 3) for _ in range(count)])
    column(sheet, "B", [10.0 * k for k in range(1, 11)])
    return [(f"{{={name}({data};{bins})}}", lambda s, name=name: s.getCellRangeByName("D1:D11").setArrayFormula(
        f"={name}({data};{bins})")) for name in ("TX.FREQUENCY", "FREQUENCY")]

def spline_case(document, count):
    """count single-cell TX.CALCSPLINE cells over a 12-knot table."""
    sheet = document.Sheets.getByIndex(0)
    column(sheet, "A", [float(k) for k in range(12)])
    sheet.getCellRangeByName("D1:G11").setArrayFormula("=TX.CUBICSPLINES(A1:A12;B1:B12)")
    column(sheet, "B", [float((k * 7) % 5) for k in range(12)])
    column(sheet, "I", [11.0 * k / count for k in range(count)])

    def enter(s):
        s.getCellRangeByName(f"J1:J{count}").setFormulaArray(
            tuple((f"=TX.CALCSPLINE($A$1:$A$12;$D$1:$G$11;I{k + 1})",) for k in range(count)))
    return [(f"{count} x =TX.CALCSPLINE($A$1:$A$12;$D$1:$G$11;Ik)", enter)]

CASES = [
    ("8000 values", lambda d: frequency_case(d, 8000, "A1:A8000", "B1:B10")),
    ("a whole column of 100 000 values", lambda d: frequency_case(d, 100000, "A:A", "B1:B10")),
    ("1000 spline cells", lambda d: spline_case(d, 1000)),
    ("2000 spline cells", lambda d: spline_case(d, 2000)),
]

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("oxt", type=pathlib.Path)
    parser.add_argument("--repeats", type=int, default=7)
    args = parser.parse_args()
    office = Office(args.oxt.resolve())
    try:
        for title, make in CASES:
            document = office.new_sheet_document()
            sheet = document.Sheets.getByIndex(0)
            formulas = make(document)
            print(f"== {title}")
            print(f"{best(document, args.repeats):9.2f} ms  the inputs alone")
            for text, enter in formulas:
                enter(sheet)
                print(f"{best(document, args.repeats):9.2f} ms  {text}")
                if len(formulas) > 1:
                    sheet.getCellRangeByName("D1:D11").clearContents(1023)
            document.close(True)
    finally:
        office.close()

if __name__ == "__main__":
    main()
