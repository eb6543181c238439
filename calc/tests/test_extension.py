"""The extension as a whole: the Function Wizard's texts, the example workbook, and leaving nothing behind."""
import os
import pathlib
import subprocess
import sys
import warnings

import tarnex

from conftest import CALC_DIR, REPOSITORY_DIR, bits, oxt_path, rows
from office import group_members
from test_functions import example

ADDIN = 11  # com.sun.star.sheet.FunctionCategory.ADDIN

SIGNATURES = {
    "TX.FREQUENCY": ["data", "bins"],
    "TX.DIAGONALIZE": ["matrix", "accurate"],
    "TX.POLYCURVEFIT": ["x", "y", "degree", "accurate"],
    "TX.CUBICSPLINES": ["x", "y"],
    "TX.CALCSPLINE": ["knots", "table", "t"],
    "TX.SMOOTHSG": ["data", "window", "order"],
    "TX.SMOOTHWEIGHTS": ["data", "weights", "divisor"],
}
OPTIONAL = {"accurate"}


def test_function_wizard_texts(office):
    descriptions = office.create("com.sun.star.sheet.FunctionDescriptions")
    found = {}
    for i in range(descriptions.getCount()):
        entry = {p.Name: p.Value for p in descriptions.getByIndex(i)}
        if entry["Name"] in SIGNATURES:
            found[entry["Name"]] = entry
    assert sorted(found) == sorted(SIGNATURES)
    for name, entry in found.items():
        assert entry["Category"] == ADDIN, name
        assert len(entry["Description"]) > 40, name
        assert [a.Name for a in entry["Arguments"]] == SIGNATURES[name]
        assert all(len(a.Description) > 10 for a in entry["Arguments"]), name
        assert [a.Name for a in entry["Arguments"] if a.IsOptional] == [a for a in SIGNATURES[name] if a in OPTIONAL]


def parse_report(text):
    """recalc.py's output as {sheet: {range: (formula, rows of values)}} and the lines told, each value the bits
    of the double its text reads back to (an error cell as its text)."""
    sheets, block, told = {}, None, None
    for line in text.splitlines():
        if line == "== told by the add-in":
            told = []
        elif told is not None:
            told.append(line)
        elif line.startswith("== "):
            sheet = sheets.setdefault(line[3:], {})
        elif ": " in line:
            name, formula = line.split(": ", 1)
            block = sheet.setdefault(name, (formula, []))[1]
        else:
            block.append([read_back(v) for v in line.split(",")])
    return sheets, told


def read_back(text):
    try:
        return bits(float(text))
    except ValueError:
        return text


def printed(result):
    return bits(rows(result))


def told_by_the_module(call):
    with warnings.catch_warnings(record=True) as shown:
        warnings.simplefilter("always", tarnex.TarnexWarning)
        call()
    return [str(w.message) for w in shown]


def test_example_workbook_recalculates_to_the_library_s_bits(tmp_path):
    saved = tmp_path / "recalculated.ods"
    done = subprocess.run([sys.executable, str(CALC_DIR / "recalc.py"), str(oxt_path()),
                           str(REPOSITORY_DIR / "examples" / "calc" / "tarnex.fods"), "--save", str(saved)],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    report, told = parse_report(done.stdout)
    time, height = example("polycurvefit/time.csv", True), example("polycurvefit/height.csv", True)
    x, y = example("spline/x.csv"), example("spline/y.csv")
    noisy = example("smooth/noisy.csv")
    values, vectors = tarnex.diagonalize(example("diagonalize/matrix.csv"))
    eigen = printed(rows(vectors) + [list(values)])
    spline = tarnex.cubicsplines(x, y)
    grid = [row[0] for row in example("spline/grid.csv")] + [4.25, 16.0]
    counts = printed(tarnex.frequency(example("frequency/data.csv"), example("frequency/bins.csv")))
    # Each formula of a block by itself: two array formulas side by side, one formula filled down.
    assert report == {
        "FREQUENCY": {"D2:D6": ("{=TX.FREQUENCY(A2:A21,B2:B5)}", counts),
                      "F5:F9": ("{=TX.FREQUENCY(A2:A21,F2:I2)}", counts)},
        "DIAGONALIZE": {"F2:I6": ("{=TX.DIAGONALIZE(A2:D5)}", eigen),
                        "F8:I12": ("{=TX.DIAGONALIZE(A8:D11)}", eigen)},
        "POLYCURVEFIT": {"E2:G11": ("{=TX.POLYCURVEFIT(A2:A9,B2:B9,C2)}",
                                    printed(tarnex.polycurvefit(time, height, 2).table))},
        "CUBICSPLINES": {"D2:G12": ("{=TX.CUBICSPLINES(A2:A13,B2:B13)}", printed(spline))},
        "CALCSPLINE": {"D2:G12": ("{=TX.CUBICSPLINES(A2:A13,B2:B13)}", printed(spline)),
                       "J2:J64": ("=TX.CALCSPLINE($A$2:$A$13,$D$2:$G$12,I2), filled down",
                                  printed([[tarnex.calcspline(x, spline, t)] for t in grid]))},
        "SMOOTHSG": {"B2:B61": ("{=TX.SMOOTHSG(A2:A61,2,0)}", printed(tarnex.smoothsg(noisy, 2, 0))),
                     "C2:C61": ("{=TX.SMOOTHSG(A2:A61,3,1)}", printed(tarnex.smoothsg(noisy, 3, 1)))},
        "SMOOTHWEIGHTS": {"B2:B61": ("{=TX.SMOOTHWEIGHTS(A2:A61,D2:D6,E2)}",
                                     printed(tarnex.smoothweights(noisy, example("smooth/weights.csv"), 9.0)))},
    }
    outside = told_by_the_module(lambda: tarnex.calcspline(x, spline, 16.0))
    assert sorted(told) == sorted(["TX.DIAGONALIZE: matrix: not symmetric: row 2, column 4 holds 1.0 but row 4, "
                                   "column 2 holds 1.5; the upper triangle is used"] +
                                  [f"TX.CALCSPLINE: {line}" for line in outside])
    assert saved.stat().st_size > 0


LEAVE_A_FAILURE = """
import os, signal, sys
sys.path.insert(0, sys.argv[1])
from office import Office
office = Office(sys.argv[2])
print(office.folder, office.process.pid, *office.sockets, flush=True)
try:
    os.killpg(office.process.pid, signal.SIGKILL)  # as a crash would: its pipe sockets stay in /tmp
    raise AssertionError("a test that fails")
finally:
    office.close()
"""


def test_a_crashed_run_leaves_no_soffice_folder_pipe_or_temporary_file(tmp_path):
    scratch = tmp_path / "tmp"
    scratch.mkdir()
    done = subprocess.run([sys.executable, "-c", LEAVE_A_FAILURE, str(CALC_DIR), str(oxt_path())],
                          capture_output=True, text=True, timeout=120, env=dict(os.environ, TMPDIR=str(scratch)))
    assert done.returncode != 0 and "a test that fails" in done.stderr
    folder, pid, *sockets = done.stdout.split()
    assert sockets
    assert not pathlib.Path(folder).exists()
    assert group_members(int(pid)) == []
    assert [s for s in sockets if os.path.lexists(s)] == []
    assert list(scratch.iterdir()) == []
