"""One call of an export on the calling thread: the result copied out, the task released."""
import os
import signal
import threading
import warnings

from . import _arrays, _host
from ._library import library
from .errors import TarnexError, TarnexWarning

# What the library leaves unsaid when a call fails silently and no rule of the function explains it.
NO_RESULT_ARRAY = "no result and no message: the result array could not be allocated"

# A thread holds a task slot from its export's return until its EXITTARNEX, and the
# library's lock covers neither the copy nor the gap: without a bound, threads that
# wait for the interpreter there could fill all 30 slots. The library runs one
# call at a time anyway, so a few in flight lose nothing.
_CALLS_IN_FLIGHT = 8
_in_flight = threading.BoundedSemaphore(_CALLS_IN_FLIGHT)


def _renew_after_fork():
    # A forked child has only the forking thread: what the others held is free there.
    global _in_flight
    _in_flight = threading.BoundedSemaphore(_CALLS_IN_FLIGHT)


os.register_at_fork(after_in_child=_renew_after_fork)


class _InterruptsAfterTheCall:
    """On the main thread, holds a Ctrl-C back while the library runs and delivers it after the call.

    Python runs its SIGINT handler wherever the main thread next runs Python
    code, which may be inside the message host's callback: there the
    KeyboardInterrupt would be swallowed by ctypes and the message lost. Here
    the handler only notes the signal; the interrupt is raised once the call
    has ended, its task released and its own exception, if any, made (that
    exception becomes the interrupt's context).
    """

    def __enter__(self):
        self.previous = self.pending = None
        if threading.current_thread() is threading.main_thread():
            handler = signal.getsignal(signal.SIGINT)
            if callable(handler):
                self.previous = handler
                signal.signal(signal.SIGINT, self._note)
        return self

    def _note(self, signum, frame):
        self.pending = (signum, frame)

    def __exit__(self, *_exception):
        if self.previous is not None:
            signal.signal(signal.SIGINT, self.previous)
            if self.pending is not None:
                self.previous(*self.pending)
        return False


def call(name, arguments, explain=None):
    """Calls the export name with arguments and returns its result copied out: (rows, columns, bytes).

    The calling thread's task is released (EXITTARNEX) afterwards, whatever
    happened, so nothing stays held between calls. A null result raises
    TarnexError with the text the library showed, or else with explain() (a
    reason found from the arguments; None when there is none). Messages shown
    beside a result become TarnexWarnings. A Ctrl-C during the call is raised
    as KeyboardInterrupt once the call has ended.
    """
    with _InterruptsAfterTheCall():
        return _call(name, arguments, explain)


def _call(name, arguments, explain):
    lib = library()
    shown = _host.messages()
    shown.clear()
    with _in_flight:
        try:
            address = getattr(lib, name)(*arguments)
            result = _arrays.read_result(address) if address else None
        finally:
            raised = len(shown)
            lib.EXITTARNEX()
    texts = list(shown)
    shown.clear()
    if result is None:
        # The export's own message says why; the pool check's at EXITTARNEX would not.
        reason = texts[0] if raised else (explain() if explain is not None else None) or NO_RESULT_ARRAY
        raise TarnexError(name, reason, texts)
    for text in texts:
        warnings.warn(TarnexWarning(f"{name}: {text}"), stacklevel=4)
    return result
