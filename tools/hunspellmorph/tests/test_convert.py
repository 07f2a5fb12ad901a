"""The hunspell converter on small dictionaries: its expansion against
unmunch and hunspell, the classes it derives and the description it writes."""
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(here))
import hunspellmorph  # noqa: E402
import readings  # noqa: E402
from affixes import Affixes  # noqa: E402

FIXTURE = os.path.join(here, "fixture")


def load(name):
    affixes = Affixes.read(os.path.join(FIXTURE, name + ".aff"))
    return affixes, affixes.read_dic(os.path.join(FIXTURE, name + ".dic"))


def expanded(name):
    affixes, entries = load(name)
    return {form for word, flags in entries for form, _ in affixes.expand(word, flags)}


def description(language, name, counts=None):
    affixes, entries = load(name)
    lexemes, _ = hunspellmorph.lexemes_of(language, affixes, entries)
    out = io.StringIO()
    hunspellmorph.describe(language, lexemes, counts, out)
    return out.getvalue()


def classes(text):
    """stem text -> list of (ending list) of its G-classes, from a description."""
    gclasses, values = {}, {}
    aclasses = {}
    for line in text.splitlines():
        w = line.split()
        if w and w[0] == "aclass":
            aclasses[w[1]] = [v.rstrip("!") for v in w[2:]]
        if w and w[0] == "gclass":
            endings = ["" if e == "-" else e for e in w[4:]]
            gclasses[w[1]] = endings
            values[w[1]] = dict(zip(endings, aclasses[w[3]]))
    stems = {}
    for line in text.splitlines():
        w = line.split()
        if w and w[0] == "stem":
            stems.setdefault(w[2], []).append((gclasses[w[3]], values[w[3]], line))
    return stems


class Expansion(unittest.TestCase):
    @unittest.skipUnless(shutil.which("unmunch"), "unmunch (hunspell-tools) is not installed")
    def test_same_words_as_unmunch(self):
        # unmunch knows no ONLYINCOMPOUND: the compound-only 1th is ours to leave out.
        run = subprocess.run(["unmunch", os.path.join(FIXTURE, "en.dic"), os.path.join(FIXTURE, "en.aff")],
                             capture_output=True, text=True, check=True)
        theirs = {w for w in run.stdout.split() if w}
        self.assertEqual(theirs - {"1th"}, expanded("en"))

    def test_rule_kinds(self):
        words = expanded("en")
        cases = [
            ("plain suffix", {"plays", "played", "playing", "boxes", "boxed"}),
            ("y to i", {"carries", "carried", "cities", "happier", "happiest"}),
            ("e dropped", {"hopes"}),
            ("prefix over a suffix", {"unhappier", "unstops", "unplayed"}),
            ("possessive", {"carry's", "city's", "London's"}),
        ]
        for kind, forms in cases:
            with self.subTest(kind):
                self.assertLessEqual(forms, words)
        # T allows no cross product: no prefix before the superlative.
        self.assertNotIn("unhappiest", words)
        self.assertNotIn("1th", words)

    @unittest.skipUnless(shutil.which("hunspell"), "hunspell is not installed")
    def test_continuation_flags_circumfix_needaffix_and_compound_only_as_hunspell(self):
        words = expanded("de")
        self.assertEqual({"Tag", "Tage", "Tagen", "Frau", "Frauen", "sagen", "gesagt", "laufen"}, words)
        # hunspell -G passes exactly the words it accepts: all of ours.
        run = subprocess.run(["hunspell", "-d", os.path.join(FIXTURE, "de"), "-G"], input="\n".join(sorted(words)),
                             capture_output=True, text=True, check=True)
        self.assertEqual(words, set(run.stdout.split()))

    def test_refused_tables(self):
        with tempfile.TemporaryDirectory() as d:
            for text, message in [("FLAG long\n", "FLAG"), ("SFX AB Y 1\n", "more than one character"),
                                  ("SFX A Y x\n", "bad affix table head")]:
                path = os.path.join(d, "x.aff")
                with open(path, "w") as f:
                    f.write(text)
                with self.subTest(text), self.assertRaisesRegex(ValueError, message):
                    Affixes.read(path)


