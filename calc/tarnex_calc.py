"""The TARNEX functions as a Calc add-in, over the tarnex Python module and the libtarnex.so beside this file.

Calc hands a range that can only be a reference over as its cell range object,
which the add-in asks where its values lie before reading them (so a whole
column or sheet costs what its values cost) and reads on every sheet of a 3-D
reference where the function counts, refusing it where the result takes the
range's shape; the spline table comes as rows of cells (an empty string for a
blank, a string for text, a float for a number, None for an error cell), since
it is mostly another formula's result. Single values come as doubles, as Calc's
own functions take them (a blank is 0, text an error). Each range argument
turns its cells into numbers by its own rule (see _numbers and
_counted_numbers); a refusal raises
IllegalArgumentException, which Calc shows as an error value in the formula's
cells, and its reason goes to the user: a message box when Calc has a window,
else a line in tarnex.log in the user profile.
"""
import collections
import ctypes
import datetime
import math
import os
import sys
import threading
import time
import warnings

import uno
import unohelper
from com.sun.star.lang import IllegalArgumentException, XServiceInfo, XServiceName
from com.sun.star.sheet import XAddIn
from org.tarnex.calc import XTarnex

_HERE = os.path.dirname(os.path.abspath(__file__))
# The extension's own copy of the module, ahead of any installed elsewhere, over the library beside it.
sys.path.insert(0, os.path.join(_HERE, "pythonpath"))
import tarnex  # noqa: E402
from tarnex import _library as _tarnex_library  # noqa: E402

# The library beside this file, whatever TARNEX_LIBRARY says: the environment is the whole office's, not
# the add-in's to set.
_tarnex_library._open = lambda: ctypes.CDLL(os.path.join(_HERE, "libtarnex.so"))

IMPLEMENTATION_NAME = "org.tarnex.calc.TarnexAddIn"
SERVICE_NAME = "org.tarnex.calc.Tarnex"
ADDIN_SERVICE = "com.sun.star.sheet.AddIn"

# How tall Calc makes a sheet (and with its large sheets on): a range this tall is a whole column, A:A.
SHEET_ROWS = (1048576, 16777216)
LOG_NAME = "tarnex.log"

CATEGORY = "Add-In"
# An element and its mirror differ when they are further apart than this many times the larger
# magnitude: four units of rounding, so that a matrix computed symmetric up to rounding is not told.
ASYMMETRY_TOLERANCE = 4 * 2.0 ** -52
# A sheet may hold many cells refused for the same reason: one box says it for all of them.
REPEAT_SECONDS = 5.0
# How many calls' told lines are remembered, so that a recalculation does not tell them again.
REMEMBERED_CALLS = 100000
# The log is bounded: past this size it becomes tarnex.log.1 (replacing the one before) and starts anew.
LOG_LIMIT = 1 << 20

