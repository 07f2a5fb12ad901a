#!/usr/bin/env python3
"""A minimorph description of a language from a hunspell dictionary.

    hunspellmorph.py --language en|de|ru --aff FILE.aff --dic FILE.dic
                     [--frequencies FILE] [--stems FILE] [--output FILE]

Each stem of the .dic is expanded by its affix flags (affixes.py); its
forms without a prefix make one lexeme, and the forms of each prefix one
lexeme more. A lexeme's dictionary stem is the longest start its forms
share, the rest of each form its inflexion, so a rule that changes the
stem's end gives a shorter stem (carry: carr + y, ies, ied, ying). Equal
sets of inflexions with equal grammar values share one G-class.

German keeps the forms that only compounds use, and its compound flags
become composite rules (compounds.py).

English also joins what en_US lists apart: a word of the .dic that is the
regular past or gerund of another (stopped, stopping, hoped) is a form of
that word's lexeme, and such a verb gets the regular forms it lacks
(hoping beside hoped). Grammar values come from the suffix flags in
English; in German and Russian every form carries the lexeme's part of
speech, guessed from its first form, and the case, number and gender its
rule shows (readings.py; README, "Morphology models from hunspell").

The frequency list, when given, is read as lines "WORD COUNT" (or the
subtlex JSON array); a lexeme's count is the sum of its forms' counts and
sets its stems' confidence class, and the forms' counts per G-class column
make the frequency tables beside the dictionary.
"""
import argparse
import json
import os
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compounds  # noqa: E402
import readings  # noqa: E402
from affixes import Affixes  # noqa: E402

# Grammar of the models: every category's values, and where each part of
# speech keeps them.
CATEGORIES = [
    ("PartOfSpeech", ["Noun", "Verb", "Adjective", "Adverb", "Numeral", "Invariable"]),
    ("GrammaticalType", ["Common"]),
    ("Number", ["Singular", "Plural"]),
    ("Possession", ["Possessive"]),
    ("VerbForm", ["Base", "Third", "Past", "Gerund"]),
    ("Degree", ["Positive", "Comparative", "Superlative"]),
    ("Derivation", ["Derived"]),
]
# Every part of speech keeps every category: a lexeme's forms all carry its
# part of speech (a form's value merges with its class's and paradigm's),
# so happiness is a derived form of the adjective happy.
ROWS = [(pos, ["Number", "Possession", "VerbForm", "Degree", "Derivation"])
        for pos in ("Noun", "Verb", "Adjective", "Adverb", "Numeral")]
# Paradigm pages: a table per part of speech, a cell per form kind.
VIEWS = {
    "en": [
        ("Noun", "<table><tr><td>%0%</td><td>%1%</td></tr></table>", ["Noun+Singular", "Noun+Plural"]),
        ("Verb", "<table><tr><td>%0%</td><td>%1%</td><td>%2%</td><td>%3%</td></tr></table>",
         ["Verb+Base", "Verb+Third", "Verb+Past", "Verb+Gerund"]),
        ("Adjective", "<table><tr><td>%0%</td><td>%1%</td><td>%2%</td></tr></table>",
         ["Adjective+Positive", "Adjective+Comparative", "Adjective+Superlative"]),
    ],
}
GENERIC_VIEW = "<table><tr><td>%0%</td></tr></table>"


def case_table(pos):
    """A declension page: a row per case, singular and plural."""
    cells, rows = [], []
    for case in readings.CASES:
        rows.append(f"<tr><td>%{len(cells)}%</td><td>%{len(cells) + 1}%</td></tr>")
        cells += [f"{pos}+{case}+Singular", f"{pos}+{case}+Plural"]
    return (pos, "<table>" + "".join(rows) + "</table>", cells)


def listed_table(pos, cells):
    """All forms, then a cell per value."""
    marks = "".join(f"<td>%{i + 1}%</td>" for i in range(len(cells)))
    return (pos, f"<table><tr><td>%0%</td>{marks}</tr></table>", [pos] + [f"{pos}+{c}" for c in cells])


VIEWS["ru"] = [case_table("Noun"), case_table("Adjective"),
               listed_table("Verb", ["Past+Singular+Masculine", "Past+Singular+Feminine", "Past+Singular+Neuter",
                                     "Past+Plural"])]
