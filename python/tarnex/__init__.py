"""The TARNEX worksheet functions for Python, over the shared library libtarnex.so.

Every function takes NumPy arrays or plain sequences (a 1-D input is passed as
a column, a 2-D input keeps its shape) and returns NumPy arrays when NumPy is
installed, else lists. Results are the library's own doubles, bit for bit.
Arguments that no array record can carry raise ValueError (or TypeError); a
function that returns no result raises TarnexError with the library's message.
Any number of threads may call: each call copies its result out and releases
the calling thread's task.

The library is found through TARNEX_LIBRARY, next to this package, in the
repository's build/release/ (or build/ci/), or on the library path.
"""
from ._arrays import MAX_VALUES
from .errors import TarnexError, TarnexWarning
from .eigen import diagonalize
from .fit import PolyFit, polycurvefit
from .smooth import smoothsg, smoothweights
from .spline import calcspline, cubicsplines
from .stats import frequency

__all__ = ["MAX_VALUES", "TarnexError", "TarnexWarning", "PolyFit", "frequency", "diagonalize", "polycurvefit",
           "cubicsplines", "calcspline", "smoothsg", "smoothweights"]
__version__ = "1.0.0"
