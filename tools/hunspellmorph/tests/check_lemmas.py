#!/usr/bin/env python3
"""The converted models lemmatise as hunspell stems, on a small table of
words per language and rule kind.

    check_lemmas.py --paradigm TOOL --models DIR --hunspell DIR
                    --converter hunspellmorph.py --minimorph TOOL

English is read from the model the build made (DIR/en/English.*). German
and Russian are converted here from only the table's stems of the real
dictionaries, so that the check stays quick. Every word's expected lemma
must be among the engine's lemmas and among hunspell's stems of it; in
English, where the whole dictionary is converted, every stem hunspell
finds by stripping suffixes must be among the engine's lemmas too. German
and Russian forms stand in the cells of their case, number and gender on
their stem's paradigm page, each made by the rule hunspell names.
"""
import argparse
import html
import os
import re
import subprocess
import sys
import tempfile

# A lemma written "*lemma" is not among hunspell's stems of the word: en_US
# lists the form as a word of its own (stopped) or makes it only from
# another root (hoping from hop), and the converter joins it to its verb.
TABLES = {
    "en": {
        "plain suffix": [("walks", "walk"), ("walked", "walk"), ("walking", "walk"), ("books", "book"),
                         ("boxes", "box"), ("wanted", "want")],
        "y to i": [("cities", "city"), ("carried", "carry"), ("carries", "carry"), ("studies", "study"),
                   ("happier", "happy"), ("happiest", "happy")],
        "e dropped": [("hoped", "*hope"), ("hoping", "*hope"), ("united", "unite"), ("rated", "rate"),
                      ("caring", "*care"), ("larger", "large")],
        "doubled consonant": [("stopped", "*stop"), ("stopping", "*stop"), ("hopping", "*hop"),
                              ("planned", "*plan")],
        "comparison": [("faster", "fast"), ("greatest", "great"), ("kindest", "kind")],
        "derivation": [("happiness", "happy"), ("quickly", "quick")],
        "possessive": [("city's", "city"), ("carry's", "carry")],
    },
    "de": {
        "plural": [("Tage", "Tag"), ("Kinder", "Kind"), ("Frauen", "Frau")],
        "umlaut": [("Häuser", "Haus"), ("Bäume", "Baum")],
        "case": [("Hauses", "Haus"), ("Kindes", "Kind")],
        "adjective": [("kleinen", "klein"), ("schönsten", "schön")],
        "verb": [("machte", "machen"), ("sagt", "sagen")],
    },
    "ru": {
        "noun": [("домами", "дом"), ("книги", "книга"), ("столы", "стол"), ("окном", "окно")],
        "verb": [("читал", "читать"), ("думала", "думать")],
        "adjective": [("красного", "красный"), ("большими", "большой")],
    },
}
# Paradigm pages: a word, its lemma and forms its page shows.
PAGES = {
    "en": [("carried", "carry", {"carry", "carries", "carried", "carrying"}),
           ("happiest", "happy", {"happy", "happier", "happiest"}),
           ("cities", "city", {"city", "cities"})],
    "de": [("Häuser", "haus", {"haus", "häuser", "häusern"})],
    "ru": [("домами", "дом", {"дом", "дома", "домами"})],
}
# Case, number and gender on the paradigm pages: a word, hunspell's stem
# and the flag of the rule that made it (its -m output), and every cell of
# the stem's page that holds the word (the all-forms cell left out).
CASES = ["Nominative", "Genitive", "Dative", "Accusative", "Instrumental", "Prepositional"]


def declension():
    return [f"{case}+{number}" for case in CASES for number in ("Singular", "Plural")]