VIEWS["de"] = [listed_table("Noun", ["Genitive+Singular", "Plural", "Dative+Plural"]),
               listed_table("Adjective", ["Comparative", "Superlative", "Dative+Singular"]),
               ("Verb", GENERIC_VIEW, ["Verb"])]

LANGUAGES = {"en": (7, 1033), "de": (8, 1031), "ru": (9, 1049)}

# en_US's suffix flags: the grammemes of the forms they make.
EN_SUFFIXES = {
    "D": "Past", "G": "Gerund", "T": "Superlative", "J": "Plural+Derived", "Z": "Plural+Derived",
    "M": "Possessive", "P": "Derived", "Y": "Derived", "B": "Derived", "L": "Derived", "N": "Derived",
    "X": "Plural+Derived", "V": "Derived", "H": "Derived",
}
BASE_VALUES = {"Noun": "Noun+Singular", "Verb": "Verb+Base", "Adjective": "Adjective+Positive",
               "Adverb": "Adverb", "Numeral": "Numeral", "Invariable": "Invariable"}

VOWELS = set("aeiou")


def english_pos(flags, joined=False):
    if joined or "D" in flags or "G" in flags:
        return "Verb"
    if "T" in flags or ("R" in flags and "Z" not in flags):
        return "Adjective"
    if "S" in flags or "M" in flags:
        return "Noun"
    return "Invariable"


def english_value(pos, affixes):
    """The value of a form made by these affixes of a lexeme of this part of speech."""
    suffix = next((flag for flag, _ in affixes if flag not in EN_PREFIXES), None)
    if suffix is None:
        return BASE_VALUES[pos]
    if pos == "Invariable":
        return pos
    if suffix == "S":
        return pos + ("+Third" if pos == "Verb" else "+Plural")
    if suffix == "R":
        return pos + ("+Comparative" if pos == "Adjective" else "+Derived")
    return pos + "+" + EN_SUFFIXES.get(suffix, "Derived")


EN_PREFIXES = set("AIUCEFK")


def regular_past(b):
    if b.endswith("e"):
        return b + "d"
    if len(b) > 1 and b.endswith("y") and b[-2] not in VOWELS:
        return b[:-1] + "ied"
    return b + "ed"


def regular_gerund(b):
    if b.endswith("ie"):
        return b[:-2] + "ying"
    if b.endswith("e") and not b.endswith(("ee", "oe", "ye")) and len(b) > 2:
        return b[:-1] + "ing"
    return b + "ing"


def regular_third(b):
    if b.endswith(("s", "x", "z", "ch", "sh")):
        return b + "es"
    if len(b) > 1 and b.endswith("y") and b[-2] not in VOWELS:
        return b[:-1] + "ies"
    return b + "s"


def doubles(b):
    """Whether the last consonant of b doubles before -ed and -ing (stop, stopped)."""
    return (len(b) >= 3 and b[-1] not in VOWELS and b[-1] not in "wxy" and b[-2] in VOWELS
            and b[-3] not in VOWELS)


def guessed_pos(language, lemma, texts=()):
    if language == "ru":
        # ночь is a noun: ночами
        declined = any(t.endswith(("ами", "ями")) for t in texts)
        if lemma.endswith(("ть", "ться", "ти", "тись", "чь", "чься")) and not declined:
            return "Verb"
        if lemma.endswith(("ый", "ий", "ой")):
            return "Adjective"
        return "Noun"
    if lemma[:1].isupper():
        return "Noun"
    if lemma.endswith(("en", "ern", "eln")):
        return "Verb"
    return "Adjective"


def letter_case(word):
    """(lower-case text, case type) or None for mixed case, which is not written."""
    low = word.lower()
    if word == low:
        return low, 0
    if len(word) > 1 and word == word.upper():
        return low, 2
    if word[0].isupper() and word[1:] == word[1:].lower():
        return low, 1
    return None


def usable(word):
    if not word or word[0] in "-'" or word[-1] in "-":
        return False
    return all(c.isalpha() or c in "'-" for c in word)


