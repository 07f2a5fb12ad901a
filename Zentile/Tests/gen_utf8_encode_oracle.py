#!/usr/bin/env python3
"""Writes utf8_encode_oracle.txt: random texts of scalar values from every
length class of UTF-8 (surrogates included) and the bytes Python's UTF-8
encoder (with encoded surrogates let through) makes of them.

Line format: <scalars in hex, comma separated> <bytes in hex>
Run from this folder at development time; the output is committed."""
import random

RANGES = [(0x01, 0x7F), (0x80, 0x7FF), (0x400, 0x44F), (0x800, 0xFFFF),
          (0xD800, 0xDFFF), (0x10000, 0x10FFFF)]


def main():
    rng = random.Random(20261219)
    with open('data/utf8_encode_oracle.txt', 'w') as out:
        for _ in range(300):
            n = rng.randrange(1, 25)
            # Runs of one class, as real texts have them.
            scalars = []
            while len(scalars) < n:
                low, high = rng.choice(RANGES)
                scalars += [rng.randint(low, high) for _ in range(rng.randrange(1, 9))]
            scalars = scalars[:n]
            data = ''.join(map(chr, scalars)).encode('utf-8', 'surrogatepass')
            out.write('%s %s\n' % (','.join('%x' % s for s in scalars), data.hex()))


if __name__ == '__main__':
    main()
