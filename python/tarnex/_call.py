"""One call of an export on the calling thread: the result copied out, the task released."""
import ctypes
import threading
import warnings

from . import _arrays, _host
from ._library import library
from .errors import TarnexError, TarnexWarning

# A thread holds a task slot from its export's return until its EXITTARNEX, and the
# library's lock covers neither the copy nor the gap: without a bound, threads that
# wait for the interpreter there could fill all 30 slots. The library runs one
# call at a time anyway, so a few in flight lose nothing.
_CALLS_IN_FLIGHT = 8
_in_flight = threading.BoundedSemaphore(_CALLS_IN_FLIGHT)


def _last_reason(lib):
    """(code, sentence) of the calling task's last null result, as the library gives them."""
    text = ctypes.create_string_buffer(256)
    code = lib.tarnex_last_reason(text, len(text))
    return code, text.value.decode("utf-8", "replace")


def call(name, arguments):
    """Calls the export name with arguments and returns its result copied out: (rows, columns, bytes).

    The calling thread's task is released (EXITTARNEX) afterwards, whatever
    happened, so nothing stays held between calls. A null result raises
    TarnexError with the library's reason for it (read before the release,
    which ends it). Messages shown beside a result become TarnexWarnings.
    """
    lib = library()
    shown = _host.messages()
    shown.clear()
    with _in_flight:
        try:
            address = getattr(lib, name)(*arguments)
            result = _arrays.read_result(address) if address else None
            code, reason = (0, "") if address else _last_reason(lib)
        finally:
            lib.EXITTARNEX()
    texts = list(shown)
    shown.clear()
    if result is None:
        raise TarnexError(name, reason, texts, code)
    for text in texts:
        warnings.warn(TarnexWarning(f"{name}: {text}"), stacklevel=3)
    return result