# Programmatic name: (display name, description, ((argument, description), ...)).
FUNCTIONS = {
    "frequency": ("TX.FREQUENCY",
                  "Counts the data values up to the first bound, between each pair of bounds and above the last.",
                  (("data", "The values to count; blanks and text are skipped."),
                   ("bins", "The ascending bounds, every cell a number: a column, a row, or a block read row "
                            "after row. The counts come as a column, one more than the bounds."))),
    "diagonalize": ("TX.DIAGONALIZE",
                    "Eigenvalues and eigenvectors of a symmetric matrix: n rows whose column k is the k-th "
                    "eigenvector, then a row of the eigenvalues, descending.",
                    (("matrix", "A square symmetric matrix of at most 1024 x 1024 numbers; its upper triangle is "
                                "read, and a matrix whose halves differ is told."),)),
    "polycurvefit": ("TX.POLYCURVEFIT",
                     "Least-squares polynomial fit: fitted values and residuals by point, then the coefficients "
                     "c0 to cD, their standard errors, the standard error of estimate, R squared, R and the "
                     "singular indicator in the third column.",
                     (("x", "The abscissas, a row or a column of numbers."),
                      ("y", "The ordinates, as many numbers as x."),
                      ("degree", "The polynomial's degree, a whole number of 1 or more."))),
    "cubicsplines": ("TX.CUBICSPLINES",
                     "The natural cubic spline through the points: one row a, b, c, d per interval, the cubic "
                     "being a + b*u + c*u^2 + d*u^3 with u = t - x.",
                     (("x", "The knots, increasing, in a column of 2 or more numbers."),
                      ("y", "The ordinates, as many numbers as x."))),
    "calcspline": ("TX.CALCSPLINE",
                   "The value at t of the natural cubic spline made by TX.CUBICSPLINES.",
                   (("knots", "The knots the table was made from, in a column."),
                    ("table", "The spline's table, as TX.CUBICSPLINES returned it."),
                    ("t", "Where to evaluate the spline, a number."))),
    "smoothsg": ("TX.SMOOTHSG",
                 "Savitzky-Golay smoothing, slope or curvature of an evenly spaced series, in the series' shape.",
                 (("data", "The series, a row or a column of numbers."),
                  ("window", "1 to 5, for windows of 5, 7, 9, 11 or 13 points."),
                  ("order", "0 for the smoothed value, 1 for the slope, 2 for the curvature."))),
    "smoothweights": ("TX.SMOOTHWEIGHTS",
                      "A centred filter with your weights: each weighted sum of the series divided by the divisor, "
                      "in the series' shape.",
                      (("data", "The series, a row or a column of numbers."),
                       ("weights", "An odd number of weights, the first for the earliest point of the window."),
                       ("divisor", "The number every weighted sum is divided by."))),
}
_BY_DISPLAY_NAME = {display: name for name, (display, _, _) in FUNCTIONS.items()}


class Refusal(Exception):
    """An argument or a call that gives no result; the text says why."""


def _cell_name(row, column):
    return f"row {row + 1}, column {column + 1}"


def _blank(cell):
    return cell == ""


class CellError(Exception):
    """An error cell in a range: the call gives an error and nothing is told, as when Calc stops a call."""


# com.sun.star.sheet.CellFlags: what a cell may hold; numbers are values, dates and formula results.
VALUE, DATETIME, STRING, FORMULA = 1, 2, 4, 16
# Up to this many cells a range is read whole in one call; a larger one is first asked where its values are.
SMALL_RANGE = 1 << 16
# A range's values are read as one block when it spans at most this many times their cells, else block by block.
SPARSE_FACTOR = 4


def _sheet_names(absolute):
    """The sheet names of a range's absolute name ("$Sheet1.$A$1:$Sheet3.$B$2"): one, or the first and the last."""
    names, i = [], 0
    for part in _split_outside_quotes(absolute, ":"):
        part = part.lstrip("$")
        if part.startswith("'"):
            name, i = "", 1
            while i < len(part):
                if part[i] == "'":
                    if part[i + 1:i + 2] != "'":
                        break
                    i += 1
                name += part[i]
                i += 1
            names.append(name)
        elif "." in part:
            names.append(part.rsplit(".", 1)[0])
    return names


def _split_outside_quotes(text, separator):
    parts, start, quoted = [], 0, False
    for i, character in enumerate(text):
        if character == "'":
            quoted = not quoted
        elif character == separator and not quoted:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def _span(cell_range):
    a = cell_range.getRangeAddress()
    return a, a.EndRow - a.StartRow + 1, a.EndColumn - a.StartColumn + 1


def _sheets(cell_range, document):
    """The range on each sheet it spans, in the sheets' order: one range unless it is a 3-D reference.

    Calc hands a 3-D reference over as one range object that reads only its first sheet; its
    absolute name still names the last sheet.
    """
    absolute = cell_range.AbsoluteName
    names = _sheet_names(absolute)
    if len(names) < 2 or names[0] == names[-1]:
        return [cell_range], absolute
    if document is None:
        raise Refusal(f"the 3-D range {absolute} cannot be read sheet by sheet here; give it sheet by sheet")
    sheets = document.getSheets()
    a = cell_range.getRangeAddress()
    last = sheets.getByName(names[-1]).getRangeAddress().Sheet
    first, last = min(a.Sheet, last), max(a.Sheet, last)
    return [sheets.getByIndex(k).getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow)
            for k in range(first, last + 1)], absolute


