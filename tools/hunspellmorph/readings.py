"""Case, number and gender of German and Russian forms, where the affix
rules show them.

Neither dictionary carries grammar: a form's readings follow from its
ending (Russian) or from the flag and ending of the rule that made it
(German). A form whose ending could be several things gets each of them
(Russian книги: genitive singular and nominative plural); a category the
rule does not settle is left empty (German -e, -en, -n, -s: plural or
singular cases alike). README, "Morphology models from hunspell", lists
what is read and what is not.
"""

CASES = ["Nominative", "Genitive", "Dative", "Accusative", "Instrumental", "Prepositional"]
GENDERS = ["Masculine", "Feminine", "Neuter"]
CATEGORIES = [("Case", CASES), ("Gender", GENDERS)]

# Russian noun endings by the lexeme's gender: ending -> readings, each
# "Case+Number". The longest ending that the form has wins.
_PLURAL = {
    "ами": ["Instrumental+Plural"], "ями": ["Instrumental+Plural"],
    "ам": ["Dative+Plural"], "ям": ["Dative+Plural"],
    "ах": ["Prepositional+Plural"], "ях": ["Prepositional+Plural"],
}
RU_NOUN = {
    "Masculine": dict(_PLURAL, **{
        "а": ["Genitive+Singular"], "я": ["Genitive+Singular"],
        "у": ["Dative+Singular"], "ю": ["Dative+Singular"],
        "ом": ["Instrumental+Singular"], "ем": ["Instrumental+Singular"], "ём": ["Instrumental+Singular"],
        "е": ["Prepositional+Singular"],
        "ы": ["Nominative+Plural"], "и": ["Nominative+Plural"],
        "ов": ["Genitive+Plural"], "ев": ["Genitive+Plural"], "ёв": ["Genitive+Plural"],
        "ей": ["Genitive+Plural"],
    }),
    "Feminine": dict(_PLURAL, **{
        "ы": ["Genitive+Singular", "Nominative+Plural"], "и": ["Genitive+Singular", "Nominative+Plural"],
        "е": ["Dative+Singular", "Prepositional+Singular"],
        "у": ["Accusative+Singular"], "ю": ["Accusative+Singular"],
        "ой": ["Instrumental+Singular"], "ою": ["Instrumental+Singular"],
        "ёй": ["Instrumental+Singular"], "ёю": ["Instrumental+Singular"], "ею": ["Instrumental+Singular"],
        "ей": ["Instrumental+Singular", "Genitive+Plural"],
    }),
    # Feminines in -ь (ночь): -и is three singular cases and the plural.
    "Feminine soft": dict(_PLURAL, **{
        "и": ["Genitive+Singular", "Dative+Singular", "Prepositional+Singular", "Nominative+Plural"],
        "ью": ["Instrumental+Singular"], "ей": ["Genitive+Plural"],
    }),
    "Neuter": dict(_PLURAL, **{
        "а": ["Genitive+Singular", "Nominative+Plural"], "я": ["Genitive+Singular", "Nominative+Plural"],
        "у": ["Dative+Singular"], "ю": ["Dative+Singular"],
        "ом": ["Instrumental+Singular"], "ем": ["Instrumental+Singular"], "ём": ["Instrumental+Singular"],
        "е": ["Prepositional+Singular"],
        "ов": ["Genitive+Plural"], "ей": ["Genitive+Plural"],
    }),
}
# Russian long adjectives: ending -> readings "Case+Number[+Gender]".
_FEMININE_OBLIQUE = ["Genitive+Singular+Feminine", "Dative+Singular+Feminine", "Instrumental+Singular+Feminine",
                     "Prepositional+Singular+Feminine"]
RU_ADJECTIVE = {
    "ая": ["Nominative+Singular+Feminine"], "яя": ["Nominative+Singular+Feminine"],
    "ое": ["Nominative+Singular+Neuter"], "ее": ["Nominative+Singular+Neuter"],
    "ые": ["Nominative+Plural"], "ие": ["Nominative+Plural"],
    "ого": ["Genitive+Singular"], "его": ["Genitive+Singular"],
    "ому": ["Dative+Singular"], "ему": ["Dative+Singular"],
    "ым": ["Instrumental+Singular", "Dative+Plural"], "им": ["Instrumental+Singular", "Dative+Plural"],
    "ом": ["Prepositional+Singular"], "ем": ["Prepositional+Singular"],
    "ую": ["Accusative+Singular+Feminine"], "юю": ["Accusative+Singular+Feminine"],
    "ой": _FEMININE_OBLIQUE, "ей": _FEMININE_OBLIQUE,
    "ою": ["Instrumental+Singular+Feminine"], "ею": ["Instrumental+Singular+Feminine"],
    "ых": ["Genitive+Plural", "Prepositional+Plural"], "их": ["Genitive+Plural", "Prepositional+Plural"],
    "ыми": ["Instrumental+Plural"], "ими": ["Instrumental+Plural"],
}
RU_ADJECTIVE_BASE = ("ый", "ий", "ой")
RU_VOWELS = set("аеёиоуыэюя")
# ru_RU's flag of the past tense: its forms' gender and number by ending.
RU_PAST_FLAG = "L"