class Classes(unittest.TestCase):
    def setUp(self):
        self.stems = classes(description("en", "en"))

    def endings(self, stem):
        return [sorted(e) for e, _, _ in self.stems[stem]]

    def test_stem_end_changes_give_a_shorter_stem(self):
        self.assertIn(sorted(["y", "ies", "ied", "ying", "y's"]), self.endings("carr"))
        self.assertIn(sorted(["y", "ies", "y's"]), self.endings("cit"))
        self.assertIn(sorted(["", "es", "ed"]), self.endings("box"))

    def test_forms_listed_apart_join_their_verb(self):
        # stopped and stopping are words of their own in the .dic; hoped too,
        # and hope gets the gerund it lacks.
        self.assertIn(sorted(["", "s", "ped", "ping"]), self.endings("stop"))
        self.assertIn(sorted(["e", "es", "e's", "ed", "ing"]), self.endings("hop"))
        self.assertNotIn("stopped", self.stems, "no lexeme of its own: it has no flags")
        self.assertIn("stopping", self.stems, "stoppings is its own form")

    def test_grammar_values(self):
        carry = next(v for e, v, _ in self.stems["carr"] if "ied" in e)
        self.assertEqual({"y": "Verb+Base", "ies": "Verb+Third", "ied": "Verb+Past", "ying": "Verb+Gerund",
                          "y's": "Verb+Possessive"}, carry)
        city = self.stems["cit"][0][1]
        self.assertEqual("Noun+Plural", city["ies"])
        happy = next(v for e, v, _ in self.stems["happ"] if "iest" in e)
        self.assertEqual(("Adjective+Positive", "Adjective+Comparative", "Adjective+Superlative"),
                         (happy["y"], happy["ier"], happy["iest"]))

    def test_a_prefix_makes_a_lexeme_of_its_own(self):
        self.assertIn(sorted(["y", "ier"]), self.endings("unhapp"))
        self.assertIn(sorted(["", "s", "ed", "ing"]), self.endings("unplay"))

    def test_letter_case_is_the_stems(self):
        self.assertIn("case=1", self.stems["london"][0][2])
        self.assertIn("case=2", self.stems["nato"][0][2])

    def test_primary_form_comes_first(self):
        for stem, found in self.stems.items():
            for endings, values, _ in found:
                with self.subTest(stem):
                    self.assertIn(values[endings[0]], hunspellmorph.BASE_VALUES.values())


