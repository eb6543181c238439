"""Finding libtarnex.so, loading it once, and the prototypes of its exports."""
import ctypes
import json
import os
import pathlib
import threading

from . import _host

_PACKAGE_DIR = pathlib.Path(__file__).resolve().parent
# python/tarnex/ in the repository: the presets build into build/<preset>/ at its root.
_REPOSITORY_DIR = _PACKAGE_DIR.parent.parent
_BUILD_PRESETS = ("release", "ci")

_lock = threading.Lock()
_library = None


def candidate_paths():
    """The places looked in, in order, when TARNEX_LIBRARY is not set.

    Returns a list of paths and bare names; a bare name is looked up on the
    library path by the dynamic loader.
    """
    paths = [_PACKAGE_DIR / "libtarnex.so"]
    paths += [_REPOSITORY_DIR / "build" / preset / "libtarnex.so" for preset in _BUILD_PRESETS]
    return [str(p) for p in paths] + ["libtarnex.so.1", "libtarnex.so"]


def _open():
    """Loads the library: the file TARNEX_LIBRARY names, else the first candidate that loads.

    Raises OSError naming what was tried when none loads.
    """
    explicit = os.environ.get("TARNEX_LIBRARY")
    if explicit:
        try:
            return ctypes.CDLL(explicit)
        except OSError as e:
            raise OSError(f"TARNEX_LIBRARY={explicit}: cannot load it: {e}") from None
    tried = []
    for path in candidate_paths():
        if os.sep in path and not os.path.exists(path):
            tried.append(path)
            continue
        try:
            return ctypes.CDLL(path)
        except OSError as e:
            tried.append(f"{path} ({e})")
    raise OSError("libtarnex.so not found: build it (cmake --preset release && cmake --build --preset release) "
                  "or set TARNEX_LIBRARY to its path; tried " + ", ".join(tried))


def manifest_path():
    """The export manifest: the one installed beside the package, else the repository's."""
    installed = _PACKAGE_DIR / "exports.json"
    return installed if installed.exists() else _REPOSITORY_DIR / "src" / "resources" / "exports.json"


def _ctypes_of(kind):
    """The ctypes type of a manifest kind (None for void)."""
    return {"void": None, "record": ctypes.c_void_p, "int16": ctypes.c_int16, "uint16": ctypes.c_uint16,
            "int32": ctypes.c_int32, "uint32": ctypes.c_uint32, "int": ctypes.c_int, "size": ctypes.c_size_t,
            "double_ref": ctypes.POINTER(ctypes.c_double), "text": ctypes.c_char_p, "text_out": ctypes.c_char_p,
            "host": ctypes.c_void_p, "hook": ctypes.c_void_p, "pointer": ctypes.c_void_p,
            # The array functions: doubles by address (a buffer's or an array's), the status an enum.
            "doubles": ctypes.c_void_p, "doubles_out": ctypes.c_void_p, "double": ctypes.c_double,
            "status": ctypes.c_int}[kind]


def prototypes():
    """{name: (result type, argument types)} of every export, from the export manifest."""
    exports = json.loads(manifest_path().read_text())["exports"]
    return {e["name"]: (_ctypes_of(e["result"]), [_ctypes_of(a["kind"]) for a in e["arguments"]]) for e in exports}


def _declare(lib):
    """Sets the argument and result types of every function the module calls."""
    for name, (restype, argtypes) in prototypes().items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes


def library():
    """The loaded library, its prototypes declared and the module's message host installed.

    Loads it on the first call (from any thread); raises OSError when it can't be found.
    """
    global _library
    if _library is not None:
        return _library
    with _lock:
        if _library is None:
            lib = _open()
            _declare(lib)
            _host.install(lib)
            _library = lib
        return _library


def _renew_after_fork():
    # The lock may have been held by a thread that a forked child does not have.
    global _lock
    _lock = threading.Lock()


os.register_at_fork(after_in_child=_renew_after_fork)
