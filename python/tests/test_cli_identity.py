"""The module and the tarnex tool give the same doubles, bit for bit, on every shipped example.

Each `run` line of examples/*/run.sh is one case; COMMANDS says how the module
makes the same call. An example whose command has no row here is skipped until
one is added.
"""
import os
import pathlib
import shlex
import subprocess

import pytest

import tarnex
from tarnex import _library

from conftest import REPOSITORY_DIR, bits, plain

EXAMPLES_DIR = REPOSITORY_DIR / "examples"
FLAGS = {"--header"}


def tool_path():
    """The tarnex binary: TARNEX_TOOL, else the one built beside the library that was loaded."""
    explicit = os.environ.get("TARNEX_TOOL")
    if explicit:
        return pathlib.Path(explicit)
    loaded = pathlib.Path(_library.library()._name)
    beside = loaded.parent / "cli" / "tarnex"
    return beside if beside.exists() else REPOSITORY_DIR / "build" / "release" / "cli" / "tarnex"


def parse(argv):
    """(files, options) of a command line: options maps each option to the values given for it."""
    files, options = [], {}
    words = iter(argv)
    for word in words:
        if word.startswith("-") and word != "-":
            name, _, value = word.partition("=")
            if name not in FLAGS and not value:
                value = next(words)
            options.setdefault(name, []).append(value)
        else:
            files.append(word)
    return files, options


def read_csv(path, options):
    """The range of a CSV file as the tool reads it: a list of rows of floats."""
    separator = options.get("--delimiter", [","])[-1]
    delimiter = "\t" if separator in ("tab", "\\t") else separator
    lines = (REPOSITORY_DIR / path).read_text(encoding="utf-8-sig").splitlines()
    while lines and not lines[-1].strip():
        lines.pop()
    if "--header" in options:
        lines = lines[1:]
    return [[float(cell.strip().strip('"')) for cell in line.split(delimiter)] for line in lines]


def column(rows):
    return [row[0] for row in rows]


def run_frequency(files, options):
    return tarnex.frequency(read_csv(files[0], options), read_csv(files[1], options))


def run_diagonalize(files, options):
    values, vectors = tarnex.diagonalize(read_csv(files[0], options))
    return plain(vectors) + [plain(values)]


def run_polycurvefit(files, options):
    degree = int((options.get("--degree") or options["-d"])[-1])
    return tarnex.polycurvefit(read_csv(files[0], options), read_csv(files[1], options), degree).table


def run_cubicsplines(files, options):
    return tarnex.cubicsplines(read_csv(files[0], options), read_csv(files[1], options))


def run_calcspline(files, options):
    at = [float(t) for t in options.get("--at", [])]
    if "--at-file" in options:
        at = column(read_csv(options["--at-file"][-1], options))
    values = plain(tarnex.calcspline(read_csv(files[0], options), read_csv(files[1], options), at))
    return [[v] for v in values]


def run_smoothsg(files, options):
    window = int(options["--window"][-1])
    order = int(options.get("--order", ["0"])[-1])
    return tarnex.smoothsg(read_csv(files[0], options), window, order)


def run_smoothweights(files, options):
    divisor = float(options["--divisor"][-1])
    return tarnex.smoothweights(read_csv(files[0], options), read_csv(files[1], options), divisor)


# The tool's command -> the same call through the module, returning the rows it prints.
COMMANDS = {
    "frequency": run_frequency,
    "diagonalize": run_diagonalize,
    "polycurvefit": run_polycurvefit,
    "cubicsplines": run_cubicsplines,
    "calcspline": run_calcspline,
    "smoothsg": run_smoothsg,
    "smoothweights": run_smoothweights,
}


def run_lines():
    for script in sorted(EXAMPLES_DIR.glob("*/run.sh")):
        for number, line in enumerate(script.read_text().splitlines(), 1):
            # A labelled summary is for people; the same fit's table is run beside it.
            if line.startswith("run ") and "--summary" not in shlex.split(line):
                yield pytest.param(shlex.split(line)[1:], id=f"{script.parent.name}:{number}")


def test_every_example_has_a_run_line():
    assert list(run_lines()), "no run line found under examples/"


@pytest.mark.parametrize("argv", run_lines())
def test_module_matches_the_tool(argv):
    command, *rest = argv
    if command not in COMMANDS:
        pytest.skip(f"no row for `tarnex {command}` in COMMANDS yet")
    tool = tool_path()
    if not tool.exists():
        pytest.skip(f"{tool} is not built")
    run = subprocess.run([str(tool), *argv], cwd=REPOSITORY_DIR, capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    printed = [[float(cell) for cell in line.split(",")] for line in run.stdout.splitlines()]
    files, options = parse(rest)
    assert bits(plain(COMMANDS[command](files, options))) == bits(printed)
