#!/usr/bin/env python3
"""Misspellings of a word list, for the spelling-suggestion cross-check.

    misspell.py [--words FILE] [--count N] [--seed S] > misspellings.tsv

Takes the words of FILE (default Debian's wamerican list) made of the small
letters a-z only, at least 3 of them, and for COUNT of them (taken in an order shuffled with a
fixed seed) applies one edit, the four kinds in turn: drop a letter, insert
a letter, swap two neighbouring letters, replace a letter. A result that is
itself a word of the list, or equal to the word, is edited again at another
place; a word that gives no new text in 100 tries is passed over. Each output line is: misspelling TAB intended word.
"""
import argparse
import random
import string
import sys


def edit(word, kind, rng):
    i = rng.randrange(len(word))
    if kind == 0:
        return word[:i] + word[i + 1:]
    if kind == 1:
        return word[:i] + rng.choice(string.ascii_lowercase) + word[i:]
    if kind == 2:
        i = rng.randrange(len(word) - 1)
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    return word[:i] + rng.choice(string.ascii_lowercase.replace(word[i], "")) + word[i + 1:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--words", default="/usr/share/dict/american-english")
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=51)
    args = parser.parse_args()
    with open(args.words, encoding="utf-8") as f:
        words = sorted({w.strip() for w in f if w.strip()})
    known = set(words)
    usable = [w for w in words if len(w) >= 3 and all(c in string.ascii_lowercase for c in w)]
    rng = random.Random(args.seed)
    rng.shuffle(usable)
    out = sys.stdout
    written = 0
    for word in usable:
        if written == args.count:
            break
        kind = written % 4
        for _ in range(100):
            typo = edit(word, kind, rng)
            if typo != word and typo not in known:
                out.write(f"{typo}\t{word}\n")
                written += 1
                break


if __name__ == "__main__":
    main()