class Readings(unittest.TestCase):
    """Case, number and gender of Russian forms from their endings."""

    def test_russian_gender_from_the_forms(self):
        cases = [
            ("дом", {"дом", "дома", "домом"}, "Masculine"),
            ("книга", {"книга", "книги"}, "Feminine"),
            ("окно", {"окно", "окна"}, "Neuter"),
            # -ь shows its gender only through the instrumental.
            ("ночь", {"ночь", "ночи", "ночью"}, "Feminine soft"),
            ("конь", {"конь", "коня", "конем"}, "Masculine"),
            ("тень", {"тень", "тени"}, None),
            ("ножницы", {"ножницы", "ножниц"}, None),
        ]
        for primary, texts, gender in cases:
            with self.subTest(primary):
                self.assertEqual(gender, readings.russian_gender(primary, texts))

    def test_each_reading_an_ending_can_have(self):
        book = {"книга", "книги", "книг", "книгой", "книгами"}
        house = {"дом", "дома", "домами"}
        nice = {"красивый", "красивой", "красив", "красивее"}
        cases = [
            ("Noun", "книга", book, "книга", ["Nominative+Singular+Feminine"]),
            ("Noun", "книга", book, "книги", ["Genitive+Singular+Feminine", "Nominative+Plural"]),
            ("Noun", "книга", book, "книг", ["Genitive+Plural"]),
            ("Noun", "дом", house, "дома", ["Genitive+Singular+Masculine"]),
            ("Noun", "дом", house, "домами", ["Instrumental+Plural"]),
            ("Adjective", "красивый", nice, "красивой",
             ["Genitive+Singular+Feminine", "Dative+Singular+Feminine", "Instrumental+Singular+Feminine",
              "Prepositional+Singular+Feminine"]),
            ("Adjective", "красивый", nice, "красив", ["Singular+Masculine"]),
            ("Adjective", "красивый", nice, "красивее", ["Comparative"]),
            # A word without forms shows nothing.
            ("Noun", "вдруг", {"вдруг"}, "вдруг", [""]),
        ]
        for pos, primary, texts, form, expected in cases:
            with self.subTest(form):
                self.assertEqual(expected, readings.russian(pos, primary, texts, form, ()))
        past = [("читал", "Past+Singular+Masculine"), ("читала", "Past+Singular+Feminine"),
                ("читалось", "Past+Singular+Neuter"), ("читали", "Past+Plural")]
        for form, expected in past:
            with self.subTest(form):
                self.assertEqual([expected], readings.russian("Verb", "читать", {"читать", form}, form,
                                                              ((readings.RU_PAST_FLAG, 0),)))
        self.assertEqual([""], readings.russian("Verb", "читать", {"читать", "читали"}, "читали", (("M", 0),)),
                         "only the past tense's rule shows gender and number")


class FormsList(unittest.TestCase):
    def test_each_made_form_once_with_its_kind_of_rule(self):
        affixes, entries = load("en")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "forms.tsv")
            hunspellmorph.write_forms(affixes, entries, path)
            with open(path, encoding="utf-8") as f:
                rows = [line.rstrip("\n").split("\t") for line in f]
        kinds = dict(rows)
        self.assertEqual(len(rows), len(kinds), "a form once")
        self.assertEqual({"played": "suffix", "carried": "suffix, stem end changed", "unplayed": "prefix",
                          "hopes": "suffix"},
                         {w: kinds[w] for w in ("played", "carried", "unplayed", "hopes")})
        # Stems of the .dic are no made forms, even where a rule makes them too.
        self.assertFalse({"carry", "stopped", "hoped"} & set(kinds))

    def test_a_hyphened_compound_part_is_counted_apart(self):
        affixes = Affixes()
        self.assertEqual("compound part", hunspellmorph.rule_kind(affixes, "Zoo-", ()))


