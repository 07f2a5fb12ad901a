"""Test-only writer of pronunciation sound archives (.tsa) and of the Ogg
Vorbis streams inside them, made from sounds that nobody here recorded.

Kept apart from the engine's reader on purpose: it is written from the
file layout alone, in another language, so that writer and reader cannot
share one misreading."""
