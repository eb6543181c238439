"""Calc with a window (on a virtual X display): a refusal's reason shows in an error box over it."""
import os
import socket
import subprocess
import threading
import time

import pytest
import tarnex

from conftest import Sheet, bits, errors, oxt_path, rows, values
from office import Office

ALERT, PUSH_BUTTON = 1, 44  # com.sun.star.accessibility.AccessibleRole
BOX_SECONDS = 30


@pytest.fixture(scope="module")
def windowed(tmp_path_factory):
    """Xvfb on a display of its own choosing, and Calc with windows on it; the log is asked for explicitly."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        wait_for_display(number)
        office = Office(oxt_path(), display=":" + number)
        try:
            yield office
        finally:
            office.close()
    finally:
        xvfb.terminate()  # lets it remove its socket and lock file
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()


def wait_for_display(number):
    """Returns once the X server of display number accepts a connection (a socket of an old one may linger)."""
    deadline = time.monotonic() + BOX_SECONDS
    while True:
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(f"/tmp/.X11-unix/X{number}")
                return
            except OSError:
                if time.monotonic() > deadline:
                    raise
        time.sleep(0.05)


def wait_for_box(office):
    """The accessible context of the first alert box Calc shows, within BOX_SECONDS."""
    toolkit = office.create("com.sun.star.awt.Toolkit")
    deadline = time.monotonic() + BOX_SECONDS
    while time.monotonic() < deadline:
        for k in range(toolkit.getTopWindowCount()):
            context = toolkit.getTopWindow(k).getAccessibleContext()
            if context.getAccessibleRole() == ALERT:
                return context
        time.sleep(0.1)
    raise AssertionError("no message box appeared")


def texts_and_button(context):
    """Every text the box shows, and its OK button's context."""
    texts, button = [], None
    pending = [context]
    while pending:
        c = pending.pop()
        if c.getAccessibleName():
            texts.append(c.getAccessibleName())
        if c.getAccessibleRole() == PUSH_BUTTON:
            button = c
        pending += [c.getAccessibleChild(k).getAccessibleContext() for k in range(c.getAccessibleChildCount())]
    return texts, button


def enter(sheet, formula, rows_, columns):
    """Enters an array formula on a thread of its own: entering waits for a box to be answered, as Enter would."""
    entered = []
    worker = threading.Thread(target=lambda: entered.append(sheet.array(formula, rows_, columns)), daemon=True)
    worker.start()
    return worker, entered


def test_a_refusal_shows_its_reason_in_a_box_and_nothing_in_the_log(windowed):
    sheet = Sheet(windowed, hidden=False)
    try:
        matrix = sheet.put([[1.0, 2.0, 3.0]])
        worker, entered = enter(sheet, f"=TX.DIAGONALIZE({matrix})", 4, 3)
        try:
            box = wait_for_box(windowed)
            texts, ok = texts_and_button(box)
            assert box.getAccessibleName() == "TX.DIAGONALIZE"
            assert "Symmetric matrix must be square" in texts
            assert ok is not None and ok.getAccessibleName() == "OK"
            ok.doAccessibleAction(0)
        finally:
            worker.join(BOX_SECONDS)
        assert not worker.is_alive()
        assert errors(entered[0]) == [[502] * 3] * 4
        # The same refusal at once again, in more cells: the box answered a moment ago said it for them.
        worker, again = enter(sheet, f"=TX.DIAGONALIZE({matrix})", 4, 3)
        worker.join(BOX_SECONDS)
        assert not worker.is_alive(), "a second box for the same refusal"
        assert errors(again[0]) == [[502] * 3] * 4
        assert not (windowed.profile / "user" / "tarnex.log").exists()
    finally:
        sheet.close()


def test_a_matrix_that_is_not_symmetric_is_told_in_a_box_and_still_computed(windowed):
    sheet = Sheet(windowed, hidden=False)
    try:
        matrix = [[2.0, 1.0], [1.5, 2.0]]
        worker, entered = enter(sheet, f"=TX.DIAGONALIZE({sheet.put(matrix)})", 3, 2)
        try:
            box = wait_for_box(windowed)
            texts, ok = texts_and_button(box)
            assert box.getAccessibleName() == "TX.DIAGONALIZE"
            assert any(t.startswith("matrix: not symmetric: row 1, column 2 holds") for t in texts), texts
            ok.doAccessibleAction(0)
        finally:
            worker.join(BOX_SECONDS)
        assert not worker.is_alive()
        values_, vectors = tarnex.diagonalize(matrix)
        assert bits(values(entered[0])) == bits(rows(vectors) + [list(map(float, values_))])
        assert not (windowed.profile / "user" / "tarnex.log").exists()
    finally:
        sheet.close()
