"""The message host: the library's message boxes become texts kept for the calling thread.

The host is one for the whole process, but the library shows a message on the
thread whose call raised it, so each thread collects its own texts and
concurrent calls never see each other's messages.
"""
import atexit
import ctypes
import threading

_MessageBox = ctypes.CFUNCTYPE(ctypes.c_int16, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint16)
_IDOK = 1


class _TarnexHost(ctypes.Structure):
    # Members left NULL keep the library's default (the task is the calling thread).
    _fields_ = [
        ("context", ctypes.c_void_p),
        ("current_task", ctypes.c_void_p),
        ("unlock_segment", ctypes.c_void_p),
        ("message_beep", ctypes.c_void_p),
        ("message_box", _MessageBox),
    ]


local = threading.local()


def messages():
    """The calling thread's list of message texts shown since it was last cleared."""
    try:
        return local.texts
    except AttributeError:
        texts = local.texts = []
        return texts


def _show(_context, text, _caption, _style):
    messages().append(text.decode("latin-1") if text is not None else "")
    return _IDOK


# The library keeps the function pointer: these must live as long as the process.
_callback = _MessageBox(_show)
_host = _TarnexHost(message_box=_callback)


def install(lib):
    """Makes lib show its messages through this module; the default host comes back at exit."""
    lib.tarnex_set_host(ctypes.byref(_host))
    # No message may call into an interpreter that is shutting down.
    atexit.register(lib.tarnex_set_host, None)
