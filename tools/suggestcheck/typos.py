#!/usr/bin/env python3
"""Real misspellings for the spelling-suggestion benchmark.

    typos.py [--list FILE] [--every N] > typos.tsv

Reads codespell's list of misspellings seen in real text (Debian's package
codespell: lines "typo->correction[, correction...][, reason]") and keeps
the entries with exactly one correction where typo and correction are both
small letters a-z only, at least 3 of them, and differ; of those, every
N-th (default 10, so that hunspell's suggestions take minutes, not
half an hour). The benchmark then
keeps the lines whose correction hunspell and aspell both know and whose
typo neither does. Each output line is: misspelling TAB intended word, in
the list's order.
"""
import argparse
import string
import sys

LIST = "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt"


def plain(word):
    return len(word) >= 3 and all(c in string.ascii_lowercase for c in word)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", default=LIST)
    parser.add_argument("--every", type=int, default=10)
    args = parser.parse_args()
    out = sys.stdout
    kept = 0
    with open(args.list, encoding="utf-8") as f:
        for line in f:
            typo, arrow, rest = line.strip().partition("->")
            if not arrow:
                continue
            corrections = [c.strip() for c in rest.split(",") if c.strip()]
            # A trailing reason ("x->y, reason") reads as a second correction: passed over too.
            if len(corrections) != 1 or not plain(typo) or not plain(corrections[0]) or typo == corrections[0]:
                continue
            if kept % args.every == 0:
                out.write(f"{typo}\t{corrections[0]}\n")
            kept += 1


if __name__ == "__main__":
    main()
