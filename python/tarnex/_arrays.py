"""ValueArray records from Python values, and results back as NumPy arrays or lists; the
checks of numbers and arguments that the array path (_values) shares.

A record is little-endian: uint16 rows, uint16 columns, then rows * columns
doubles row after row. A 1-D input becomes a column; a 2-D input keeps its shape.
Results are NumPy arrays when NumPy can be imported, else (nested) lists.
"""
import ctypes
import math
import numbers
import operator
import struct
import sys

try:
    import numpy as np
except ImportError:  # plain sequences work without it
    np = None

# The values a record holds (TARNEX_MAX_VALUES in tarnex.h, which a test holds this to):
# its size, 4 + 8 * values bytes, is a 16-bit count. Only diagonalize still passes a record.
MAX_VALUES = (0xFFFF - 4) // 8
MAX_SIDE = 0xFFFF
_FLOAT64 = np.dtype(np.float64) if np is not None else None
# The array type, or a type no value has without NumPy.
np_ndarray = np.ndarray if np is not None else type("NoArray", (), {})
_isfinite = math.isfinite
_LITTLE_ENDIAN = sys.byteorder == "little"


_HEADER = struct.Struct("<HH")
# A result's header read in one load: rows in the low half, columns in the high one.
header_at = (ctypes.c_uint32 if _LITTLE_ENDIAN else ctypes.c_uint32.__ctype_le__).from_address
# The ctypes array types of result sizes met so far.
_byte_arrays = {}
# (rows, columns, array type) of the result headers met so far, a few thousand at most.
result_layouts = {}
_MAX_LAYOUTS = 4096
# The packers of the column records of the sizes met so far.
_column_packers = {}
_BOOLEANS = frozenset((bool,) if np is None else (bool, np.bool_))
# The types whose values a sum tells finite in one pass (an int is always finite).
_PLAIN_NUMBERS = frozenset((float, int))


class Record:
    """A ValueArray record built for one call.

    rows, columns: its shape; count: rows * columns; ndim: 1 or 2, the input's
    dimensions; buffer: the record's bytes (exactly 4 + 8 * count of them), for
    an export that only reads its argument; values: the numbers as given (a list
    or tuple of floats and ints, or a 1-D array of float64) where the record
    was built from them directly, else None. mutable() gives a copy an export
    may write into.
    """

    __slots__ = ("rows", "columns", "ndim", "count", "buffer", "values")

    def __init__(self, rows, columns, ndim, data, values=None):
        self.rows, self.columns, self.ndim = rows, columns, ndim
        self.count = rows * columns
        self.buffer = data
        self.values = values

    def mutable(self):
        return ctypes.create_string_buffer(self.buffer, len(self.buffer))


def _is_real(item):
    """True for a real number that is not a boolean (True is no number of a worksheet)."""
    if isinstance(item, bool) or (np is not None and isinstance(item, np.bool_)):
        return False
    return isinstance(item, numbers.Real) or (np is not None and isinstance(item, np.generic)
                                              and item.dtype.kind in "iuf")


def _as_double(item, name):
    """A real number as a float; ValueError when it is too large for a double."""
    try:
        return float(item)
    except OverflowError:
        raise ValueError(f"{name} holds a number too large for a double") from None


# The formats of a memoryview whose items are bytes (characters), not numbers.
_BYTE_FORMATS = frozenset(("B", "b", "c", "<B", ">B", "=B", "@B", "<b", ">b", "=b", "@b"))


def _is_bytes(item):
    return isinstance(item, (bytes, bytearray)) or (isinstance(item, memoryview) and item.format in _BYTE_FORMATS)


def refuse_bytes(value, name):
    """TypeError for bytes, a bytearray or a memoryview of bytes, as value or as a row of it: their
    items are character codes, which would be computed on as numbers."""
    rows = value if type(value) is list or type(value) is tuple else ()
    for item in (value, *rows[:1]) if rows else (value,):
        if _is_bytes(item):
            raise TypeError(f"{name} must hold numbers, not {type(item).__name__} (its items are character codes; "
                            "pass the numbers, e.g. list(map(float, text.split())))")
    if rows and any(map(_is_bytes, rows)):
        raise TypeError(f"{name} must hold numbers, not rows of bytes")


def _is_sequence(item):
    return hasattr(item, "__len__") and not isinstance(item, (str, bytes))