class Lexeme:
    __slots__ = ("key", "forms", "case", "pos")

    def __init__(self, key, case, pos):
        self.key = key
        self.forms = []  # (text, value), the primary form first
        self.case = case
        self.pos = pos

    def add(self, text, value):
        if (text, value) not in self.forms:
            self.forms.append((text, value))


def lexemes_of(language, affixes, entries):
    """The lexemes of a dictionary, in the .dic's order."""
    out = []
    skipped = defaultdict(int)
    gone = set()
    listed = {}
    if language == "en":
        for word, flags in entries:
            if word == word.lower():
                listed.setdefault(word, flags)
    joins = english_joins(affixes, entries, listed) if language == "en" else {}
    for word, flags in entries:
        lc = letter_case(word)
        if lc is None or not usable(word):
            skipped["mixed case or other symbols"] += 1
            continue
        low, case = lc
        forms = affixes.expand(word, flags)
        if language == "de":
            parts = compound_lexeme(affixes, word, flags, case)
            if parts is not None:
                out.append(parts)
        if not forms:
            continue
        groups = defaultdict(list)  # prefix affixes -> forms
        for text, applied in forms:
            prefix = tuple(a for a in applied if affixes.tables[a[0]].prefix)
            groups[prefix].append((text, applied))
        joined = joins.get(word, [])
        for prefix in sorted(groups):
            items = groups[prefix]
            texts = {text.lower() for text, _ in items if usable(text)}
            if language == "en":
                pos = english_pos(flags, bool(joined) and not prefix)
            else:
                pos = guessed_pos(language, items[0][0], texts)
            lexeme = Lexeme((word, prefix), case, pos)
            for text, applied in items:
                if not usable(text):
                    continue
                low_text = text.lower()
                if language == "en":
                    lexeme.add(low_text, english_value(pos, applied))
                    continue
                if language == "ru":
                    found = readings.russian(pos, items[0][0].lower(), texts, low_text, applied)
                else:
                    found = readings.german(pos, low_text, applied, affixes)
                for grammemes in found:
                    lexeme.add(low_text, pos + ("+" + grammemes if grammemes else ""))
            if not prefix and joined:
                complete_english(lexeme, low, joined)
            if lexeme.forms:
                out.append(lexeme)
        # A listed form that joined another word's lexeme, and makes no
        # forms of its own, is no lexeme by itself.
        if word in joins.get("", ()) and len(forms) == 1:
            gone.add((word, ()))
    return [x for x in out if x.key not in gone], skipped


def compound_lexeme(affixes, word, flags, case):
    """The forms of an entry that stand only in compounds, as one lexeme of
    their own (compounds.py), or None."""
    lexeme = Lexeme((word, ("compound",)), case, "Noun")
    for text, applied, roles in affixes.compound_parts(word, flags):
        if usable(text):
            for value in compounds.values(affixes, text.lower(), applied, roles):
                lexeme.add(text.lower(), value)
    return lexeme if lexeme.forms else None


def english_joins(affixes, entries, listed):
    """Base word -> its forms listed apart [(text, value)], and under "" the
    set of words that joined a base."""
    expanded = {}
    for word, flags in entries:
        if word in listed and listed[word] == flags:
            expanded[word] = {t for t, _ in affixes.expand(word, flags)}
    joins = defaultdict(list)
    taken = set()
    for b, flags in listed.items():
        if len(b) < 3 or not usable(b):
            continue
        candidates = [(regular_past(b), "Verb+Past"), (regular_gerund(b), "Verb+Gerund")]
        if doubles(b):
            candidates += [(b + b[-1] + "ed", "Verb+Past"), (b + b[-1] + "ing", "Verb+Gerund")]
        for text, value in candidates:
            if text in listed and text not in expanded.get(b, ()):
                joins[b].append((text, value))
                taken.add(text)
    joins[""] = taken
    return joins


def complete_english(lexeme, base, joined):
    """A verb whose past or gerund the .dic lists apart gets the regular
    forms it still lacks, doubled where the listed form doubles."""
    for text, value in joined:
        lexeme.add(text, value)
    values = {v for _, v in lexeme.forms}
    doubled = any(t in (base + base[-1] + "ed", base + base[-1] + "ing") for t, _ in joined)
    stem = base + base[-1] if doubled else base
    if "Verb+Past" not in values:
        lexeme.add(stem + "ed" if doubled else regular_past(base), "Verb+Past")
    if "Verb+Gerund" not in values:
        lexeme.add(stem + "ing" if doubled else regular_gerund(base), "Verb+Gerund")
    if "Verb+Third" not in values:
        lexeme.add(regular_third(base), "Verb+Third")