def _bounding(addresses):
    return (min(a.StartRow for a in addresses), min(a.StartColumn for a in addresses),
            max(a.EndRow for a in addresses), max(a.EndColumn for a in addresses))


def _cells(cell_range, name, document):
    """A range of one sheet as rows of cells, read only as far as its values need.

    A 3-D range is refused: the result takes the shape of its range, and a 3-D range has none.
    A whole column ends at its last value. A range holding a blank is refused before it is
    read, naming the first blank row after row, so a large range costs what its values cost.
    """
    parts, absolute = _sheets(cell_range, document)
    if len(parts) > 1:
        raise Refusal(f"{name}: the 3-D range {absolute.replace('$', '')} spans {len(parts)} sheets; the result "
                      f"takes the shape of one sheet's range, so give the range of one sheet")
    a, rows, columns = _span(cell_range)
    if rows * columns <= SMALL_RANGE:
        return cell_range.getDataArray()
    if rows in SHEET_ROWS:
        held = cell_range.queryContentCells(VALUE | DATETIME | STRING | FORMULA).getRangeAddresses()
        rows = max(h.EndRow for h in held) - a.StartRow + 1 if held else 0
        if rows == 0:
            return ()
        cell_range = cell_range.getCellRangeByPosition(0, 0, columns - 1, rows - 1)
    empty = cell_range.queryEmptyCells().getRangeAddresses()
    if empty:
        # Each blank block's first cell row after row is its top-left one: the earliest of those is the first blank.
        row, column = min((e.StartRow, e.StartColumn) for e in empty)
        raise Refusal(f"{name}: {_cell_name(row - a.StartRow, column - a.StartColumn)} is blank; "
                      f"every cell must hold a number")
    return cell_range.getDataArray()


def _numbers(cells, name):
    """Rows of cells as rows of floats: a blank or a text cell is refused, naming where it lies."""
    matrix = []
    for r, row in enumerate(cells):
        values = []
        for c, cell in enumerate(row):
            if cell is None:
                raise CellError()
            if _blank(cell):
                raise Refusal(f"{name}: {_cell_name(r, c)} is blank; every cell must hold a number")
            if isinstance(cell, str):
                raise Refusal(f"{name}: {_cell_name(r, c)} holds the text \"{cell}\", not a number")
            values.append(float(cell))
        matrix.append(values)
    return matrix


def _range_numbers(cell_range, name, document):
    return _numbers(_cells(cell_range, name, document), name)


def _counted_numbers(cell_range, document):
    """The numbers of a range, blanks and text skipped, on every sheet of a 3-D range, as Calc's statistics count.

    Only the blocks holding values or formulas are read (text constants are skipped unread), as one
    block where they lie close together, else block by block.
    """
    numbers = []
    for part in _sheets(cell_range, document)[0]:
        a, rows, columns = _span(part)
        if rows * columns <= SMALL_RANGE:
            blocks = [part]
        else:
            held = part.queryContentCells(VALUE | DATETIME | FORMULA)
            addresses = held.getRangeAddresses()
            if not addresses:
                continue
            top, left, bottom, right = _bounding(addresses)
            cells = sum((h.EndRow - h.StartRow + 1) * (h.EndColumn - h.StartColumn + 1) for h in addresses)
            if (bottom - top + 1) * (right - left + 1) <= SPARSE_FACTOR * cells:
                blocks = [part.getCellRangeByPosition(left - a.StartColumn, top - a.StartRow,
                                                      right - a.StartColumn, bottom - a.StartRow)]
            else:
                blocks = [held.getByIndex(k) for k in range(held.getCount())]
        for block in blocks:
            for row in block.getDataArray():
                for cell in row:
                    if cell is None:
                        raise CellError()
                    if not isinstance(cell, str):
                        numbers.append(float(cell))
    return numbers