def _check_extent(value, name):
    """ValueError when value plainly holds more than a record can, found from its shape
    or its lengths alone: nothing is converted before its size is known."""
    shape = getattr(value, "shape", None)
    if isinstance(shape, tuple) and all(isinstance(side, int) for side in shape):
        if len(shape) > 2:
            raise ValueError(f"{name} must have one or two dimensions, not {len(shape)}")
        if len(shape) > 0:
            _check_shape(shape[0], shape[1] if len(shape) == 2 else 1, name)
        return
    if not _is_sequence(value):
        return
    rows = len(value)
    if rows > MAX_SIDE:
        _check_shape(rows, 1, name)
    lengths = [len(item) for item in value if _is_sequence(item)]
    if lengths and (max(lengths) > MAX_SIDE or sum(lengths) > MAX_VALUES):
        _check_shape(rows, max(lengths), name)


def _numeric_array(value, name, record=True):
    """value as a float64 NumPy array.

    TypeError when it does not hold real numbers (text, None, booleans) or is a
    masked array, whose mask a record cannot carry; ValueError when it is too
    large for a record (checked before anything is converted) when record is true.
    """
    if isinstance(value, np.ma.MaskedArray):
        raise TypeError(f"{name} is a masked array: pass the values to use (numpy.ma.filled or compressed)")
    if record:
        _check_extent(value, name)
    array = np.asarray(value)
    if array.dtype.kind == "O":
        for item in array.ravel():
            if not _is_real(item):
                if _is_sequence(item):
                    raise ValueError(f"{name} must be rectangular, with one or two dimensions")
                raise TypeError(f"{name} must hold numbers, not {type(item).__name__}")
        try:
            array = array.astype(np.float64)
        except OverflowError:
            raise ValueError(f"{name} holds a number too large for a double") from None
    elif array.dtype.kind not in "iuf":
        raise TypeError(f"{name} must hold numbers, not {array.dtype}")
    return array.astype("<f8", copy=False)


def _number(item, name):
    """item as a float; TypeError for anything that is not a real number."""
    if _is_real(item):
        return _as_double(item, name)
    if _is_sequence(item):
        raise ValueError(f"{name} must have one or two dimensions")
    raise TypeError(f"{name} must hold numbers, not {type(item).__name__}")


def _plain_matrix(value, name):
    """(rows, columns, ndim, flat list of floats) of a sequence or a sequence of rows."""
    if isinstance(value, (str, bytes)) or not hasattr(value, "__len__"):
        raise ValueError(f"{name} must be a sequence of numbers or of rows of numbers")
    items = list(value)
    if not any(hasattr(item, "__len__") and not isinstance(item, (str, bytes)) for item in items):
        return len(items), 1, 1, [_number(item, name) for item in items]
    rows = [list(row) if hasattr(row, "__len__") and not isinstance(row, (str, bytes)) else None for row in items]
    if any(row is None for row in rows) or len({len(row) for row in rows}) > 1:
        raise ValueError(f"{name} must be rectangular: every row as long as the first")
    columns = len(rows[0]) if rows else 0
    return len(rows), columns, 2, [_number(item, name) for row in rows for item in row]


def _check_shape(rows, columns, name):
    if rows > MAX_SIDE or columns > MAX_SIDE:
        raise ValueError(f"{name} is {rows} x {columns}; an array has at most {MAX_SIDE} rows and columns")
    if rows * columns > MAX_VALUES:
        raise ValueError(f"{name} holds {rows * columns} values; an array holds at most {MAX_VALUES}")


def to_record(value, name):
    """The record of value (a 1-D sequence, passed as a column, or a 2-D one).

    Raises TypeError when value does not hold real numbers (text, None,
    booleans) or is a masked array; ValueError when it has more than two
    dimensions or does not fit a record (more than MAX_VALUES values or 65535
    rows or columns), found before anything is converted.
    """
    # The common cases without a conversion: a flat list or tuple of numbers, a 1-D float64 array.
    kind = type(value)
    if kind is list or kind is tuple:
        count = len(value)
        packer = _column_packers.get(count)
        if packer is None and count <= MAX_VALUES:
            packer = _column_packers[count] = struct.Struct(f"<HH{count}d")
        if packer is not None:
            kinds = set(map(type, value))
            # The packer takes booleans as numbers: those go the general way, which refuses them.
            if kinds.isdisjoint(_BOOLEANS):
                try:
                    data = packer.pack(count, 1, *value)
                except (struct.error, TypeError, ValueError, OverflowError):
                    pass  # not all numbers: the general path below says what is wrong
                else:
                    return Record(count, 1, 1, data, value if kinds <= _PLAIN_NUMBERS else None)
    elif np is not None and kind is np.ndarray and value.ndim == 1 and value.dtype == _FLOAT64 \
            and len(value) <= MAX_VALUES:
        count = len(value)
        return Record(count, 1, 1, _HEADER.pack(count, 1) + value.tobytes(), value)
    refuse_bytes(value, name)
    if np is not None:
        array = _numeric_array(value, name)
        if array.ndim == 1:
            array = array.reshape(-1, 1)
            ndim = 1
        elif array.ndim == 2:
            ndim = 2
        else:
            raise ValueError(f"{name} must have one or two dimensions, not {array.ndim}")
        rows, columns = array.shape
        _check_shape(rows, columns, name)
        return Record(rows, columns, ndim, _HEADER.pack(rows, columns) + np.ascontiguousarray(array).tobytes())
    _check_extent(value, name)
    rows, columns, ndim, values = _plain_matrix(value, name)
    _check_shape(rows, columns, name)
    return Record(rows, columns, ndim, struct.pack(f"<HH{len(values)}d", rows, columns, *values))


