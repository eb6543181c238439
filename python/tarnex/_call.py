"""One call of an export on the calling thread: the result copied out, the task released."""
import ctypes
import queue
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
_in_flight = queue.SimpleQueue()
for _ in range(_CALLS_IN_FLIGHT):
    _in_flight.put(None)
_loaded = None


def _last_reason(lib):
    """(code, sentence) of the calling task's last null result, as the library gives them."""
    text = ctypes.create_string_buffer(256)
    code = lib.tarnex_last_reason(text, len(text))
    return code, text.value.decode("utf-8", "replace")


def call(name, arguments, label=None):
    """Calls the export name with arguments and returns its result copied out: (rows, columns, bytes).

    The calling thread's task is released (EXITTARNEX) afterwards, whatever
    happened, so nothing stays held between calls. A null result raises
    TarnexError with the library's reason for it (read before the release,
    which ends it). Messages shown beside a result become TarnexWarnings.
    Errors and warnings name label when given (the export a caller stands for), else name.
    """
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
        warnings.warn(TarnexWarning(f"{label or name}: {text}"), stacklevel=3)
    return result
