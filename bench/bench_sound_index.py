"""Baseline of the sound benchmark: the index of a .tsa file parsed with
struct, as a plain Python reader would; prints the nanoseconds of the best
of a few parses (interpreter start-up excluded)."""

import struct
import sys
import time


def parse(data):
    if data[:8] != "T9SA".encode("utf-16-le"):
        raise ValueError("signature")
    at = 8

    def packed():
        nonlocal at
        first = data[at]
        at += 1
        if first != 255:
            return first
        (value,) = struct.unpack_from("<i", data, at)
        at += 4
        return value

    positions = {}
    total = 0
    for k in range(packed()):
        end = at
        while True:
            (unit,) = struct.unpack_from("<H", data, end)
            if unit in (10, 11, 12, 13):
                break
            end += 2
        name = data[at:end].decode("utf-16-le").lower()
        at = end + 2
        if unit == 13 and data[at:at + 2] == b"\n\0":
            at += 2
        packed()
        count = packed()
        positions.setdefault(name, (total, count))
        total += count
    return positions


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    best = None
    for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 3):
        start = time.perf_counter_ns()
        parse(data)
        elapsed = time.perf_counter_ns() - start
        best = elapsed if best is None else min(best, elapsed)
    print(best)


main()
