"""Calc with a window (on a virtual X display): a refusal's reason shows in an error box over it."""
import os
import subprocess
import threading
import time

import pytest

from conftest import Sheet, errors, oxt_path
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
            display = ":" + f.readline().strip()
        office = Office(oxt_path(), display=display)
        try:
            yield office
        finally:
            office.close()
    finally:
        xvfb.kill()
        xvfb.wait()


def accessible_tree(context):
    """(role, name, children) of an accessible context and everything under it."""
    return (context.getAccessibleRole(), context.getAccessibleName(),
            [accessible_tree(context.getAccessibleChild(k).getAccessibleContext())
             for k in range(context.getAccessibleChildCount())])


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


def test_a_refusal_shows_its_reason_in_a_box_and_nothing_in_the_log(windowed):
    sheet = Sheet(windowed, hidden=False)
    try:
        matrix = sheet.put([[1.0, 2.0, 3.0]])
        entered = []
        # Entering the formula waits for the box to be answered, as the user's Enter would.
        worker = threading.Thread(target=lambda: entered.append(sheet.array(f"=TX.DIAGONALIZE({matrix})", 4, 3)))
        worker.start()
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
        assert not (windowed.profile / "user" / "tarnex.log").exists()
    finally:
        sheet.close()