class Compounds(unittest.TestCase):
    """de_DE's compound flags: which forms may begin, continue and end a
    compound (fixture compound.*: Haus begins by rule j, tür ends and is no
    word by itself, fuhr continues by prefix k but fuhren does not: its
    suffix has no permit flag)."""

    def parts(self):
        affixes, entries = load("compound")
        return {word: [(form, roles) for form, _, roles in affixes.compound_parts(word, flags)]
                for word, flags in entries}

    def test_roles_of_each_form(self):
        self.assertEqual({"Haus": [("Haus", "b")], "tür": [("tür", "e"), ("türen", "e")],
                          "fuhr": [("fuhr", "m")], "Tag": []}, self.parts())

    @unittest.skipUnless(shutil.which("hunspell"), "hunspell is not installed")
    def test_hunspell_accepts_the_compounds_of_these_parts_and_no_others(self):
        affixes, entries = load("compound")
        words = {form for word, flags in entries for form, _ in affixes.expand(word, flags)}
        begin = {f for found in self.parts().values() for f, r in found if "b" in r}
        middle = {f.lower() for found in self.parts().values() for f, r in found if "m" in r}
        end = {f.lower() for found in self.parts().values() for f, r in found if "e" in r}

        def compound(w, parts=0):
            # begin middle* end, each part as hunspell would see it
            for cut in range(1, len(w)):
                head, rest = w[:cut], w[cut:]
                if (head in begin if parts == 0 else head.lower() in middle) and (
                        rest.lower() in end or compound(rest, parts + 1)):
                    return True
            return False

        tried = ["Haus", "Haustür", "Haustüren", "Hausfuhrtür", "Hausfuhrentür", "tür", "Türhaus", "Hausfuhr",
                 "Tagtür", "Tag", "Tage", "fuhren", "fuhr", "Haushaus"]
        run = subprocess.run(["hunspell", "-d", os.path.join(FIXTURE, "compound"), "-a"], input="\n".join(tried),
                             capture_output=True, text=True, check=True)
        answers = [line for line in run.stdout.splitlines()[1:] if line.strip()]
        theirs = {w for w, a in zip(tried, answers) if a[0] in "*+-"}
        self.assertEqual(theirs, {w for w in tried if w in words or compound(w)})
        self.assertIn("Hausfuhrtür", theirs)

    def test_the_description_keeps_parts_apart_with_their_rules(self):
        text = description("de", "compound")
        stems = classes(text)
        self.assertIn("partonly Compound First Middle Last", text)
        self.assertIn("composite Noun+First Noun+Last value=Noun+Compounded major=2 first=1 result=1 apart", text)
        self.assertIn("composite Noun+First,Noun+Compounded Noun value=Noun+Whole major=2 separator=- first=1 second=1",
                      text)
        # The compound's own row: the noun's categories but the parts' role.
        self.assertIn("row Noun+Compounded Number Possession VerbForm Degree Derivation Case Gender\n", text)
        # Haus: the word, and the begin part as a lexeme of its own.
        values = sorted(sorted(v.values()) for _, v, _ in stems["haus"])
        self.assertEqual([["Noun"], ["Noun+First"]], values)
        # tür only as parts, its inflected end part too.
        self.assertEqual([{"": "Noun+Last", "en": "Noun+Last"}], [v for _, v, _ in stems["tür"]])
        self.assertEqual([{"": "Noun+Middle"}], [v for _, v, _ in stems["fuhr"]])
        # English and Russian have no compounds.
        self.assertNotIn("Compound", description("en", "en"))


class Tables(unittest.TestCase):
    def test_confidence_and_frequency_tables(self):
        counts = {"carry": 2000, "carried": 500, "city": 60, "box": 3}
        text = description("en", "en", counts)
        stems = classes(text)
        confidence = {s: found[0][2].split("confidence=")[1].split()[0] for s, found in stems.items()}
        self.assertEqual({"carr": "0", "cit": "1", "box": "2", "nato": "3"},
                         {s: confidence[s] for s in ("carr", "cit", "box", "nato")})
        lines = [line.split(None, 2)[1:] for line in text.splitlines() if line.startswith("table ")]
        gclass = [rest for suffix, rest in lines if suffix == ".GClass.freq.txt"]
        paradigm = [rest for suffix, rest in lines if suffix == ".GParadigm.freq.txt"]
        self.assertEqual("ModelId=7", gclass[0])
        self.assertEqual("ModelId=7", paradigm[0])
        # carry's class: the primary form's count, then the others in the class's order.
        carr = next(line for line in text.splitlines() if line.startswith("stem core1 carr "))
        g = carr.split()[3][1:]
        row = next(r for r in gclass[1:] if r.split()[0] == g).split()[1:]
        self.assertEqual(2500, sum(map(int, row)))
        self.assertEqual("2000", row[0])
        self.assertIn(f"p{g} ( {g} 2500 )", paradigm)

    def test_without_a_list_no_tables(self):
        text = description("en", "en")
        self.assertNotIn("table ", text)
        self.assertNotIn("confidence=1", text)


if __name__ == "__main__":
    unittest.main()