PAGE_CELLS = {
    "de": {"Noun": ["*", "Genitive+Singular", "Plural", "Dative+Plural"],
           "Adjective": ["*", "Comparative", "Superlative", "Dative+Singular"]},
    "ru": {"Noun": declension(), "Adjective": declension(),
           "Verb": ["*", "Past+Singular+Masculine", "Past+Singular+Feminine", "Past+Singular+Neuter", "Past+Plural"]},
}
GRAMMAR = {
    "de": [
        ("Hauses", "Haus", "T", "Noun", {"Genitive+Singular"}),
        ("Häuser", "Haus", "p", "Noun", {"Plural"}),
        ("Häusern", "Haus", "p", "Noun", {"Plural", "Dative+Plural"}),
        ("Kinder", "Kind", "R", "Noun", {"Plural"}),
        ("Kindern", "Kind", "R", "Noun", {"Plural", "Dative+Plural"}),
        # -e and -en are plural or singular cases alike: no cell but all forms.
        ("Tage", "Tag", "E", "Noun", set()),
        ("schönem", "schön", "A", "Adjective", {"Dative+Singular"}),
        ("schönere", "schön", "C", "Adjective", {"Comparative"}),
        ("schönstem", "schön", "C", "Adjective", {"Superlative", "Dative+Singular"}),
    ],
    "ru": [
        ("домами", "дом", "N", "Noun", {"Instrumental+Plural"}),
        ("дому", "дом", "N", "Noun", {"Dative+Singular"}),
        ("домов", "дом", "N", "Noun", {"Genitive+Plural"}),
        ("книги", "книга", "I", "Noun", {"Genitive+Singular", "Nominative+Plural"}),
        ("книгу", "книга", "I", "Noun", {"Accusative+Singular"}),
        ("книге", "книга", "I", "Noun", {"Dative+Singular", "Prepositional+Singular"}),
        ("окна", "окно", "K", "Noun", {"Genitive+Singular", "Nominative+Plural"}),
        ("ночью", "ночь", "N", "Noun", {"Instrumental+Singular"}),
        ("красивого", "красивый", "A", "Adjective", {"Genitive+Singular"}),
        ("красивым", "красивый", "A", "Adjective", {"Instrumental+Singular", "Dative+Plural"}),
        ("красивая", "красивый", "A", "Adjective", {"Nominative+Singular"}),
        ("читала", "читать", "L", "Verb", {"Past+Singular+Feminine"}),
        ("читали", "читать", "L", "Verb", {"Past+Plural"}),
        ("читал", "читать", "L", "Verb", {"Past+Singular+Masculine"}),
    ],
}
LANGIDS = {"en": 1033, "de": 1031, "ru": 1049}
DICTIONARIES = {"en": ("en_US", "English"), "de": ("de_DE", "German"), "ru": ("ru_RU", "Russian")}


def engine_lemmas(tool, language, model, dictionary, words, cells=None):
    """word -> {lemma: the forms of its paradigm page}; cells, when given,
    gets word -> {lemma: [the forms of each cell]}"""
    run = subprocess.run([tool, "--language", str(LANGIDS[language]), model, dictionary] + words,
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"paradigm tool failed: {run.stderr}{run.stdout}")
    lemmas = {w: {} for w in words}
    lines = run.stdout.splitlines()
    for i, line in enumerate(lines):
        # "lexeme N of WORD: PRIMARY", then the page
        if line.startswith("lexeme ") and ": " in line:
            head, primary = line.split(": ", 1)
            word = head.split(" of ", 1)[1]
            page = html.unescape(lines[i + 1]) if i + 1 < len(lines) else ""
            found = [{f.lower() for f in c.split(", ")} for c in re.findall(r"<td>(.*?)</td>", page)]
            lemmas.setdefault(word, {})[primary.strip().lower()] = set().union(*found)
            if cells is not None:
                cells.setdefault(word, {})[primary.strip().lower()] = found
    return lemmas


def hunspell_stems(folder, dictionary, words):
    run = subprocess.run(["hunspell", "-d", os.path.join(folder, dictionary), "-s"], input="\n".join(words),
                         capture_output=True, text=True, check=True)
    stems = {w: set() for w in words}
    for line in run.stdout.splitlines():
        w = line.split()
        if len(w) == 2 and w[0] in stems:
            stems[w[0]].add(w[1].lower())
    return stems


def hunspell_rules(folder, dictionary, words):
    """word -> {(stem, flag)} from hunspell's analysis (-m: "st:STEM fl:FLAG")."""
    run = subprocess.run(["hunspell", "-d", os.path.join(folder, dictionary), "-m"], input="\n".join(words),
                         capture_output=True, text=True, check=True)
    rules = {w: set() for w in words}
    for line in run.stdout.splitlines():
        w = line.split()
        if not w or w[0] not in rules:
            continue
        stems = [x[3:] for x in w[1:] if x.startswith("st:")]
        flags = [x[3:] for x in w[1:] if x.startswith("fl:")]
        rules[w[0]].update((st, fl) for st in stems for fl in flags)
    return rules


