#!/usr/bin/env python3
"""Writes utf8_text_oracle.txt: texts of 16 to 300 bytes in runs of one
length class (ASCII, two-byte, E0 and other three-byte forms, encoded
surrogates, four-byte), most of them damaged at one place, and what Python's
UTF-8 decoder (with encoded surrogates let through) makes of them up to the
first error.

Line format: <bytes in hex> <bytes consumed> <scalars in hex, space separated>
Run from this folder at development time; the output is committed."""
import random

from gen_utf8_oracle import decode_prefix

RANGES = [(0x20, 0x7E), (0x20, 0x7E), (0x01, 0x7F), (0x80, 0x7FF), (0x400, 0x44F), (0x400, 0x44F),
          (0x800, 0xFFF), (0x1000, 0xFFFF), (0xD800, 0xDFFF), (0x10000, 0x10FFFF)]

# Bytes put in at the damaged place: stray continuations, leads that are
# never well formed, a lead without its continuations, and the second bytes
# that the leads E0, F0 and F4 refuse.
DAMAGE = [b'\x80', b'\xbf', b'\xc0', b'\xc1', b'\xc2', b'\xdf', b'\xe0\x80', b'\xe0\x9f\xbf', b'\xe1',
          b'\xed\xa0', b'\xef\xbf', b'\xf0\x8f\xbf\xbf', b'\xf4\x90\x80\x80', b'\xf5', b'\xff', b'\x00']


def text(rng):
    size = rng.randrange(16, 301)
    scalars = []
    while len(''.join(map(chr, scalars)).encode('utf-8', 'surrogatepass')) < size:
        low, high = rng.choice(RANGES)
        scalars += [rng.randint(low, high) for _ in range(rng.randrange(1, 41))]
    data = ''.join(map(chr, scalars)).encode('utf-8', 'surrogatepass')[:size]
    kind = rng.randrange(4)
    at = rng.randrange(len(data))
    if kind == 0:
        return data  # cut at its size: a sequence may be left open
    if kind == 1:
        return data[:at] + data[at + 1:]
    return data[:at] + rng.choice(DAMAGE) + data[at:]


def main():
    rng = random.Random(20261219)
    with open('data/utf8_text_oracle.txt', 'w') as out:
        for _ in range(150):
            data = text(rng)
            consumed, decoded = decode_prefix(data)
            out.write('%s %d %s\n' % (data.hex(), consumed, ' '.join('%x' % ord(c) for c in decoded)))


if __name__ == '__main__':
    main()
