#!/usr/bin/python3
"""Writes the hand-made seeds of fuzz/corpus/<target>/ in the fuzz targets' input format.

Run it after changing a seed here: fuzz/make_corpus.py. The format (fuzz_input.h): an array is a
rows byte, a columns byte and a fill byte (low two bits: 0 repeat the given values, 1 ascending,
2 descending, 3 noise; upper six bits: how many explicit value codes follow), then the codes.
Inputs found by fuzzing that once failed live beside these seeds as crash-* files; this script
leaves them alone.
"""
import math
import os
import struct
import sys

SIZES = [32, 33, 40, 48, 63, 64, 89, 90, 91, 92, 100, 127, 128, 255, 256, 511,
         512, 1023, 1024, 1365, 1366, 2046, 2047, 2048, 2049, 2729, 2730, 2731, 4095, 4096, 4097, 8190,
         8191, 8192, 8193, 16383, 16384, 16385, 32766, 32767, 32768, 32769, 65534, 65535]
SPECIALS = {"nan": 0xC0, "-nan": 0xC1, "inf": 0xC2, "-inf": 0xC3, "0": 0xC4, "-0": 0xC5, "max": 0xC6,
            "-max": 0xC7, "min": 0xC8, "-min": 0xC9, "denorm": 0xCA, "-denorm": 0xCB, "1e300": 0xCC,
            "-1e300": 0xCD, "1e-300": 0xCE, "1e154": 0xCF, "1e-154": 0xD0, "1e-160": 0xD1, "1e160": 0xD2,
            "1e100": 0xD3, "1e-100": 0xD4, "1e-20": 0xD5, "1e20": 0xD6}
REPEAT, ASCENDING, DESCENDING, NOISE = 0, 1, 2, 3


def dim(n):
    if n < 32:
        return bytes([n])
    return bytes([0xC0 + SIZES.index(n)])


def value(v):
    if isinstance(v, str):
        return bytes([SPECIALS[v]])
    if float(v) * 2 == int(float(v) * 2) and -48 <= v < 48:
        return bytes([int(96 + 2 * v)])
    return bytes([0xE0]) + struct.pack("<d", float(v))


def array(rows, columns, values=(), fill=REPEAT):
    assert len(values) < 64
    return dim(rows) + dim(columns) + bytes([len(values) << 2 | fill]) + b"".join(value(v) for v in values)


def column(values, fill=REPEAT):
    return array(len(values), 1, values, fill)


def row(values, fill=REPEAT):
    return array(1, len(values), values, fill)


def refuse(n):
    """Refuse allocation n (1 to 16) in a third call; 0 for none."""
    return bytes([0 if n == 0 else n + 15])


def degree(d):
    return bytes([d + 1])


def selector(s):
    return bytes([s])


