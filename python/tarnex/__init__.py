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
__version__ = "1.0.0"
