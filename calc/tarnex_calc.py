"""The TARNEX functions as a Calc add-in, over the tarnex Python module and the libtarnex.so beside this file.

Calc hands every range over as rows of cells (an empty string for a blank, a
string for text, a float for a number; an error cell stops Calc before the
call) and every single value as a double, as its own functions take them (a
blank is 0, text an error). Each range argument turns its cells into numbers
by its own rule (see _numbers and _counted_numbers); a refusal raises
IllegalArgumentException, which Calc shows as an error value in the formula's
cells, and its reason goes to the user: a message box when Calc has a window,
else a line in tarnex.log in the user profile.
"""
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
os.environ["TARNEX_LIBRARY"] = os.path.join(_HERE, "libtarnex.so")
import tarnex  # noqa: E402

IMPLEMENTATION_NAME = "org.tarnex.calc.TarnexAddIn"
SERVICE_NAME = "org.tarnex.calc.Tarnex"
ADDIN_SERVICE = "com.sun.star.sheet.AddIn"

# How tall Calc makes a sheet (and with its large sheets on): a range this tall is a whole column, A:A.
SHEET_ROWS = (1048576, 16777216)
LOG_NAME = "tarnex.log"

CATEGORY = "Add-In"
# A sheet may hold many cells refused for the same reason: one box says it for all of them.
REPEAT_SECONDS = 5.0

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
    return cell is None or cell == ""


def _used(cells):
    """A whole column ends at its last value: the blank rows below it are not part of the range.
    Any other range is taken whole, its blanks as each function's rule says."""
    end = len(cells)
    if end not in SHEET_ROWS:
        return cells
    while end and all(_blank(cell) for cell in cells[end - 1]):
        end -= 1
    return cells[:end]


def _numbers(cells, name):
    """A range as rows of floats: a blank or a text cell is refused, naming where it lies."""
    cells = _used(cells)
    matrix = []
    for r, row in enumerate(cells):
        values = []
        for c, cell in enumerate(row):
            if _blank(cell):
                raise Refusal(f"{name}: {_cell_name(r, c)} is blank; every cell must hold a number")
            if isinstance(cell, str):
                raise Refusal(f"{name}: {_cell_name(r, c)} holds the text \"{cell}\", not a number")
            values.append(float(cell))
        matrix.append(values)
    return matrix


def _counted_numbers(cells, name):
    """The numbers of a range row after row, blanks and text skipped (as Calc's statistics do)."""
    return [float(cell) for row in _used(cells) for cell in row if cell is not None and not isinstance(cell, str)]


def _note(text):
    """Tells the user text beside a result, as the module's own warnings are told."""
    warnings.warn(text, tarnex.TarnexWarning, stacklevel=2)


def _bounds(cells, name):
    """The bounds of a range as one list: a column or a row in its order, a block row after row.

    A block whose bounds then decrease somewhere is told, naming the first such pair: it was
    most likely meant to be read column after column.
    """
    matrix = _numbers(cells, name)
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


class TarnexAddIn(unohelper.Base, XTarnex, XAddIn, XServiceName, XServiceInfo):
    """The seven functions, their Function Wizard texts, and where refusals are told."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.locale = uno.createUnoStruct("com.sun.star.lang.Locale")
        self._box_lock = threading.Lock()
        self._last_box = ("", -REPEAT_SECONDS)  # the line of the last box answered, and when

    # What the user is told.

    def _log_path(self):
        substitution = self.ctx.ServiceManager.createInstanceWithContext("com.sun.star.util.PathSubstitution",
                                                                         self.ctx)
        user = substitution.substituteVariables("$(user)", True)
        return os.path.join(uno.fileUrlToSystemPath(user), LOG_NAME)

    def _log(self, line):
        stamp = datetime.datetime.now().isoformat(timespec="seconds")
        try:
            with open(self._log_path(), "a", encoding="utf-8") as f:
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

    def _run(self, function, compute):
        """compute()'s result, or IllegalArgumentException with the reason, which is told to the user."""
        with warnings.catch_warnings(record=True) as shown:
            warnings.simplefilter("always", tarnex.TarnexWarning)
            try:
                result = compute()
            except Refusal as e:
                reason = str(e)
            except tarnex.TarnexError as e:
                reason = e.message
            except (ValueError, TypeError, OSError) as e:
                reason = str(e)
            else:
                reason = None
        # The same line twice (the module and the add-in noticing one thing) is told once.
        told = dict.fromkeys(str(w.message) for w in shown if issubclass(w.category, tarnex.TarnexWarning))
        for text in told:
            self._tell(function, text)
        if reason is not None:
            self._tell(function, reason)
            raise IllegalArgumentException(f"{FUNCTIONS[function][0]}: {reason}", self, 0)
        return result

    # The functions.

    def frequency(self, data, bins):
        # The bounds go as one list, so the counts come back as one column of their number plus one.
        return self._run("frequency", lambda: _rows([[count] for count in tarnex.frequency(
            _counted_numbers(data, "data"), _bounds(bins, "bins"))]))

    def diagonalize(self, matrix):
        def compute():
            # The module tells a matrix that is not symmetric ("matrix: not symmetric: ..."), once.
            values, vectors = tarnex.diagonalize(_numbers(matrix, "matrix"))
            return _rows(vectors) + _rows([values])
        return self._run("diagonalize", compute)

    def polycurvefit(self, x, y, degree):
        return self._run("polycurvefit", lambda: _rows(
            tarnex.polycurvefit(_numbers(x, "x"), _numbers(y, "y"), _whole(degree, "degree")).table))

    def cubicsplines(self, x, y):
        return self._run("cubicsplines", lambda: _rows(tarnex.cubicsplines(_numbers(x, "x"), _numbers(y, "y"))))

    def calcspline(self, knots, table, t):
        return self._run("calcspline", lambda: float(
            tarnex.calcspline(_numbers(knots, "knots"), _numbers(table, "table"), float(t))))

    def smoothsg(self, data, window, order):
        return self._run("smoothsg", lambda: _rows(
            tarnex.smoothsg(_numbers(data, "data"), _whole(window, "window"), _whole(order, "order"))))

    def smoothweights(self, data, weights, divisor):
        return self._run("smoothweights", lambda: _rows(
            tarnex.smoothweights(_numbers(data, "data"), _numbers(weights, "weights"), float(divisor))))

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
