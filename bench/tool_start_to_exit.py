#!/usr/bin/python3
"""Times the tarnex tool from start to exit, every command on files of a full record's values
(8191 or the largest the command takes), with hyperfine; then frequency (1000 bounds) and
smoothsg (13 points) on a 1 000 000-row column beside the NumPy scripts of bench/peers on the
same file. Prints one line per command, the median in milliseconds, or JSON with --json.

Usage: bench/tool_start_to_exit.py [--tool PATH] [--json] [--no-long]
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VALUES = (0xFFFF - 4) // 8  # TARNEX_MAX_VALUES


def column(path, values):
    with open(path, "w") as f:
        f.write("".join(f"{v!r}\n" for v in values))


def files(folder):
    """The command lines to time, on inputs written into folder."""
    rng = random.Random(20)
    p = lambda name: os.path.join(folder, name)  # noqa: E731
    column(p("data.csv"), [rng.gauss(0, 1) for _ in range(VALUES)])
    column(p("bins.csv"), [-2 + 0.4 * i for i in range(11)])
    n = 90  # 8100 values
    a = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i, n):
            a[i][j] = a[j][i] = rng.uniform(-1, 1)
    with open(p("matrix.csv"), "w") as f:
        f.write("".join(",".join(repr(v) for v in row) + "\n" for row in a))
    points = VALUES // 3  # degree 2: the design matrix of 3 n values fills a record
    column(p("fit_x.csv"), [i / points for i in range(points)])
    column(p("fit_y.csv"), [rng.gauss(0, 1) for _ in range(points)])
    knots = 2047
    column(p("knots.csv"), [float(i) for i in range(knots)])
    column(p("ordinates.csv"), [rng.gauss(0, 1) for _ in range(knots)])
    column(p("at.csv"), [rng.uniform(0, knots - 1) for _ in range(VALUES)])
    column(p("weights.csv"), [1.0, 2.0, 3.0, 4.0, 5.0, 4.0, 3.0, 2.0, 1.0])
    return {
        "frequency": ["frequency", p("data.csv"), p("bins.csv")],
        "diagonalize": ["diagonalize", p("matrix.csv")],
        "polycurvefit": ["polycurvefit", p("fit_x.csv"), p("fit_y.csv"), "-d", "2"],
        "cubicsplines": ["cubicsplines", p("knots.csv"), p("ordinates.csv")],
        "calcspline": ["calcspline", p("knots.csv"), p("table.csv"), "--at-file", p("at.csv")],
        "smoothsg": ["smoothsg", p("data.csv"), "--window", "5"],
        "smoothweights": ["smoothweights", p("data.csv"), p("weights.csv"), "--divisor", "25"],
    }


LONG_ROWS = 1_000_000


def long_files(folder, tool):
    """The 1 000 000-row commands beside the NumPy scripts a user would write instead (bench/peers),
    on a column written here: (name, command line, runs)."""
    rng = random.Random(28)
    p = lambda name: os.path.join(folder, name)  # noqa: E731
    column(p("long.csv"), [rng.gauss(0, 1) for _ in range(LONG_ROWS)])
    column(p("long_bins.csv"), [-3 + 6 * i / 999 for i in range(1000)])
    peers = os.path.join(ROOT, "bench", "peers")
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    # Every output goes to /dev/null, the tool's and the scripts' alike.
    return [
        ("frequency_1e6", f"{tool} frequency {p('long.csv')} {p('long_bins.csv')}", 20),
        ("numpy_frequency_1e6",
         f"{python} {os.path.join(peers, 'numpy_frequency.py')} {p('long.csv')} {p('long_bins.csv')} /dev/null", 10),
        ("smoothsg_1e6", f"{tool} smoothsg --points 13 {p('long.csv')}", 20),
        ("numpy_smoothsg_1e6", f"{python} {os.path.join(peers, 'numpy_smoothsg.py')} {p('long.csv')} 13 /dev/null",
         10),
    ]


def hyperfine(line, out, runs=30, warmup=3):
    """The median seconds of line from exec to exit."""
    subprocess.run(["hyperfine", "--shell=none", "--warmup", str(warmup), "--runs", str(runs), "--style", "none",
                    "--output", "null", "--export-json", out, line], check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)["results"][0]["median"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "bench", "cli", "tarnex"))
    parser.add_argument("--json", action="store_true")
    parser.add_argument("--no-long", action="store_true", help="leave out the 1 000 000-row commands and their peers")
    args = parser.parse_args()
    if shutil.which("hyperfine") is None:
        print("hyperfine is not installed: no tool timings", file=sys.stderr)
        return 1
    medians = {}
    with tempfile.TemporaryDirectory(dir=os.environ.get("TMPDIR")) as folder:
        commands = files(folder)
        with open(os.path.join(folder, "table.csv"), "w") as table:
            subprocess.run([args.tool] + commands["cubicsplines"], stdout=table, check=True)
        for name, command in commands.items():
            medians[name] = hyperfine(" ".join([args.tool] + command), os.path.join(folder, name + ".json")) * 1e3
        if not args.no_long:
            for name, line, runs in long_files(folder, args.tool):
                medians[name] = hyperfine(line, os.path.join(folder, name + ".json"), runs, 2) * 1e3
    if args.json:
        print(json.dumps(medians))
    else:
        for name, ms in medians.items():
            print(f"{name:20s} {ms:8.2f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
