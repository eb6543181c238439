#!/usr/bin/python3
"""Many series on a Dask cluster: each file smoothed and fitted, written back under its own name.

    many_series.py make FOLDER [--count 2000] [--length 500]
        writes COUNT series FOLDER/series-0000.csv ... (columns t, level): a drifting
        quadratic with noise, each from its own seed, the same on every run.
    many_series.py run FOLDER OUT [--scheduler ADDRESS | --workers N] [--per-task 50]
        smooths (smoothsg, 7 points) and fits (degree 2) every FOLDER/*.csv on a
        cluster: the scheduler at ADDRESS (tcp://host:8786), else a LocalCluster of N
        worker processes on this machine (4 by default). OUT/NAME.csv gets the source's
        columns with smoothed, fitted and residual beside them; OUT/summary.csv one row
        per series: its name, the coefficients and their standard errors, R squared.
    many_series.py serial FOLDER OUT [--per-task 50]
        the same in this process, one batch after another: the reference a cluster's
        results are held to, bit for bit.

The work is split into batches of --per-task files, one Dask task each; the scheduler
hands a batch to whichever worker is free. Every worker reads its files, calls tarnex
and writes its results itself, so FOLDER and OUT must be the same folders on every
machine (a shared file system); only the summary rows travel back to the client.
"""
import argparse
import logging
import pathlib
import sys

import numpy as np
import pandas as pd

import tarnex

WINDOW, ORDER, DEGREE = 2, 0, 2  # smoothsg's 7-point window, the smoothed value; a quadratic fit
COLUMNS = ("t", "level")


def make(folder, count=2000, length=500):
    """Writes count series of length points into folder, each from its own seed."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for k in range(count):
        random = np.random.default_rng([2024, k])
        t = np.arange(length) * 0.25
        a, b, c = random.normal(10.0, 3.0), random.normal(0.0, 0.5), random.normal(0.0, 0.002)
        level = a + b * t + c * t * t + random.normal(0.0, 0.4, length)
        pd.DataFrame({"t": t, "level": level}).to_csv(folder / f"series-{k:04d}.csv", index=False)


def sources(folder):
    """The series files of folder, in name order, by absolute path: a worker started elsewhere
    has a working directory of its own."""
    return sorted(pathlib.Path(folder).resolve().glob("*.csv"))


def batches(paths, per_task):
    """The paths as lists of per_task (the last one shorter), in order: one task each."""
    paths = [str(p) for p in paths]
    return [paths[i:i + per_task] for i in range(0, len(paths), per_task)]


def read(path):
    """A series file, every number read back to the bits it was written with."""
    # pandas' default parser may miss the last bit; "round_trip" reads as float() does.
    return pd.read_csv(path, float_precision="round_trip")


def process(path, out):
    """One series: smoothed and fitted, written to out under the source's name; its summary row."""
    path = pathlib.Path(path)
    frame = read(path)
    smoothed = tarnex.smoothsg("level", WINDOW, ORDER, frame=frame)
    fit = tarnex.polycurvefit("t", "level", DEGREE, frame=frame)
    result = frame.assign(smoothed=smoothed, fitted=fit.fitted, residual=fit.residuals)
    result.to_csv(pathlib.Path(out) / path.name, index=False)
    row = {"name": path.name}
    for term, values in fit.summary.iterrows():
        row[term] = values["coefficient"]
        row[f"se {term}"] = values["standard error"]
    row["r_squared"] = fit.r_squared
    return row


def process_batch(paths, out):
    """The summary rows of one batch of series (one Dask task)."""
    return [process(p, out) for p in paths]


def write_summary(rows, out):
    summary = pd.DataFrame(rows).sort_values("name")
    summary.to_csv(pathlib.Path(out) / "summary.csv", index=False)
    return summary


def serial(folder, out, per_task=50):
    """Every batch in this process, in order: the rows of summary.csv."""
    pathlib.Path(out).mkdir(parents=True, exist_ok=True)
    rows = []
    for batch in batches(sources(folder), per_task):
        rows += process_batch(batch, str(out))
    return write_summary(rows, out)


def on_cluster(client, folder, out, per_task=50, timeout=None):
    """Every batch as a task of the client's cluster; the rows of summary.csv. timeout: the seconds
    to wait for all of them (None: as long as they take)."""
    pathlib.Path(out).mkdir(parents=True, exist_ok=True)  # here: on a shared file system, the workers' too
    from dask.distributed import wait
    out = pathlib.Path(out).resolve()
    tasks = client.map(process_batch, batches(sources(folder), per_task), out=str(out), pure=False)
    wait(tasks, timeout=timeout)
    rows = []
    for batch_rows in client.gather(tasks):
        rows += batch_rows
    return write_summary(rows, out)


def local_cluster(workers, directory=None):
    """A LocalCluster of worker processes with one thread each, on this machine only."""
    from dask.distributed import LocalCluster
    return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                        dashboard_address=None, memory_limit=0, local_directory=directory,
                        silence_logs=logging.ERROR)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    made = commands.add_parser("make", help="write the series files")
    made.add_argument("folder")
    made.add_argument("--count", type=int, default=2000)
    made.add_argument("--length", type=int, default=500)
    for name in ("run", "serial"):
        command = commands.add_parser(name, help="smooth and fit every series " +
                                      ("on a cluster" if name == "run" else "in this process"))
        command.add_argument("folder")
        command.add_argument("out")
        command.add_argument("--per-task", type=int, default=50, help="series per task (50)")
        if name == "run":
            where = command.add_mutually_exclusive_group()
            where.add_argument("--scheduler", help="a running scheduler's address, tcp://host:8786")
            where.add_argument("--workers", type=int, default=4, help="worker processes of a LocalCluster (4)")
    args = parser.parse_args(argv)
    if args.command == "make":
        make(args.folder, args.count, args.length)
        print(f"wrote {args.count} series to {args.folder}")
        return 0
    if args.command == "serial":
        summary = serial(args.folder, args.out, args.per_task)
    else:
        from dask.distributed import Client
        if args.scheduler:
            with Client(args.scheduler) as client:
                summary = on_cluster(client, args.folder, args.out, args.per_task)
        else:
            with local_cluster(args.workers) as cluster, Client(cluster) as client:
                summary = on_cluster(client, args.folder, args.out, args.per_task)
    print(f"{len(summary)} series smoothed and fitted into {args.out} (summary.csv beside them)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
