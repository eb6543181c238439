"""The exceptions and warnings of the tarnex module."""


class TarnexError(Exception):
    """A function of the library returned no result.

    ``function`` names the export (``"DIAGONALIZE"``), ``message`` is the text the
    library showed ("Symmetric matrix must be square", "Out of memory", ...) or,
    where it showed none, the reason the module found for the refusal, and
    ``messages`` holds every text the library showed during the call.
    """

    def __init__(self, function, message, messages=()):
        super().__init__(f"{function}: {message}")
        self.function = function
        self.message = message
        self.messages = tuple(messages)


class TarnexWarning(UserWarning):
    """The library showed a message but still returned its result (a refused free, a pool check)."""
