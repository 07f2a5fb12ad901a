"""Independent writer of the engine's dictionary files, kept as test data:
compiled dictionaries (.tsd), user dictionaries (.tud) and their contents
files (.zdx)."""

from .header import Header  # noqa: F401
from .tsd import Item, write_tsd  # noqa: F401
from .tud import write_tud  # noqa: F401
