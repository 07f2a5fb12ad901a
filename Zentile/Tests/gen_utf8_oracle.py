#!/usr/bin/env python3
"""Writes utf8_oracle.txt: random byte strings and what Python's UTF-8 decoder
(with encoded surrogates let through) makes of them up to the first error.

Line format: <bytes in hex> <bytes consumed> <scalars in hex, space separated>
Run from this folder at development time; the output is committed."""
import random

POOL = [0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
        0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF]


def decode_prefix(data):
    try:
        return len(data), data.decode('utf-8', 'surrogatepass')
    except UnicodeDecodeError as e:
        return e.start, data[:e.start].decode('utf-8', 'surrogatepass')


def main():
    rng = random.Random(20261219)
    with open('data/utf8_oracle.txt', 'w') as out:
        for _ in range(1000):
            n = rng.randrange(1, 12)
            data = bytes(rng.randrange(256) if rng.randrange(3) == 0 else rng.choice(POOL)
                         for _ in range(n))
            consumed, text = decode_prefix(data)
            out.write('%s %d %s\n' % (data.hex(), consumed, ' '.join('%x' % ord(c) for c in text)))


if __name__ == '__main__':
    main()
