"""Warnings for inputs that give plausible but degenerate results: the module's
own checks around a call, which never change what the library computes."""
import math
import struct
import warnings

from .errors import TarnexWarning

def warn(text, depth=0):
    """One TarnexWarning, shown at the line that called the public function: the caller of
    this one, or of the helper depth levels below it."""
    warnings.warn(TarnexWarning(text), stacklevel=3 + depth)


def record_values(record):
    """The doubles of a Record, in storage order."""
    return struct.unpack_from(f"<{record.count}d", record.buffer, 4)


def _all_finite(values):
    """True when every number of a 1-D array is finite."""
    import numpy  # the array's own module
    return bool(numpy.isfinite(values).all())


def non_finite(record, name):
    """Warns when the record holds a NaN or an infinity, naming the first one's place."""
    values = record.values
    # Past a few values NumPy's loop is the faster.
    if values is not None and (all(map(math.isfinite, values)) if len(values) <= 32 or not hasattr(values, "dtype")
                               else _all_finite(values)):
        return
    for index, value in enumerate(record_values(record)):
        if not math.isfinite(value):
            place = f"[{index}]" if record.ndim == 1 else f"[{index // record.columns}, {index % record.columns}]"
            warnings.warn(TarnexWarning(f"{name}{place} is {value}: the results that depend on it are not finite "
                                        "either"), stacklevel=3)
            return


def non_finite_number(value, name):
    """Warns when a single number argument is a NaN or an infinity."""
    if not math.isfinite(value):
        warnings.warn(TarnexWarning(f"{name} is {value}: the result is not finite either"), stacklevel=3)