def common_start(texts):
    first = min(texts)
    last = max(texts)
    n = 0
    while n < len(first) and n < len(last) and first[n] == last[n]:
        n += 1
    return first[:n]


def read_frequencies(path):
    counts = defaultdict(int)
    if path.endswith(".json"):
        with open(path, encoding="utf-8") as f:
            for item in json.load(f):
                counts[item["word"].lower()] += int(item["count"])
    else:
        with open(path, encoding="utf-8") as f:
            for line in f:
                w = line.split()
                if len(w) >= 2 and w[1].isdigit():
                    counts[w[0].lower()] += int(w[1])
    return counts


def confidence_class(count):
    # Occurrences in the corpus: frequent, common, rare, unseen.
    if count >= 1000:
        return 0
    if count >= 50:
        return 1
    if count >= 1:
        return 2
    return 3


def describe(language, lexemes, counts, out):
    model_id, langid = LANGUAGES[language]
    symbols = set("'-")
    classes = {}  # (ending, value) tuple -> G-class index
    inflexions = {"": 0}
    stems = []  # (stem text, class, case, count)
    for lx in lexemes:
        texts = [t for t, _ in lx.forms]
        stem = common_start(texts)
        if not stem:
            continue
        primary = lx.forms[0]
        rest = sorted(lx.forms[1:], key=lambda f: (f[1], f[0]))
        key = tuple((t[len(stem):], v) for t, v in [primary] + rest)
        for t in texts:
            symbols.update(t)
        for ending, _ in key:
            inflexions.setdefault(ending, len(inflexions))
        g = classes.setdefault(key, len(classes))
        count = sum(counts.get(t, 0) for t in set(texts)) if counts is not None else 0
        stems.append((stem, g, lx.case, count, [counts.get(stem + e, 0) if counts is not None else 0
                                                 for e, _ in key]))
    w = out.write
    w(f"# {language} from hunspell's dictionary, written by tools/hunspellmorph.\n")
    w(f"model {model_id} {langid}\n")
    w("symbols " + "".join(sorted(symbols)) + "\n")
    if language == "de":
        w("separators -\n")
    # Case and gender only where the rules show them, so English keeps its model.
    extra = readings.CATEGORIES if language in ("de", "ru") else []
    if language == "de":
        extra = extra + [compounds.CATEGORY]
    for name, values in CATEGORIES + extra:
        if name == "GrammaticalType" and language == "de":
            values = values + [compounds.TYPE]
        w(f"category {name} {' '.join(values)}\n")
    for pos, cats in ROWS:
        w(f"row {pos} {' '.join(cats + [name for name, _ in extra])}\n")
    if language == "de":
        w(compounds.row(dict(ROWS)["Noun"] + [name for name, _ in extra]) + "\n")
        for statement in compounds.STATEMENTS:
            w(statement + "\n")
    w("inflexion " + " ".join(e if e else "-" for e in sorted(inflexions, key=inflexions.get)) + "\n")
    aclasses = {}
    for key in classes:
        values = tuple(v for _, v in key)
        if values not in aclasses:
            aclasses[values] = len(aclasses)
            w(f"aclass a{aclasses[values]} {' '.join(v + '!' for v in values)}\n")
    per_class = defaultdict(int)
    for s in stems:
        per_class[s[1]] += 1
    for key, g in classes.items():
        values = tuple(v for _, v in key)
        pos = values[0].split("+")[0]
        endings = " ".join(e if e else "-" for e, _ in key)
        w(f"gclass g{g} {pos} a{aclasses[values]} {endings}\n")
    # A lexeme's forms are built from its primary form: each rule cuts the
    # primary form's inflexion to give the class's stem (carry: carr).
    functions = {}
    for key in classes:
        ending = key[0][0]
        if ending not in functions:
            functions[ending] = f"f{len(functions)}"
            if ending:
                # The programs' strings are ASCII with \\u escapes.
                text = "".join(c if ord(c) < 128 else f"\\u{ord(c):04x}" for c in ending)
                w(f'function {functions[ending]} cutstringbackwards "{text}" | affix "{text}"\n')
            else:
                w(f"function {functions[ending]} |\n")
    for key, g in classes.items():
        w(f"rule r{g} {functions[key[0][0]]} g{g}\n")
    for key, g in classes.items():
        pos = key[0][1].split("+")[0]
        number = per_class[g] if per_class[g] >= 5 else 0
        w(f"paradigm p{g} {pos} r{g} number={number}\n")
    views = VIEWS.get(language) or [(pos, GENERIC_VIEW, [pos]) for pos, _ in ROWS]
    for name, text, _ in views:
        w(f"view {name.lower()} {text}\n")
    for name, _, cells in views:
        w(f"vparadigm {name} {name.lower()} - {' '.join(cells)}\n")
    w("question Is it a noun?\n")
    for stem, g, case, count, _ in stems:
        c = confidence_class(count) if counts is not None else 0
        w(f"stem core1 {stem} g{g} case={case} confidence={c} paradigm=p{g}\n")
    if counts is not None:
        columns = defaultdict(lambda: None)
        for _, g, _, _, forms in stems:
            if columns[g] is None:
                columns[g] = [0] * len(forms)
            for i, n in enumerate(forms):
                columns[g][i] += n
        seen = [(g, c) for g, c in sorted(columns.items()) if c is not None and sum(c) > 0]
        if seen:
            w(f"table .GClass.freq.txt ModelId={model_id}\n")
            for g, c in seen:
                w(f"table .GClass.freq.txt {g} {' '.join(map(str, c))}\n")
            w(f"table .GParadigm.freq.txt ModelId={model_id}\n")
            for g, c in seen:
                w(f"table .GParadigm.freq.txt p{g} ( {g} {sum(c)} )\n")
    return len(stems), len(classes), len(inflexions)


