"""Python values as plain float64 memory for the array functions, and their outputs back.

An input becomes a Values: a C-contiguous float64 NumPy array is passed as it is
(no copy), any other array or sequence is converted once. A 1-D input is a
column; a 2-D one keeps its shape, its values row after row. Outputs are
allocated here (a NumPy array, or an array.array of doubles without NumPy) and
the library writes into them: the result is that memory, reshaped, not a copy.
"""
import array
import ctypes

from . import _arrays

# The longest series the library takes on a 64-bit system (TARNEX_ARRAY_MAX_SERIES).
MAX_SERIES = (2 ** (8 * ctypes.sizeof(ctypes.c_size_t)) - 1) >> 4
_addressof = ctypes.addressof
_char_view = ctypes.c_char.from_buffer
_all_plain = frozenset((float, int)).issuperset


class Values:
    """The numbers of one argument, in memory the library may read.

    rows, columns: the shape (a 1-D input is a column); ndim: 1 or 2, as given;
    count: rows * columns; flat: the values in storage order (a 1-D float64
    array, or an array.array of doubles); address: where they start.
    """

    __slots__ = ("rows", "columns", "ndim", "count", "flat", "address")

    def __init__(self, rows, columns, ndim, flat):
        self.rows, self.columns, self.ndim = rows, columns, ndim
        self.count = rows * columns
        self.flat = flat
        self.address = address(flat)

    def longer_side(self):
        return max(self.rows, self.columns)

    def series_length(self):
        """The series the filters and the fit read: the longer side, or 0 when a side is 0."""
        return self.longer_side() if self.count >= self.longer_side() else 0

    def leading(self, count):
        """The first count values as a list of floats."""
        return self.flat[:count].tolist()


def address(flat):
    """Where the doubles of a contiguous 1-D float64 array or an array.array start (0 for none)."""
    if type(flat) is array.array:
        return flat.buffer_info()[0] if len(flat) else 0
    if not flat.size:
        return 0
    try:
        # A ctypes view of a writable buffer tells its address in a third of the time the
        # array's interface dictionary takes to build.
        return _addressof(_char_view(flat))
    except TypeError:  # a read-only array
        return flat.__array_interface__["data"][0]


def _check_shape(value, name):
    """ValueError for more than two dimensions or more values than the library takes,
    told from value's shape or lengths alone, before anything is converted."""
    shape = getattr(value, "shape", None)
    if isinstance(shape, tuple) and all(isinstance(side, int) for side in shape):
        if len(shape) > 2:
            raise ValueError(f"{name} must have one or two dimensions, not {len(shape)}")
        count = 1
        for side in shape:
            count *= side
        if shape and count > MAX_SERIES:
            raise ValueError(f"{name} holds {count} values; a series holds at most {MAX_SERIES}")
    elif hasattr(value, "__len__") and not isinstance(value, (str, bytes)) and len(value) > MAX_SERIES:
        raise ValueError(f"{name} holds {len(value)} values; a series holds at most {MAX_SERIES}")


def to_values(value, name):
    """The Values of value (a 1-D sequence, passed as a column, or a 2-D one).

    Raises TypeError when value does not hold real numbers (text, None,
    booleans) or is a masked array; ValueError when it has more than two
    dimensions, is not rectangular, or holds a number too large for a double.
    """
    np = _arrays.np
    kind = type(value)
    if (kind is list or kind is tuple) and _all_plain(map(type, value)):
        # The common case, a flat sequence of floats and ints, in one conversion.
        try:
            return Values(len(value), 1, 1, array.array("d", value))
        except OverflowError:
            pass  # an int beyond a double: the general path says so
    _arrays.refuse_bytes(value, name)
    if np is None:
        _check_shape(value, name)
        rows, columns, ndim, numbers = _arrays._plain_matrix(value, name)
        return Values(rows, columns, ndim, array.array("d", numbers))
    # A C-contiguous float64 array of the machine's order is read where it lies.
    if not (type(value) is np.ndarray and value.dtype == _arrays._FLOAT64 and value.flags.c_contiguous):
        _check_shape(value, name)
        value = _arrays.numeric_array(value, name)
        if not value.flags.c_contiguous:
            value = value.copy(order="C")
    if value.ndim == 1:
        return Values(value.shape[0], 1, 1, value)
    if value.ndim == 2:
        return Values(value.shape[0], value.shape[1], 2, value.reshape(-1))
    raise ValueError(f"{name} must have one or two dimensions, not {value.ndim}")


def numbers(values):
    """A flat list of floats as a 1-D float64 array, or an array.array without NumPy."""
    np = _arrays.np
    return np.asarray(values, dtype=np.float64) if np is not None else array.array("d", values)


def zeros(count):
    """count doubles of 0.0 for the library to write into."""
    np = _arrays.np
    if np is None:
        return array.array("d", bytes(8 * count))
    return np.zeros(count, dtype=np.float64)


def as_vector(flat):
    """An output as the caller gets it: the array itself, or a list without NumPy."""
    return flat if _arrays.np is not None else flat.tolist()


def as_matrix(flat, rows, columns):
    """An output as a rows x columns array (the same memory), or a list of rows without NumPy."""
    if _arrays.np is not None:
        return flat.reshape(rows, columns)
    values = flat.tolist()
    return [values[r * columns:(r + 1) * columns] for r in range(rows)]


def shaped_like(flat, values):
    """An output of values' count shaped as values was given: 1-D for a 1-D input, else 2-D."""
    return as_vector(flat) if values.ndim == 1 else as_matrix(flat, values.rows, values.columns)