def _note(text):
    """Tells the user text beside a result, as the module's own warnings are told."""
    warnings.warn(text, tarnex.TarnexWarning, stacklevel=2)


def _bounds(cell_range, name, document):
    """The bounds of a range as one list: a column or a row in its order, a block row after row.

    A block whose bounds then decrease somewhere is told, naming the first such pair: it was
    most likely meant to be read column after column.
    """
    matrix = _range_numbers(cell_range, name, document)
    bounds = [v for row in matrix for v in row]
    columns = len(matrix[0]) if matrix else 0
    if len(matrix) > 1 and columns > 1:
        for k in range(1, len(bounds)):
            if bounds[k] < bounds[k - 1]:
                _note(f"{name}: the {len(bounds)} bounds of {len(matrix)} rows and {columns} columns are read row "
                      f"after row and then do not ascend: {_cell_name(*divmod(k - 1, columns))} holds "
                      f"{bounds[k - 1]!r} and {_cell_name(*divmod(k, columns))} holds {bounds[k]!r}; "
                      f"give the bounds as one column or one row")
                break
    return bounds


def _largest_asymmetry(matrix):
    """(i, j) of the pair i < j of a square matrix whose element M[i][j] and mirror M[j][i] differ most, or None.

    A pair differs when its two are neither equal nor both NaN and are further apart than
    ASYMMETRY_TOLERANCE times the larger magnitude; a NaN against a number counts as the largest
    difference; among equal differences the first pair row after row is kept.
    """
    mirrored = list(zip(*matrix))
    worst, where = None, None
    for i, row in enumerate(matrix):
        upper = row[i + 1:]
        if tuple(upper) == mirrored[i][i + 1:]:
            continue
        for j, a in enumerate(upper, i + 1):
            b = matrix[j][i]
            if a == b:
                continue
            if math.isnan(a) or math.isnan(b):
                if math.isnan(a) and math.isnan(b):
                    continue
                key = (1, 0.0)
            else:
                difference = abs(a - b)
                if not difference > ASYMMETRY_TOLERANCE * max(abs(a), abs(b)):
                    continue
                key = (0, difference)
            if worst is None or key > worst:
                worst, where = key, (i, j)
    return where


def _whole(number, name):
    """A single value that must be a whole number (Calc hands every number over as a double)."""
    if not math.isfinite(number) or number != math.floor(number):
        raise Refusal(f"{name} must be a whole number, not {number!r}")
    return int(number)


def _rows(result):
    """A result (NumPy array or nested lists) as the rows of floats Calc takes."""
    matrix = result.tolist() if hasattr(result, "tolist") else result
    return tuple(tuple(float(v) for v in row) for row in matrix)


def _headless():
    """True when this Calc has no window to show a box in (headless, or invisible for a script)."""
    if os.environ.get("SAL_USE_VCLPLUGIN") == "svp":
        return True
    try:
        with open("/proc/self/cmdline", "rb") as f:
            arguments = f.read().split(b"\0")
    except OSError:
        return False
    return any(a in arguments for a in (b"--headless", b"-headless", b"--invisible", b"-invisible"))


def _document_identity(document):
    """What tells one open document from another for as long as it is open."""
    try:
        return document.getPropertyValue("RuntimeUID")
    except Exception:
        return id(document)


def _identity(argument):
    """What tells one call's argument from another's: a range by its absolute name, an array or a value by itself."""
    if hasattr(argument, "AbsoluteName"):
        return argument.AbsoluteName
    return argument


class Remembered:
    """The lines last told for each call, the oldest forgotten beyond a bound."""

    def __init__(self, bound):
        self.bound = bound
        self.lines = collections.OrderedDict()
        self.lock = threading.Lock()

    def remember(self, call, lines):
        """True when the call's lines are new (first told, or changed since)."""
        with self.lock:
            if self.lines.get(call) == lines:
                self.lines.move_to_end(call)
                return False
            self.lines[call] = lines
            self.lines.move_to_end(call)
            while len(self.lines) > self.bound:
                self.lines.popitem(last=False)
            return True


