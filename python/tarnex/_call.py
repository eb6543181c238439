"""One call of an export on the calling thread: the result copied out, the task released."""
# The functions under signal's wrappers, which convert to enums: a tenth of their cost, and the
# guard below pays it three times on every call of the main thread.
import _signal
import ctypes
import os
import queue
import threading
import warnings

from . import _arrays, _host
from ._library import library
from .errors import TarnexError, TarnexWarning

# A thread holds a task slot from its export's return until its EXITTARNEX, and the
# library's lock covers neither the copy nor the gap: without a bound, threads that
# wait for the interpreter there could fill all 30 slots. The library runs one
# call at a time anyway, so a few in flight lose nothing. The tokens are in a
# queue, whose get and put cost a tenth of a semaphore's.
_CALLS_IN_FLIGHT = 8


def _tokens():
    tokens = queue.SimpleQueue()
    for _ in range(_CALLS_IN_FLIGHT):
        tokens.put(None)
    return tokens


_in_flight = _tokens()
_loaded = None


def _last_reason(lib):
    """(code, sentence) of the calling task's last null result, as the library gives them."""
    text = ctypes.create_string_buffer(256)
    code = lib.tarnex_last_reason(text, len(text))
    return code, text.value.decode("utf-8", "replace")


def _renew_after_fork():
    # A forked child has only the forking thread: what the others held is free there.
    global _in_flight
    _in_flight = _tokens()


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
            handler = _signal.getsignal(_signal.SIGINT)
            if callable(handler):
                self.previous = handler
                _signal.signal(_signal.SIGINT, self._note)
        return self

    def _note(self, signum, frame):
        self.pending = (signum, frame)

    def __exit__(self, *_exception):
        if self.previous is not None:
            _signal.signal(_signal.SIGINT, self.previous)
            if self.pending is not None:
                self.previous(*self.pending)
        return False


def call(name, arguments, label=None):
    """Calls the export name with arguments and returns its result copied out: (rows, columns, bytes).

    The calling thread's task is released (EXITTARNEX) afterwards, whatever
    happened, so nothing stays held between calls. A null result raises
    TarnexError with the library's reason for it (read before the release,
    which ends it). Messages shown beside a result become TarnexWarnings.
    Errors and warnings name label when given (the export a caller stands for), else name.
    A Ctrl-C during the call is raised as KeyboardInterrupt once the call has ended.
    """
    with _InterruptsAfterTheCall():
        return _call(name, arguments, label)


def _call(name, arguments, label):
    global _loaded
    lib = _loaded
    if lib is None:
        lib = _loaded = library()
    shown = _host.messages()
    shown.clear()
    _in_flight.get()
    try:
        address = getattr(lib, name)(*arguments)
        if address:
            result = _arrays.read_result(address)
        else:
            result = None
            code, reason = _last_reason(lib)
    finally:
        lib.EXITTARNEX()
        _in_flight.put(None)
    if shown:
        texts = list(shown)
        shown.clear()
    else:
        texts = ()
    if result is None:
        raise TarnexError(label or name, reason, list(texts), code)
    for text in texts:
        warnings.warn(TarnexWarning(f"{label or name}: {text}"), stacklevel=4)
    return result
