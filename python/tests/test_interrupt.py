"""A Ctrl-C that lands while the library shows a message, or while a call holds its task: the message kept, the
interrupt raised after the call. The record layer (_call.call) is the only one with a task or a message: the
tests call DIAGONALIZE's record export through it."""
import signal
import sys
import warnings

import pytest

import tarnex
from tarnex import _host

from conftest import record_diagonalize

NOT_SQUARE = [[1, 2, 3], [4, 5, 6]]


@pytest.fixture(autouse=True)
def interactive_ctrl_c():
    """Python's own Ctrl-C handler, as an interactive user has it: a suite started in the background
    inherits SIGINT ignored, and an ignored signal never arrives."""
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


@pytest.fixture
def ctrl_c_in_the_message_box(monkeypatch):
    """Sends SIGINT from inside the message host's callback, once; yields the exceptions ctypes swallowed."""
    messages = _host.messages
    sent = []

    def messages_then_interrupt():
        if not sent and sys._getframe(1).f_code.co_name == "_show":
            sent.append(True)
            signal.raise_signal(signal.SIGINT)
        return messages()

    swallowed = []
    monkeypatch.setattr(_host, "messages", messages_then_interrupt)
    monkeypatch.setattr(sys, "unraisablehook", swallowed.append)
    yield swallowed
    assert sent, "no message was shown"


def test_the_message_is_kept_and_the_interrupt_comes_after_the_call(library, ctrl_c_in_the_message_box):
    with pytest.raises(KeyboardInterrupt) as caught:
        record_diagonalize(NOT_SQUARE)
    error = caught.value.__context__
    assert isinstance(error, tarnex.TarnexError)
    assert str(error) == "DIAGONALIZE: Symmetric matrix must be square"
    assert ctrl_c_in_the_message_box == []
    # The task was released, the handler is the interpreter's again, and the next call is as usual.
    assert library.tarnex_pool_block_count(0) == 0
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    with pytest.raises(tarnex.TarnexError, match="Symmetric matrix must be square"):
        record_diagonalize(NOT_SQUARE)


def test_an_interrupt_beside_a_result_comes_after_the_call(library, monkeypatch):
    # A Ctrl-C between the export's return and the task's release: the call ends, its task released, then the
    # interrupt.
    export = library.DIAGONALIZE
    calls = []

    def interrupted(*arguments):
        address = export(*arguments)
        calls.append(library.tarnex_pool_block_count(0))
        signal.raise_signal(signal.SIGINT)
        return address

    monkeypatch.setattr(library, "DIAGONALIZE", interrupted)
    with pytest.raises(KeyboardInterrupt) as caught:
        record_diagonalize([[2, 0], [0, 1]])
    assert caught.value.__context__ is None
    # Raised once the call had ended, not where the signal came (where it would leave the result unread).
    assert "interrupted" not in [entry.name for entry in caught.traceback]
    assert calls == [1]
    assert library.tarnex_pool_block_count(0) == 0
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


def test_a_call_made_while_a_warning_of_another_is_shown_leaves_the_interrupt_to_the_outer_one(library, monkeypatch):
    # A message beside the outer call's result becomes a warning, whose display makes a call of its own; a
    # Ctrl-C during that one is raised once the outer call has ended, and the handler is the interpreter's again.
    export = library.DIAGONALIZE
    calls, nested = [], []

    def export_with_a_message(*arguments):
        address = export(*arguments)
        calls.append(len(calls))
        if len(calls) == 1:
            _host.messages().append("a message beside the result")
        else:
            signal.raise_signal(signal.SIGINT)
        return address

    def show_by_calling(*_warning, **_options):
        nested.append(record_diagonalize([[1, 0], [0, 1]]))

    monkeypatch.setattr(library, "DIAGONALIZE", export_with_a_message)
    with warnings.catch_warnings():
        warnings.simplefilter("always")
        warnings.showwarning = show_by_calling
        with pytest.raises(KeyboardInterrupt):
            record_diagonalize([[2, 0], [0, 1]])
    assert (calls, nested) == ([0, 1], [[1, 1]])
    assert library.tarnex_pool_block_count(0) == 0
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