def check_grammar(language, pages, theirs):
    """Each word of the grammar table in exactly its cells of its stem's page."""
    failures = 0
    for word, stem, flag, pos, expected in GRAMMAR.get(language, []):
        problems = []
        if (stem, flag) not in theirs[word]:
            problems.append(f"hunspell does not make it from {stem} by {flag}: {sorted(theirs[word])}")
        page = pages.get(word, {}).get(stem.lower())
        names = PAGE_CELLS[language][pos]
        if page is None or len(page) != len(names):
            problems.append(f"no {pos} page of {stem} with {len(names)} cells: {page}")
        else:
            holding = {name for name, forms in zip(names, page) if word.lower() in forms and name != "*"}
            if holding != expected:
                problems.append(f"in cells {sorted(holding)}, not {sorted(expected)}")
        failures += bool(problems)
        print(f"{'FAIL' if problems else 'ok':4} {language} grammar: {word} ({stem}, {flag}) in "
              f"{', '.join(sorted(expected)) or 'no cell'}" + ("; " + "; ".join(problems) if problems else ""))
    return failures


def suffix_stripped(word, stem):
    # hunspell's roots found by taking a prefix away start elsewhere.
    return word.lower()[:2] == stem[:2]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--paradigm", required=True)
    p.add_argument("--models", required=True)
    p.add_argument("--hunspell", required=True)
    p.add_argument("--converter", required=True)
    p.add_argument("--minimorph", required=True)
    args = p.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for language, table in TABLES.items():
            dictionary, base = DICTIONARIES[language]
            if not os.path.exists(os.path.join(args.hunspell, dictionary + ".dic")):
                print(f"FAIL {language}: no {dictionary} hunspell dictionary")
                failures += 1
                continue
            grammar = GRAMMAR.get(language, [])
            words = ([w for kind in table.values() for w, _ in kind] + [w for w, _, _ in PAGES[language]]
                     + [g[0] for g in grammar])
            if language == "en":
                folder = os.path.join(args.models, "en")
            else:
                folder = os.path.join(tmp, language)
                os.makedirs(folder)
                stems = os.path.join(folder, "stems.txt")
                with open(stems, "w", encoding="utf-8") as f:
                    f.write("\n".join([lemma.lstrip("*") for kind in table.values() for _, lemma in kind]
                                      + [g[1] for g in grammar]) + "\n")
                aff, dic = (os.path.join(args.hunspell, dictionary + s) for s in (".aff", ".dic"))
                description = os.path.join(folder, base + ".txt")
                subprocess.run([sys.executable, "-B", args.converter, "--language", language, "--aff", aff,
                                "--dic", dic, "--stems", stems, "--output", description], check=True)
                subprocess.run([args.minimorph, description, folder, base], check=True)
            pages = {}
            ours = engine_lemmas(args.paradigm, language, os.path.join(folder, base + ".zmm"),
                                 os.path.join(folder, base + ".zmd"), words, pages)
            theirs = hunspell_stems(args.hunspell, dictionary, words)
            failures += check_grammar(language, pages, hunspell_rules(args.hunspell, dictionary, words))
            for kind, cases in table.items():
                for word, lemma in cases:
                    problems = []
                    joined = lemma.startswith("*")
                    lemma = lemma.lstrip("*")
                    if lemma.lower() not in ours[word]:
                        problems.append(f"{lemma} not among the engine's lemmas {sorted(ours[word])}")
                    if not joined and lemma.lower() not in theirs[word]:
                        problems.append(f"{lemma} not among hunspell's stems {sorted(theirs[word])}")
                    if language == "en":
                        # A word that is its own stem is a word of the .dic, no expanded form.
                        missing = {s for s in theirs[word] if suffix_stripped(word, s) and s != word} - set(ours[word])
                        if missing:
                            problems.append(f"hunspell's {sorted(missing)} not among the engine's lemmas")
                    status = "FAIL" if problems else "ok"
                    failures += bool(problems)
                    print(f"{status:4} {language} {kind}: {word} -> {lemma}" + ("; " + "; ".join(problems)
                                                                                 if problems else ""))
            for word, lemma, forms in PAGES[language]:
                page = ours[word].get(lemma, set())
                missing = forms - page
                failures += bool(missing)
                print(f"{'FAIL' if missing else 'ok':4} {language} paradigm page of {lemma}: "
                      + (f"lacks {sorted(missing)} (has {sorted(page)})" if missing else ", ".join(sorted(forms))))
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