SEEDS = {
    "frequency": {
        "worked-example": column([1, 2, 2, 3, 5]) + column([2, 4]) + refuse(1),
        "nan-and-infinities": column(["nan", "inf", "-inf", "-0", 0, 2]) + column(["nan", 5]) + refuse(0),
        "descending-repeated-bounds": row([5, 1, 1, 4, 2]) + column([4, 2, 2]) + refuse(0),
        "sorted-copy": array(100, 1, [], NOISE) + array(20, 1, [-60], ASCENDING) + refuse(2),
        "no-bounds": array(5, 0) + array(0, 1) + refuse(1),
        "bins-as-row": column([1, 2, 3]) + row([2, 10, 20]) + refuse(1),
        "largest-result": column([1, 2, 3]) + array(8191, 1, [], ASCENDING) + refuse(1),
    },
    "diagonalize": {
        "two-by-two": array(2, 2, [3, 1, 1, 1]) + refuse(2),
        "equal-diagonal": array(2, 2, [2, 1, 1, 2]) + refuse(3),
        "not-square": array(2, 3, [1, 2, 3, 4, 5, 6]) + refuse(1),
        "noise": array(5, 5, [], NOISE) + refuse(4),
        "repeated-eigenvalues": array(3, 3, [2, 0, 0, 0, 2, 0, 0, 0, 5]) + refuse(0),
        "lower-triangle-ignored": array(2, 2, [1, 2, 5, 1]) + refuse(0),
        "vanishing-off-diagonal": array(3, 3, [1, "1e-160", "1e-160", 0, 1, "1e-160", 0, 0, 1]) + refuse(0),
        "largest": array(90, 90, [], NOISE) + refuse(0),
        "too-large": array(91, 91, [], NOISE) + refuse(1),
        "empty": array(0, 0) + refuse(1),
    },
    "polycurvefit": {
        "line": column([0, 1, 2, 3]) + column([1, 3, 3, 5]) + degree(1) + refuse(3),
        "row-of-twelve": array(1, 12, [], ASCENDING) + array(12, 1, [], NOISE) + degree(1) + refuse(0),
        "quadratic-five-points": column([1, 2, 3, 4, 5]) + column([1, 4, 9, 16, 25]) + degree(2) + refuse(7),
        "too-few-points": column([1, 2, 3, 4]) + column([1, 2, 3, 4]) + degree(3) + refuse(2),
        "wide-x": array(3, 4, [0, 1, 2, 3, 9, 9, 9, 9, 9, 9, 9, 9]) + row([1, 3, 3, 5]) + degree(1) + refuse(12),
        "degree-zero": column([1, 2, 3]) + column([1, 2, 3]) + degree(0) + refuse(1),
        "nearly-singular": column([0, 5e-5, 1e-4, 1.5e-4]) + column([1, 3, 3, 5]) + degree(1) + refuse(0),
        "no-columns": array(5, 0) + column([1, 2, 3, 4, 5]) + degree(1) + refuse(1),
        "short-y": column([1, 2, 3, 4, 5]) + column([1, 2]) + degree(1) + refuse(1),
        "largest-design": array(2730, 1, [], ASCENDING) + array(2730, 1, [], NOISE) + degree(1) + refuse(0),
    },
    "cubicsplines": {
        "three-points": column([0, 1, 2]) + column([0, 1, 0]) + refuse(2),
        "two-points": column([0, 2]) + column([1, 5]) + refuse(1),
        "straight-line": array(5, 1, [], ASCENDING) + column([1, 3, 5, 7, 9]) + refuse(3),
        "repeated-and-falling-knots": column([0, 1, 1, 2, -3]) + column([0, 1, 2, 3, 4]) + refuse(4),
        "uneven-spacing": column([0, "1e-20", 1, "1e20"]) + column([1, 2, 3, 4]) + refuse(0),
        "largest": array(2047, 1, [], ASCENDING) + array(2047, 1, [], NOISE) + refuse(0),
        "too-many": array(2048, 1, [], ASCENDING) + array(2048, 1, [], NOISE) + refuse(1),
        "knots-as-row": row([0, 1, 2]) + column([0, 1, 0]) + refuse(1),
    },
    "calcspline": {
        "from-spline-mid": column([0, 1, 2]) + column([0, 1, 0]) + value(0.5) + b"\x01" + refuse(2),
        "from-spline-beyond": column([0, 1, 2]) + column([0, 1, 0]) + value(3) + b"\x01" + refuse(0),
        "from-spline-before": column([0, 1, 2]) + column([0, 1, 0]) + value(-1) + b"\x01" + refuse(0),
        "on-a-knot": array(10, 1, [], ASCENDING) + array(10, 1, [], NOISE) + value(4) + b"\x01" + refuse(0),
        "nan-abscissa": column([0, 1, 2]) + array(2, 4, [0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5]) + value("nan") + b"\x00" + refuse(1),
        "short-table": column([0, 1, 2, 3, 4]) + array(3, 4, [], NOISE) + value(1) + b"\x00" + refuse(1),
        "one-knot": column([1]) + array(1, 4, [1, 2, 3, 4]) + value(1) + b"\x00" + refuse(1),
    },
    "smoothsg": {
        "ramp-slope": array(20, 1, [], ASCENDING) + selector(3) + selector(1) + refuse(1),
        "constant": column([7] * 13) + selector(5) + selector(0) + refuse(0),
        "two-rows": array(2, 7, [], NOISE) + selector(1) + selector(0) + refuse(1),
        "window-out-of-range": column([1, 2, 3, 4, 5, 6]) + selector(6) + selector(0) + refuse(1),
        "order-out-of-range": column([1, 2, 3, 4, 5, 6]) + selector(1) + selector(3) + refuse(1),
        "shorter-than-half-window": column([1, 2, 3]) + selector(5) + selector(2) + refuse(1),
        "largest": array(8191, 1, [], NOISE) + selector(5) + selector(2) + refuse(0),
        "no-columns": array(9, 0) + selector(1) + selector(0) + refuse(1),
    },
    "smoothweights": {
        "orientation": column([0, 0, 6, 0, 0]) + column([1, 2, 3]) + value(6) + refuse(1),
        "even-weights": column([1, 2, 3, 4]) + row([1, 1]) + value(2) + refuse(1),
        "single-weight-zero-divisor": row([1, -2, 3]) + column([2]) + value(0) + refuse(0),
        "shorter-than-weights": column([1, 2, 3]) + column([1, 1, 1, 1, 1]) + value(5) + refuse(0),
        "nan-divisor": array(12, 1, [], NOISE) + row([1, 1, 1]) + value("nan") + refuse(0),
        "no-weights": column([1, 2, 3]) + array(0, 3) + value(1) + refuse(1),
        "weights-without-values": column([1, 2, 3, 4, 5]) + array(3, 0) + value(1) + refuse(1),
        "largest": array(8191, 1, [], NOISE) + array(13, 1, [], NOISE) + value(13) + refuse(0),
    },
}


