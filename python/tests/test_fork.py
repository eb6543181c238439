"""Child processes made while threads call: by fork, by a fork server and by spawning."""
import itertools
import multiprocessing
import multiprocessing.connection
import os
import threading

import pytest

import tarnex

CALLERS = 12  # more than the calls the module lets hold a task at once
DATA, BINS, COUNTS = [1, 2, 2, 3, 5], [2, 4], [3, 1, 1]
MATRIX = [[4.0, 1.0, 0.5], [1.0, 3.0, 0.25], [0.5, 0.25, 2.0]]


def _child():
    """In the child: one call, its result checked; the exit status says how it went."""
    counts = tarnex.frequency(DATA, BINS)
    raise SystemExit(0 if [float(c) for c in counts] == COUNTS else 3)


_addresses = itertools.count()


def _abstract_address(family):
    """A fork server's socket outside the file system: under a deep TMPDIR its path passes 107 bytes."""
    assert family == "AF_UNIX", family
    return f"\0tarnex-forkserver-{os.getpid()}-{next(_addresses)}"


@pytest.mark.parametrize("method, children", [("fork", 30), ("forkserver", 3), ("spawn", 3)])
def test_children_made_while_threads_call_can_call_at_once(library, method, children, monkeypatch):
    monkeypatch.setattr(multiprocessing.connection, "arbitrary_address", _abstract_address)
    expected = tarnex.diagonalize(MATRIX)
    stop = threading.Event()
    wrong = []

    def call():
        while not stop.is_set():
            values, vectors = tarnex.diagonalize(MATRIX)
            if values.tolist() != expected[0].tolist() or vectors.tolist() != expected[1].tolist():
                wrong.append((values, vectors))

    context = multiprocessing.get_context(method)
    callers = [threading.Thread(target=call) for _ in range(CALLERS)]
    for t in callers:
        t.start()
    statuses = []
    try:
        for _ in range(children):
            child = context.Process(target=_child)
            child.start()
            child.join(30)
            if child.exitcode is None:
                child.kill()
                child.join()
            statuses.append(child.exitcode)
    finally:
        stop.set()
        for t in callers:
            t.join()
    assert statuses == [0] * children  # None: the child hung and was killed
    assert wrong == []
