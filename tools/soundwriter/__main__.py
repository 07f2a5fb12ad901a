import os
import sys

if not __package__:
    # Run as "python3 tools/soundwriter": make the package importable.
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "soundwriter"

from soundwriter.cli import main  # noqa: E402

sys.exit(main())