def rule_kind(affixes, form, applied):
    """How a form was made: a prefix, or a suffix that only appends or one that
    changes the stem's end; a compound's first part written with its hyphen
    (Zoo-) is no word of the model."""
    if not usable(form):
        return "compound part"
    entries = [affixes.tables[f].entries[i] for f, i in applied]
    if any(e.prefix for e in entries):
        return "prefix"
    return "suffix, stem end changed" if any(e.strip for e in entries) else "suffix"


def write_forms(affixes, entries, path):
    roots = {word for word, _ in entries}
    seen = set()
    with open(path, "w", encoding="utf-8") as out:
        for word, flags in entries:
            for form, applied in affixes.expand(word, flags):
                if applied and form not in roots and form not in seen:
                    seen.add(form)
                    out.write(f"{form}\t{rule_kind(affixes, form, applied)}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--language", choices=sorted(LANGUAGES), required=True)
    parser.add_argument("--aff", required=True)
    parser.add_argument("--dic", required=True)
    parser.add_argument("--frequencies")
    parser.add_argument("--output")
    parser.add_argument("--forms", help="writes each form the affixes make (no stem of the .dic itself)"
                        " and its kind of rule, a line each")
    parser.add_argument("--stems", help="only the .dic entries of these words (one a line, any case)")
    args = parser.parse_args()
    affixes = Affixes.read(args.aff)
    entries = affixes.read_dic(args.dic)
    if args.stems:
        with open(args.stems, encoding="utf-8") as f:
            wanted = {line.strip().lower() for line in f if line.strip()}
        entries = [e for e in entries if e[0].lower() in wanted]
    lexemes, skipped = lexemes_of(args.language, affixes, entries)
    if args.forms:
        write_forms(affixes, entries, args.forms)
    counts = read_frequencies(args.frequencies) if args.frequencies else None
    out = open(args.output, "w", encoding="utf-8") if args.output else sys.stdout
    stems, classes, inflexions = describe(args.language, lexemes, counts, out)
    if args.output:
        out.close()
    print(f"hunspellmorph: {stems} stems, {classes} G-classes, {inflexions} inflexions; skipped "
          + (", ".join(f"{n} {why}" for why, n in skipped.items()) or "none"), file=sys.stderr)


if __name__ == "__main__":
    main()
