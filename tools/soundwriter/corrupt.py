"""Named damages of a sound archive: each is a defect that the engine's
reader must refuse (or, for a damaged stream, fail the word), made on top
of an otherwise sound archive."""

import struct

from .tsa import Entry, index_bytes, utf16


def _short(entries, stream, line_end):
    return index_bytes(entries, line_end)[:7]


def _bad_signature(entries, stream, line_end):
    return index_bytes(entries, line_end, signature="T9SB") + stream


def _zero_unit(entries, stream, line_end):
    damaged = [Entry(entries[0].name[:1] + "\0" + entries[0].name[1:], entries[0].count)] + entries[1:]
    return index_bytes(damaged, line_end) + stream


def _truncated_index(entries, stream, line_end):
    # Ends inside the last entry's sample count (a 5-byte packed count).
    damaged = entries[:-1] + [Entry(entries[-1].name, 70000)]
    return index_bytes(damaged, line_end)[:-2]


def _negative_count(entries, stream, line_end):
    damaged = entries[:1] + [Entry(entries[1].name, -1)] + entries[2:]
    return index_bytes(damaged, line_end) + stream


def _negative_entries(entries, stream, line_end):
    return index_bytes(entries, line_end, entry_count=-3) + stream


def _not_ogg(entries, stream, line_end):
    return index_bytes(entries, line_end) + b"RIFF" + bytes(4000)


def _no_stream(entries, stream, line_end):
    return index_bytes(entries, line_end)


def _damaged_pages(entries, stream, line_end):
    # Bytes flipped four fifths into the stream, well past its header
    # pages: the index opens, the words whose pages are hit cannot be
    # decoded whole, the first word is untouched.
    data = bytearray(stream)
    at = len(data) * 4 // 5
    for k in range(0, 64, 4):
        data[at + k] ^= 0x5A
    return index_bytes(entries, line_end) + bytes(data)


def _cut_stream(entries, stream, line_end):
    # The archive ends 10,000 bytes in (halfway into a shorter stream):
    # the index and the stream's headers are whole, the later words have
    # no samples.
    index = index_bytes(entries, line_end)
    end = 10000 if len(index) + len(stream) > 10000 else len(index) + len(stream) // 2
    return (index + stream)[:end]


DAMAGES = {
    "short": _short,                      # 7 bytes: no whole signature
    "bad-signature": _bad_signature,      # T9SB
    "zero-unit": _zero_unit,              # a name holding the unit 0
    "truncated-index": _truncated_index,  # the file ends inside the index
    "negative-count": _negative_count,    # a sample count with the top bit set
    "negative-entries": _negative_entries,  # an entry count with the top bit set
    "not-ogg": _not_ogg,                  # a sound index before bytes that are no Ogg stream
    "no-stream": _no_stream,              # nothing after the index
    "damaged-pages": _damaged_pages,      # stream pages damaged past the headers
    "cut-stream": _cut_stream,            # the file ends 10,000 bytes in, inside the stream
}


def damaged(name, entries, stream, line_end="crlf"):
    if name not in DAMAGES:
        raise ValueError("unknown damage %r (known: %s)" % (name, ", ".join(sorted(DAMAGES))))
    return DAMAGES[name](entries, stream, line_end)
