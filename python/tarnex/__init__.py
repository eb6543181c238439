"""The TARNEX worksheet functions for Python, over the shared library libtarnex.so.

Every function takes NumPy arrays or plain sequences of any length (a 1-D input
is passed as a column, a 2-D input keeps its shape) and returns NumPy arrays
when NumPy is installed, else lists. A C-contiguous float64 array is read where
it lies; results are arrays the library wrote into. They are the library's own
doubles, bit for bit. Arguments that are no array of numbers raise ValueError
(or TypeError); a function that returns no result raises TarnexError with the
library's message. Any number of threads may call, and they run at once.

With pandas, a Series or DataFrame in gives one back with the same index (and
name) wherever the result is per input point, and frame=DataFrame lets the
array arguments name its columns; pandas is imported only for such a call.

MAX_VALUES is the 8191 values a record holds. No function refuses above it any
more; it stays for callers that use it.

The library is found through TARNEX_LIBRARY, next to this package, in the
repository's build/release/ (or build/ci/), or on the library path.
"""
from . import eigen, fit, smooth, spline, stats
from ._arrays import MAX_VALUES
from .errors import TarnexError, TarnexWarning
# Each module of functions names its own in __all__.
from .stats import *  # noqa: F401,F403
from .eigen import *  # noqa: F401,F403
from .fit import *  # noqa: F401,F403
from .spline import *  # noqa: F401,F403
from .smooth import *  # noqa: F401,F403

__all__ = ["MAX_VALUES", "TarnexError", "TarnexWarning",
           *stats.__all__, *eigen.__all__, *fit.__all__, *spline.__all__, *smooth.__all__]

# The functions take pandas objects too, and columns of a frame= by name (tarnex._frames).
from . import _frames  # noqa: E402
PolyFit.__call__ = _frames.pandas_aware_call(PolyFit.__call__)
for _name in _frames.FUNCTIONS:
    globals()[_name] = _frames.pandas_aware(globals()[_name])
del _name

__version__ = "1.0.0"
