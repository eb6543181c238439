"""Warnings for inputs that give plausible but degenerate results: the module's
own checks around a call, which never change what the library computes."""
import math
import struct
import sys
import warnings

from .errors import TarnexWarning

_PACKAGE = __name__.partition(".")[0]


def caller_level():
    """The stacklevel, for a warnings.warn called by the caller of this function, of the first frame
    outside the package: the user's line, however many of the package's own frames (a wrapper of a
    public function among them) lie between."""
    frame, level = sys._getframe(1), 1
    while frame is not None:
        name = frame.f_globals.get("__name__", "")
        # Code run in the package's namespace from elsewhere (a docstring's example) is the caller's.
        if name != _PACKAGE and not name.startswith(_PACKAGE + ".") or frame.f_code.co_filename.startswith("<"):
            break
        frame, level = frame.f_back, level + 1
    return level


def warn(text, depth=0):
    """One TarnexWarning, shown at the line outside the package that called the public function
    (depth, the levels of helpers below it, is no longer needed to find that line)."""
    warnings.warn(TarnexWarning(text), stacklevel=caller_level())


def counted(count, noun):
    """"1 value", "3 values": a count as a warning says it."""
    return f"{count} {noun}" if count == 1 else f"{count} {noun}s"


# An element and its mirror differ when further apart than this many times the larger magnitude:
# four units of rounding, so that a matrix computed symmetric up to rounding is not told.
ASYMMETRY_TOLERANCE = 4 * 2.0 ** -52


def largest_asymmetry(values, n):
    """(i, j) of the pair i < j of the n x n row-major values whose element and mirror differ most, or None.

    A pair differs when its two are neither equal nor both NaN and are further apart than
    ASYMMETRY_TOLERANCE times the larger magnitude, or one is infinite; a NaN against a number
    counts as the largest difference; among equals the first pair row after row is kept."""
    flat = values.flat
    if hasattr(flat, "dtype") and n > 8:
        # A row of the upper triangle against its mirror column at a time: no n x n temporaries.
        import numpy  # the array's own module
        square = flat.reshape(n, n)
        found, largest = None, -1.0
        with numpy.errstate(invalid="ignore", over="ignore"):
            for i in range(n - 1):
                upper, lower = square[i, i + 1:], square[i + 1:, i]
                if numpy.array_equal(upper, lower, equal_nan=True):
                    continue
                nan = numpy.isnan(upper) != numpy.isnan(lower)
                if nan.any():
                    return i, i + 1 + int(numpy.argmax(nan))
                difference = numpy.abs(upper - lower)
                differs = (upper != lower) & (~numpy.isfinite(difference) | (
                    difference > ASYMMETRY_TOLERANCE * numpy.maximum(numpy.abs(upper), numpy.abs(lower))))
                if differs.any():
                    j = int(numpy.argmax(numpy.where(differs, difference, -1.0)))
                    if difference[j] > largest:
                        found, largest = (i, i + 1 + j), float(difference[j])
        return found
    items = flat.tolist() if hasattr(flat, "tolist") else list(flat)
    found, largest = None, -1.0
    for i in range(n):
        for j in range(i + 1, n):
            a, b = items[i * n + j], items[j * n + i]
            if a == b or (a != a and b != b):
                continue
            if a != a or b != b:
                return i, j
            difference = abs(a - b)
            if math.isfinite(difference) and not difference > ASYMMETRY_TOLERANCE * max(abs(a), abs(b)):
                continue
            if difference > largest:
                found, largest = (i, j), difference
    return found


def asymmetry(values, n, name):
    """Warns when the n x n matrix is not symmetric, naming its largest asymmetry (1-based)."""
    pair = largest_asymmetry(values, n)
    if pair is None:
        return
    i, j = pair
    upper, lower = float(values.flat[i * n + j]), float(values.flat[j * n + i])
    warnings.warn(TarnexWarning(f"{name}: not symmetric: row {i + 1}, column {j + 1} holds {upper!r} but row "
                                f"{j + 1}, column {i + 1} holds {lower!r}; the upper triangle is used"), stacklevel=caller_level())


def record_values(record):
    """The doubles of a Record, in storage order."""
    return struct.unpack_from(f"<{record.count}d", record.buffer, 4)


def _all_finite(values):
    """True when the numbers as given (Record.values) are plainly all finite."""
    if type(values) is list or type(values) is tuple:
        # A sum is finite only if every term is (inf - inf is nan): one pass, no call per value.
        # A sum of ints beyond a double's range tells nothing: then each value is looked at.
        try:
            return math.isfinite(sum(values))
        except OverflowError:
            return False
    if len(values) <= 32:  # below that, NumPy's loop costs more than Python's
        return math.isfinite(sum(values.tolist()))
    import numpy  # the array's own module
    return bool(numpy.isfinite(values).all())


def _first_non_finite(values):
    """(index, value) of the first NaN or infinity of a Values' flat values, or None."""
    flat = values.flat
    if hasattr(flat, "dtype"):
        if len(flat) <= 32:  # below that, NumPy's loop costs more than Python's
            if math.isfinite(sum(flat.tolist())):
                return None
        else:
            import numpy  # the array's own module
            finite = numpy.isfinite(flat)
            if finite.all():
                return None
            index = int(finite.argmin())
            return index, float(flat[index])
    elif math.isfinite(sum(flat)):
        return None
    # A sum that is not finite may still be of finite values (it overflowed): each is looked at.
    for index, value in enumerate(flat):
        if not math.isfinite(value):
            return index, float(value)
    return None


def non_finite(record, name):
    """Warns when a Record or Values holds a NaN or an infinity, naming the first one's place."""
    if hasattr(record, "flat"):
        found = _first_non_finite(record)
        if found is None:
            return
        index, value = found
    else:
        values = record.values
        if values is not None and _all_finite(values):
            return
        for index, value in enumerate(record_values(record)):
            if not math.isfinite(value):
                break
        else:
            return
    place = f"[{index}]" if record.ndim == 1 else f"[{index // record.columns}, {index % record.columns}]"
    warnings.warn(TarnexWarning(f"{name}{place} is {value}: the results that depend on it are not finite "
                                "either"), stacklevel=caller_level())


def non_finite_number(value, name):
    """Warns when a single number argument is a NaN or an infinity."""
    if not math.isfinite(value):
        warnings.warn(TarnexWarning(f"{name} is {value}: the result is not finite either"), stacklevel=caller_level())
