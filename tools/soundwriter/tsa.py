"""The .tsa layout: an 8-byte signature (the characters T9SA as UTF-16LE
units), a packed entry count, the index entries (name as UTF-16LE text
ended by a line end, start and sample count as packed counts), then one Ogg
Vorbis stream to the end of the file."""

import struct

SIGNATURE = "T9SA"
LINE_ENDS = {"crlf": "\r\n", "cr": "\r", "lf": "\n", "vt": "\x0b", "ff": "\x0c"}


def packed(value):
    """One byte below 255, else 0xFF and the value as a 32-bit LE integer
    (negative values in two's complement)."""
    if 0 <= value < 255:
        return bytes([value])
    return b"\xff" + struct.pack("<I", value & 0xFFFFFFFF)


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


class Entry:
    def __init__(self, name, count, start=None):
        self.name = name
        self.count = count
        self.start = start  # None: the running total


def index_bytes(entries, line_end="crlf", signature=SIGNATURE, entry_count=None):
    out = bytearray(utf16(signature))
    out += packed(len(entries) if entry_count is None else entry_count)
    total = 0
    for e in entries:
        out += utf16(e.name) + utf16(LINE_ENDS[line_end])
        out += packed(total if e.start is None else e.start)
        out += packed(e.count)
        total += e.count
    return bytes(out)


def archive_bytes(entries, stream, **kw):
    return index_bytes(entries, **kw) + stream


def starts(entries):
    """Where each entry's samples begin: the running total of the counts."""
    result, total = [], 0
    for e in entries:
        result.append(total)
        total += e.count
    return result