def _longest(table, form):
    for n in range(min(len(form) - 1, 3), 0, -1):
        if form[-n:] in table:
            return table[form[-n:]]
    return []


def russian_gender(primary, texts):
    """The gender of a noun from its dictionary form and its forms; None
    where they do not show it (-ь with neither -ью nor -ем, plural nouns)."""
    if primary.endswith(("а", "я")):
        return "Feminine"
    if primary.endswith(("о", "е", "ё")):
        return "Neuter"
    if primary.endswith("ь"):
        stem = primary[:-1]
        if stem + "ью" in texts:
            return "Feminine soft"
        if stem + "ем" in texts or stem + "ём" in texts:
            return "Masculine"
        return None
    if primary.endswith(("ы", "и")):
        return None
    return "Masculine"


def _gender_name(gender):
    return gender.split()[0]


def russian(pos, primary, texts, form, applied):
    """The readings (grammeme strings, "" for none) of one form of a
    Russian lexeme of this part of speech."""
    if len(texts) < 2:
        return [""]
    if pos == "Noun":
        gender = russian_gender(primary, texts)
        if primary.endswith(("ы", "и")) and form == primary:
            return ["Nominative+Plural"]
        if gender is None:
            return [""]
        tail = "+" + _gender_name(gender)
        if form == primary:
            return ["Nominative+Singular" + tail]
        found = _longest(RU_NOUN[gender], form)
        if not found and gender in ("Feminine", "Neuter") and form[-1] not in RU_VOWELS:
            found = ["Genitive+Plural"]  # no ending: книг, окон, земель
        return [r + ("" if r.endswith("Plural") else tail) for r in found] or [""]
    if pos == "Adjective":
        if not primary.endswith(RU_ADJECTIVE_BASE):
            return [""]
        if form == primary:
            return ["Nominative+Singular+Masculine"]
        stem = primary[:-2]
        short = {stem: "Singular+Masculine", stem + "а": "Singular+Feminine", stem + "о": "Singular+Neuter",
                 stem + "ы": "Plural", stem + "и": "Plural"}
        if form in short:
            return [short[form]]
        if not primary.endswith("ий") and form in (stem + "ее", stem + "ей"):
            return ["Comparative"]  # красивее beside a hard adjective
        return _longest(RU_ADJECTIVE, form) or [""]
    if pos == "Verb" and any(flag == RU_PAST_FLAG for flag, _ in applied):
        if form.endswith(("ась", "а")):
            return ["Past+Singular+Feminine"]
        if form.endswith(("ось", "о")):
            return ["Past+Singular+Neuter"]
        if form.endswith(("ись", "и")):
            return ["Past+Plural"]
        return ["Past+Singular+Masculine"]
    return [""]


# de_DE's noun and adjective flags: the readings of the form a flag's rule
# makes, by its ending. Flags missing here (E, N, P, S: plural or singular
# alike) give no case or number.
DE_RULES = {
    "T": [("es", ["Genitive+Singular"])],
    "R": [("ern", ["Dative+Plural"]), ("rn", ["Dative+Plural"]), ("er", ["Plural"]), ("r", ["Plural"])],
    "p": [("n", ["Dative+Plural"]), ("", ["Plural"])],
    "F": [("innen", ["Plural+Feminine"]), ("in", ["Singular+Feminine"])],
    "A": [("em", ["Dative+Singular"])],
    "C": [("em", ["Dative+Singular"])],
}
# de_DE's C makes comparatives (-er-) and superlatives (-st-).
DE_DEGREE_FLAG = "C"


def german(pos, form, applied, affixes):
    """The readings of one form of a German lexeme."""
    out = [""]
    for flag, index in applied:
        entry = affixes.tables[flag].entries[index]
        if entry.prefix:
            continue
        grammemes = []
        if flag == DE_DEGREE_FLAG and pos == "Adjective":
            grammemes.append("Superlative" if "st" in entry.add else "Comparative")
        for ending, readings in DE_RULES.get(flag, []):
            if form.lower().endswith(ending.lower()):
                out = ["+".join(grammemes + [r]) for r in readings]
                break
        else:
            if grammemes:
                out = ["+".join(grammemes)]
    return out
