#!/usr/bin/python3
"""Prints pairs of short lower-case texts with their optimal-string-alignment
distance (Damerau-Levenshtein without edits inside a transposed pair), as rows
{"a", "b", distance} for a C++ table. The distances come from Debian's
python3-textdistance, not from the engine. Fixed seed: the same rows each run.

usage: osa_cases.py [COUNT]
"""
import random
import sys

import textdistance

osa = textdistance.DamerauLevenshtein(external=False, restricted=True)
assert osa("ab", "bca") == 3 and osa("ca", "abc") == 3


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 80
    rng = random.Random(52)
    rows = []
    while len(rows) < count:
        # A small alphabet makes repeats, swaps and near misses common.
        alphabet = "abcde" if rng.random() < 0.7 else "abcdefghijklmnopqrstuvwxyz"
        a = "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 12)))
        if rng.random() < 0.5:
            # B derived from A by a few random edits.
            b = list(a)
            for _ in range(rng.randint(1, 3)):
                op = rng.randint(0, 3)
                p = rng.randint(0, max(0, len(b) - 1))
                if op == 0 and b:
                    del b[p]
                elif op == 1:
                    b.insert(p, rng.choice(alphabet))
                elif op == 2 and b:
                    b[p] = rng.choice(alphabet)
                elif len(b) > 1 and p + 1 < len(b):
                    b[p], b[p + 1] = b[p + 1], b[p]
            b = "".join(b)
        else:
            b = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 12)))
        rows.append((a, b, osa(a, b)))
    for a, b, d in rows:
        print('    {L"%s", L"%s", %d},' % (a, b, d))


if __name__ == "__main__":
    main()
