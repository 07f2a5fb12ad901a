#!/usr/bin/env python3
"""A minimorph description of English from a word list (test data only).

    english.py [--words FILE] > english.txt

Every word of FILE made of the small letters a-z becomes a stem, or a form
of another stem: a word w whose list also holds w+s, w+ed and w+ing is a
verb stem of the class {"", s, ed, ing}; one that holds w+s a noun stem
{"", s}; one that holds only w+es a noun stem {"", es}; any other word an
invariable stem. The forms a stem covers are not stems of their own, so the
dictionary's forms are exactly the words taken. The description goes to
tools/minimorph (Morphology/Tests/MiniMorph.h) or to the fixture kit.
"""
import argparse
import string
import sys

HEADER = """# English from a word list, written by tools/suggestcheck/english.py.
model 7 1033
symbols abcdefghijklmnopqrstuvwxyz'-
separators -
category PartOfSpeech Noun Verb Invariable
category GrammaticalType Common
category Number Singular Plural
category Tense Present Past
row Noun Number
row Verb Tense Number
inflexion - s es ed ing
aclass NounForms Noun+Singular Noun+Plural
aclass VerbForms Verb+Present Verb+Present Verb+Past Verb
aclass Word Invariable
gclass N Noun NounForms - s
gclass Nes Noun NounForms - es
gclass V Verb+Present VerbForms - s ed ing
gclass Inv Invariable Word -
function same |
rule n same N
rule nes same Nes
rule v same V
rule inv same Inv
paradigm N1 Noun n
paradigm N2 Noun nes
paradigm V1 Verb v
paradigm I1 Invariable inv
"""


def classes(words):
    """(stem, class) pairs covering every word once."""
    covered = set()
    stems = []
    for w in sorted(words, key=lambda x: (len(x), x)):
        if w in covered:
            continue
        if all(w + e in words and w + e not in covered for e in ("s", "ed", "ing")):
            stems.append((w, "V"))
            covered.update(w + e for e in ("s", "ed", "ing"))
        elif w + "s" in words and w + "s" not in covered:
            stems.append((w, "N"))
            covered.add(w + "s")
        elif w + "es" in words and w + "es" not in covered:
            stems.append((w, "Nes"))
            covered.add(w + "es")
        else:
            stems.append((w, "Inv"))
        covered.add(w)
    return sorted(stems)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--words", default="/usr/share/dict/american-english")
    args = parser.parse_args()
    with open(args.words, encoding="utf-8") as f:
        words = {w.strip() for w in f}
    words = {w for w in words if w and all(c in string.ascii_lowercase for c in w)}
    out = sys.stdout
    out.write(HEADER)
    paradigms = {"N": "N1", "Nes": "N2", "V": "V1", "Inv": "I1"}
    for stem, gclass in classes(words):
        out.write(f"stem core1 {stem} {gclass} paradigm={paradigms[gclass]}\n")


if __name__ == "__main__":
    main()