def tool(csv, words, header=False, delimiter=","):
    """A seed of the tool's target: the options byte, the CSV text's length and text, the words."""
    flags = (1 if header else 0) | ({",": 0, ";": 1, "\t": 2}[delimiter] << 1)
    text = csv.encode("latin-1")
    return bytes([flags]) + struct.pack("<H", len(text)) + text + b"\0".join(w.encode("latin-1") for w in words)


SEEDS["csv"] = {
    "column": tool("1\n2\n2\n3\n5\n", ["frequency", "-", "bins.csv"]),
    "spreadsheet-export": tool("\ufeffa;b\r\n\"1,5\";2\r\n3;4\r\n".replace("\ufeff", "\xef\xbb\xbf"), ["diagonalize", "m.csv", "--delimiter", ";", "--header"], header=True, delimiter=";"),
    "tabs-and-quotes": tool("\" 1e3 \"\t-0\n\"\"\"\"\t+5\n", ["smoothsg", "-", "--window", "3", "--order", "1"], delimiter="\t"),
    "special-numbers": tool("nan,inf,-inf\n1e308,1e-320,0x10\n", ["smoothweights", "d.csv", "w.csv", "--divisor", "+-5"]),
    "ragged": tool("1,2\n3\n", ["polycurvefit", "x.csv", "y.csv", "-d", "010"]),
    "at-options": tool("0\n1\n2\n", ["calcspline", "x.csv", "t.csv", "--at", "1.5", "--at", "-2e-3", "--at-file", "a.csv"]),
    "blank-lines": tool("1\n\n2\n   \n", ["cubicsplines", "x.csv", "y.csv", "--window", "0x3", "--help"]),
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for target, seeds in SEEDS.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    print(f"wrote {sum(len(s) for s in SEEDS.values())} seeds under {root}", file=sys.stderr)


if __name__ == "__main__":
    main()
