#!/usr/bin/env python3
"""fuzz_join.py OUT PART...: one fuzz input made of several files, each but
the last behind its length (32 bits, little-endian), for targets that read
more than one file at once."""
import struct
import sys


def main(argv):
    parts = [open(p, "rb").read() for p in argv[2:]]
    out = b"".join(struct.pack("<I", len(p)) + p for p in parts[:-1]) + parts[-1]
    with open(argv[1], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
