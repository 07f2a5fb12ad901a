#!/usr/bin/env python3
"""Brightest 9 x 9 block of 16-bit planes with numpy/scipy, for comparison
with the daemon's lens-shading search.

usage: lsc_reference.py PLANES WIDTH HEIGHT COUNT REPEATS
PLANES holds COUNT planes of WIDTH x HEIGHT little-endian u16 samples.
Prints one line per plane, "sum x y", then "seconds S": the best time of
REPEATS runs over all planes (the file read not counted)."""
import sys
import time

import numpy as np
from scipy.ndimage import uniform_filter


def brightest(plane):
    h, w = plane.shape
    sums = np.rint(uniform_filter(plane.astype(np.float64), size=9, mode="constant") * 81.0)
    inner = sums[4:h - 4, 4:w - 4]
    i = int(np.argmax(inner))  # first maximum in row-major order
    y, x = divmod(i, inner.shape[1])
    return int(inner[y, x]), x + 4, y + 4


def main():
    path, w, h, count, repeats = sys.argv[1], *map(int, sys.argv[2:6])
    data = np.fromfile(path, dtype="<u2").reshape(count, h, w)
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        found = [brightest(p) for p in data]
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    for s, x, y in found:
        print(s, x, y)
    print("seconds", best)


if __name__ == "__main__":
    main()
