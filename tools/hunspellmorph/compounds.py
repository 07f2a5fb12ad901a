"""German compounds: de_DE's compound flags as the model's composite rules.

de_DE builds a compound from a begin part (COMPOUNDBEGIN), any number of
middle parts (COMPOUNDMIDDLE) and an end part (COMPOUNDEND): Haus (the
capitalised word by rule j) + tür (the lower-case entry tür/...oz, only in
compounds) is Haustür; Arbeits (the entry Arbeits/hij, with its Fugen-s)
+ zimmer is Arbeitszimmer; haus as a middle part (haus/hke by prefix k)
makes Haustürschlüssel. Each part form is kept in a lexeme of the stem's
parts, its value carrying a Compound grammeme that only parts may carry,
so none of them is a word by itself. Two rules join them: a begin part and
an end part make the noun; a begin part and a middle part make a longer
begin part, which the same two rules join again.

The end part is the compound's head: the compound takes its case and
number. Its value is of a grammatical type of its own (Compounded) whose
row has no Compound category, so merging the end part's value into it
leaves the part-only grammeme behind and the compound is a word.

A hyphened compound is de_DE's begin part written with its hyphen (Haus-,
the hyphen form of rule j beside its begin part) or a compound, then a
word or a compound of its own: Haus-Tür, Haus-Zimmertür. Its end part is
the major part again; the rule's value carries Compound's fourth value,
Whole, which no part carries, so a part written with a capital (the begin
part Arbeits) is not compatible with it and no part ends a hyphened
compound (the lower-case parts, nahme, have the wrong case already). BREAK's
"-", which lets hunspell take any two words around a hyphen (Arbeit-Zimmer),
the hyphen on its own (Haus- before "und") and the leading hyphen of rule
i (-Tür) are not mapped.

The parts' part of speech is the noun's whatever the word (the flags do
not say more); COMPOUNDMIN is not mapped: every entry of de_DE is longer
than its two letters.
"""
import readings

CATEGORY = ("Compound", ["First", "Middle", "Last", "Whole"])
TYPE = "Compounded"
ROLES = {"b": "First", "m": "Middle", "e": "Last"}
STATEMENTS = [
    "partonly Compound First Middle Last",
    # Written together; the compound is a noun with a capital, and so is
    # its first part (the lower-case entries' begin parts are their middle
    # parts' twins: they would read every compound twice). The end part is
    # the major part; the compound may stand before a hyphen.
    f"composite Noun+First Noun+Last value=Noun+{TYPE} major=2 first=1 result=1 apart",
    # Hyphened: a begin part or a compound, "-", a word or a compound with a
    # capital; Whole keeps parts from its end.
    f"composite Noun+First,Noun+{TYPE} Noun value=Noun+Whole major=2 separator=- first=1 second=1",
    # Its value again a begin part's, so it is never a word by itself.
    "composite Noun+First Noun+Middle value=Noun+First first=1 result=1 apart",
]


def values(affixes, form, applied, roles):
    """The grammar values of one part form: the end part's case and number
    where its rule shows them."""
    out = []
    for role in roles:
        grammeme = ROLES[role]
        if role == "e":
            for found in readings.german("Noun", form, applied, affixes):
                out.append("Noun+" + (found + "+" if found else "") + grammeme)
        else:
            out.append("Noun+" + grammeme)
    return out


def row(noun_categories):
    """The compound's row: the noun's categories but the parts' own."""
    return f"row Noun+{TYPE} " + " ".join(c for c in noun_categories if c != CATEGORY[0])
