"""One call of an export on the calling thread: the result copied out, the task released."""
# The functions under signal's wrappers, which convert to enums: a tenth of their cost, and the
# guard below pays it on every call of the main thread.
import _signal
import _thread
import ctypes
import os
import queue
import threading
import warnings

from . import _arrays, _checks, _host
from ._library import library
from .errors import TarnexError, TarnexWarning

# A thread holds a task slot from its export's return until its EXITTARNEX, and the
# library's lock covers neither the copy nor the gap: without a bound, threads that
# wait for the interpreter there could fill all 30 slots. The library runs one
# call at a time anyway, so a few in flight lose nothing. The tokens are in a
# queue, whose get and put cost a tenth of a semaphore's. The main thread, one
# slot at most, takes none: it never waits behind the others.
_CALLS_IN_FLIGHT = 8
# TARNEX_REASON_TOO_FEW_VALUES of tarnex.h, the code of the refusals the module words itself.
TOO_FEW_VALUES = 2


def _tokens():
    tokens = queue.SimpleQueue()
    for _ in range(_CALLS_IN_FLIGHT):
        tokens.put(None)
    return tokens


_in_flight = _tokens()
_loaded = None
_values_at = None
# Where the message host keeps each thread's texts (_host.messages makes them).
_host_texts = _host.local
_header_at = _arrays.header_at
_result_layouts = _arrays.result_layouts
# The thread Python runs signal handlers on, the only one that may change them.
_main_thread = threading.main_thread().ident
_get_ident = _thread.get_ident
_getsignal = _signal.getsignal
_setsignal = _signal.signal
_SIGINT = _signal.SIGINT
# The Ctrl-C noted while the main thread's call runs: (signal number, frame), or None.
_pending = None


def _last_reason(lib):
    """(code, sentence) of the calling task's last null result, as the library gives them."""
    text = ctypes.create_string_buffer(256)
    code = lib.tarnex_last_reason(text, len(text))
    return code, text.value.decode("utf-8", "replace")


def _renew_after_fork():
    # A forked child has only the forking thread, its main thread now: what the others held is free there.
    global _in_flight, _main_thread, _pending
    _in_flight = _tokens()
    _main_thread = _get_ident()
    _pending = None


os.register_at_fork(after_in_child=_renew_after_fork)


def _note(signum, frame):
    """The SIGINT handler while the main thread's call runs: the signal is only noted."""
    global _pending
    _pending = (signum, frame)


def call(name, arguments, label=None):
    """Calls the export name with arguments and returns its result copied out: (rows, columns, bytes).

    The calling thread's task is released (EXITTARNEX) afterwards, whatever
    happened, so nothing stays held between calls. A null result raises
    TarnexError with the library's reason for it (read before the release,
    which ends it). Messages shown beside a result become TarnexWarnings.
    Errors and warnings name label when given (the export a caller stands for), else name.

    A Ctrl-C during the call is raised as KeyboardInterrupt once the call has
    ended. Python runs its SIGINT handler wherever the main thread next runs
    Python code, which may be inside the message host's callback: there the
    KeyboardInterrupt would be swallowed by ctypes and the message lost. So on
    the main thread the handler is swapped for one that only notes the signal,
    and the interrupt is raised once the task is released and the call's own
    exception, if any, made (that exception becomes the interrupt's context).
    Other threads run no signal handlers and need no swap; nor does a call made
    inside another (from a warning's display), whose note the outer call delivers.
    """
    global _pending
    lib = _loaded or _load()
    previous = None
    main = _get_ident() == _main_thread
    if main:
        previous = _getsignal(_SIGINT)
        if previous is _note or not callable(previous):
            previous = None
        else:
            _pending = None
            _setsignal(_SIGINT, _note)
    try:
        try:
            shown = _host_texts.texts
        except AttributeError:
            shown = _host.messages()
        if shown:
            shown.clear()
        if not main:
            _in_flight.get()
        try:
            address = getattr(lib, name)(*arguments)
            if address:
                header = _header_at(address).value
                rows, columns, values = _result_layouts.get(header) or _arrays.result_layout(header)
                # A bytearray, so that the NumPy array made over it is writable without another copy.
                result = rows, columns, bytearray(values.from_address(address + _values_at))
            else:
                result = _last_reason(lib)
        finally:
            lib.EXITTARNEX()
            if not main:
                _in_flight.put(None)
        if not shown:
            if address:
                return result
            raise TarnexError(label or name, result[1], [], result[0])
        texts = list(shown)
        shown.clear()
        if not address:
            raise TarnexError(label or name, result[1], texts, result[0])
        for text in texts:
            warnings.warn(TarnexWarning(f"{label or name}: {text}"), stacklevel=_checks.caller_level())
        return result
    finally:
        if previous is not None:
            # Python runs a handler still due before it swaps: a signal noted up to here is in _pending.
            _setsignal(_SIGINT, previous)
            if _pending is not None:
                pending, _pending = _pending, None
                previous(*pending)


def _load():
    global _loaded, _values_at
    lib = library()
    # Where a record's values start: the bytes of a record of none.
    _values_at = lib.tarnex_record_bytes(0, 0)
    _loaded = lib
    return _loaded


def call_array(name, arguments, label):
    """Calls the array function name and returns its status (TARNEX_OK or TARNEX_DEGENERATE).

    The array functions take no task and show no message, so nothing is released
    after them and no handler is swapped: a Ctrl-C is raised as the call returns.
    ctypes lets go of the interpreter during the call, so threads run at once. A
    refusal raises TarnexError(label, the library's sentence without its
    "label: " lead, code).
    """
    lib = _loaded or _load()
    status = getattr(lib, name)(*arguments)
    if status >= 0:
        return status
    code, sentence = _last_reason(lib)
    lead = label + ": "
    raise TarnexError(label, sentence[len(lead):] if sentence.startswith(lead) else sentence, [], code)


def refuse(label, code, sentence):
    """Raises the TarnexError of a refusal whose words the front end keeps (code: a TARNEX_REASON_*)."""
    raise TarnexError(label, sentence, [], code)