def integer(value, name, low, high):
    """value as an int within low..high (the C argument's type); TypeError or ValueError otherwise."""
    if isinstance(value, bool) or (np is not None and isinstance(value, np.bool_)):
        raise TypeError(f"{name} must be an integer, not a boolean")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None
    if not low <= number <= high:
        raise ValueError(f"{name} must lie in {low} .. {high}, not {number}")
    return number


def real(value, name):
    """value as a float; TypeError when it is not a real number, ValueError when it is too large."""
    if _is_real(value):
        return _as_double(value, name)
    raise TypeError(f"{name} must be a real number, not {type(value).__name__}")


def is_real(value):
    """True for a single real number (a NumPy one too), not a boolean."""
    return _is_real(value)


def numeric_array(value, name):
    """value as a float64 NumPy array of any size (NumPy must be there); TypeError when it does
    not hold real numbers."""
    refuse_bytes(value, name)
    return _numeric_array(value, name, record=False)


def map_places(places, values):
    """The nested lists of places (indices map_reals gave) with each index replaced by its value."""
    if isinstance(places, list):
        return [map_places(p, values) for p in places]
    return values[places]


def map_reals(value, function, name):
    """function(float) applied to a number, or to every number of an array of any shape.

    Returns a float for a number; else a NumPy array of value's shape (nested
    lists without NumPy). Raises ValueError for text, TypeError for an array
    that does not hold real numbers (or a masked one).
    """
    if _is_real(value):
        return function(_as_double(value, name))
    if isinstance(value, bool) or (np is not None and isinstance(value, np.bool_)):
        raise TypeError(f"{name} must be a number, not a boolean")
    if isinstance(value, (str, bytes)):
        raise ValueError(f"{name} must be a number or an array of numbers")
    refuse_bytes(value, name)
    if np is not None:
        array = _numeric_array(value, name, record=False)
        if array.ndim == 0:
            return function(float(array))
        return np.array([function(float(v)) for v in array.ravel()], dtype=np.float64).reshape(array.shape)
    if isinstance(value, (str, bytes)) or not hasattr(value, "__iter__"):
        raise ValueError(f"{name} must be a number or an array of numbers")
    return [map_reals(item, function, name) for item in value]


def result_layout(header):
    """(rows, columns, ctypes array type of the values) of a result record whose header word is header.

    The layouts met so far are kept in result_layouts, so that a read makes no new type."""
    layout = result_layouts.get(header)
    if layout is None:
        rows, columns = header & 0xFFFF, header >> 16
        size = 8 * rows * columns
        array = _byte_arrays.get(size)
        if array is None:
            array = _byte_arrays[size] = ctypes.c_char * size
        layout = (rows, columns, array)
        if len(result_layouts) < _MAX_LAYOUTS:
            result_layouts[header] = layout
    return layout


def vector(data):
    """The values of a copied result (its bytes), in storage order, as a 1-D array."""
    if np is not None:
        # The record's doubles are little-endian, like the machine's on every host the library has.
        return np.frombuffer(data, _FLOAT64) if _LITTLE_ENDIAN else np.frombuffer(data, "<f8").astype(np.float64)
    return list(struct.unpack(f"<{len(data) // 8}d", data))


def as_matrix(result):
    """A copied result as a 2-D array (a list of rows without NumPy)."""
    rows, columns, data = result
    values = vector(data)
    if np is not None:
        return values.reshape(rows, columns)
    return [values[r * columns:(r + 1) * columns] for r in range(rows)]
