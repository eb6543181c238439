"""The exceptions and warnings of the tarnex module."""


class TarnexError(Exception):
    """A function of the library returned no result.

    ``function`` names the export (``"DIAGONALIZE"``), ``message`` is the library's
    reason: the text it showed ("Symmetric matrix must be square", "Out of
    memory", ...) or, where it showed none, its sentence for the refusal ("x has
    1 rows: a spline needs at least 2 points"); ``code`` is the reason's number
    (the TARNEX_REASON_* codes of tarnex.h), and ``messages`` holds every text
    the library showed during the call.
    """

    def __init__(self, function, message, messages=(), code=None):
        super().__init__(f"{function}: {message}")
        self.function = function
        self.message = message
        self.messages = tuple(messages)
        self.code = code

    def __reduce__(self):
        # Exceptions pickle as their class called with args, here only the joined text: an error
        # raised in a worker process must come back whole to the process that asked.
        return type(self), (self.function, self.message, self.messages, self.code), self.__dict__


class TarnexWarning(UserWarning):
    """The library showed a message but still returned its result (a refused free, a pool check)."""