class TarnexAddIn(unohelper.Base, XTarnex, XAddIn, XServiceName, XServiceInfo):
    """The seven functions, their Function Wizard texts, and where refusals are told."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.locale = uno.createUnoStruct("com.sun.star.lang.Locale")
        self._box_lock = threading.Lock()
        self._last_box = ("", -REPEAT_SECONDS)  # the line of the last box answered, and when
        self._told = Remembered(REMEMBERED_CALLS)

    # What the user is told.

    def _log_path(self):
        substitution = self.ctx.ServiceManager.createInstanceWithContext("com.sun.star.util.PathSubstitution",
                                                                         self.ctx)
        user = substitution.substituteVariables("$(user)", True)
        return os.path.join(uno.fileUrlToSystemPath(user), LOG_NAME)

    def _log(self, line):
        stamp = datetime.datetime.now().isoformat(timespec="seconds")
        path = self._log_path()
        try:
            if os.path.getsize(path) >= LOG_LIMIT:
                os.replace(path, path + ".1")
        except OSError:
            pass  # no log yet
        try:
            with open(path, "a", encoding="utf-8") as f:
                f.write(f"{stamp} {line}\n")
        except OSError:
            pass  # nowhere left to tell; the cells still show the error

    def _box(self, title, text):
        """Shows the text in an error box over the current window; False when there is none to show it in.

        The same text as the box answered less than REPEAT_SECONDS ago counts as shown.
        """
        line, answered = self._last_box
        if line == f"{title}: {text}" and time.monotonic() - answered < REPEAT_SECONDS:
            return True
        smgr = self.ctx.ServiceManager
        frame = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx).getCurrentFrame()
        if frame is None:
            return False
        # A box runs the event loop, which may recalculate more cells: one box at a time.
        if not self._box_lock.acquire(blocking=False):
            return False
        try:
            toolkit = smgr.createInstanceWithContext("com.sun.star.awt.Toolkit", self.ctx)
            box = toolkit.createMessageBox(frame.getContainerWindow(),
                                           uno.Enum("com.sun.star.awt.MessageBoxType", "ERRORBOX"),
                                           uno.getConstantByName("com.sun.star.awt.MessageBoxButtons.BUTTONS_OK"),
                                           title, text)
            box.execute()
            box.dispose()
            self._last_box = (f"{title}: {text}", time.monotonic())
            return True
        finally:
            self._box_lock.release()

    def _tell(self, function, text):
        """Shows the line in a box when Calc has a window; logs it when it has none or no box could be shown."""
        title = FUNCTIONS[function][0]
        shown = False
        if not _headless():
            try:
                shown = self._box(title, text)
            except Exception:  # a box that cannot be made must not turn into a second error
                shown = False
        if not shown:
            self._log(f"{title}: {text}")

    def _run(self, function, document, arguments, compute):
        """compute()'s result, or IllegalArgumentException with the reason, which is told to the user.

        A line told beside a result is told once for the same call (the same function over the same
        ranges and values) until its text changes: a recalculation does not repeat it.
        """
        with warnings.catch_warnings(record=True) as shown:
            warnings.simplefilter("always", tarnex.TarnexWarning)
            try:
                result = compute()
            except CellError:
                # The cell shows its own error; Calc would have stopped the call before it began.
                raise IllegalArgumentException(f"{FUNCTIONS[function][0]}: an error cell in an argument", self, 0)
            except Refusal as e:
                reason = str(e)
            except tarnex.TarnexError as e:
                reason = e.message
            except (ValueError, TypeError, OSError) as e:
                reason = str(e)
            else:
                reason = None
        # The same line twice (the module and the add-in noticing one thing) is told once.
        told = tuple(dict.fromkeys(str(w.message) for w in shown if issubclass(w.category, tarnex.TarnexWarning)))
        if told and self._told.remember((_document_identity(document), function, *map(_identity, arguments)), told):
            for text in told:
                self._tell(function, text)
        if reason is not None:
            self._tell(function, reason)
            raise IllegalArgumentException(f"{FUNCTIONS[function][0]}: {reason}", self, 0)
        return result

    # The functions.

    def frequency(self, data, bins, document):
        # The bounds go as one list, so the counts come back as one column of their number plus one.
        return self._run("frequency", document, (data, bins), lambda: _rows([[count] for count in tarnex.frequency(
            _counted_numbers(data, document), _bounds(bins, "bins", document))]))

    def diagonalize(self, matrix, document):
        def compute():
            numbers = _range_numbers(matrix, "matrix", document)
            values, vectors = tarnex.diagonalize(numbers)
            # Only a matrix the library took is told about: a refused one has its own line.
            pair = _largest_asymmetry(numbers)
            if pair is not None:
                i, j = pair
                _note(f"matrix: not symmetric: {_cell_name(i, j)} holds {numbers[i][j]!r} but {_cell_name(j, i)} "
                      f"holds {numbers[j][i]!r}; the upper triangle is used")
            return _rows(vectors) + _rows([values])
        return self._run("diagonalize", document, (matrix,), compute)

    def polycurvefit(self, x, y, degree, document):
        return self._run("polycurvefit", document, (x, y, degree), lambda: _rows(tarnex.polycurvefit(
            _range_numbers(x, "x", document), _range_numbers(y, "y", document), _whole(degree, "degree")).table))

    def cubicsplines(self, x, y, document):
        return self._run("cubicsplines", document, (x, y), lambda: _rows(tarnex.cubicsplines(
            _range_numbers(x, "x", document), _range_numbers(y, "y", document))))

    def calcspline(self, knots, table, t, document):
        return self._run("calcspline", document, (knots, table, t), lambda: float(tarnex.calcspline(
            _range_numbers(knots, "knots", document), _numbers(table, "table"), float(t))))

    def smoothsg(self, data, window, order, document):
        return self._run("smoothsg", document, (data, window, order), lambda: _rows(tarnex.smoothsg(
            _range_numbers(data, "data", document), _whole(window, "window"), _whole(order, "order"))))

    def smoothweights(self, data, weights, divisor, document):
        return self._run("smoothweights", document, (data, weights, divisor), lambda: _rows(tarnex.smoothweights(
            _range_numbers(data, "data", document), _range_numbers(weights, "weights", document), float(divisor))))

    # XAddIn: the Function Wizard's texts.

    def getProgrammaticFuntionName(self, display_name):
        return _BY_DISPLAY_NAME.get(display_name.upper(), "")

    def getDisplayFunctionName(self, name):
        return FUNCTIONS[name][0] if name in FUNCTIONS else ""

    def getFunctionDescription(self, name):
        return FUNCTIONS[name][1] if name in FUNCTIONS else ""

    def _argument(self, name, index):
        arguments = FUNCTIONS[name][2] if name in FUNCTIONS else ()
        return arguments[index] if 0 <= index < len(arguments) else ("", "")

    def getDisplayArgumentName(self, name, index):
        return self._argument(name, index)[0]

    def getArgumentDescription(self, name, index):
        return self._argument(name, index)[1]

    def getProgrammaticCategoryName(self, name):
        return CATEGORY

    def getDisplayCategoryName(self, name):
        return CATEGORY

    # XLocalizable: the texts are English in every locale.

    def setLocale(self, locale):
        self.locale = locale

    def getLocale(self):
        return self.locale

    # XServiceName, XServiceInfo.

    def getServiceName(self):
        return SERVICE_NAME

    def getImplementationName(self):
        return IMPLEMENTATION_NAME

    def supportsService(self, name):
        return name in (SERVICE_NAME, ADDIN_SERVICE)

    def getSupportedServiceNames(self):
        return (SERVICE_NAME, ADDIN_SERVICE)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(TarnexAddIn, IMPLEMENTATION_NAME, (SERVICE_NAME, ADDIN_SERVICE))
