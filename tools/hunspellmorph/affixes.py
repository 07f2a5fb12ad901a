"""Hunspell's .aff and .dic files read, and a stem's forms expanded.

Only what the expansion needs is read: the affix tables (PFX, SFX, with
their conditions, stripping and continuation flags) and the flags that keep
a word out of the word list (NEEDAFFIX, ONLYINCOMPOUND, FORBIDDENWORD,
CIRCUMFIX), plus the compound flags and rules for the callers that join
words. Flags are single characters (no FLAG statement in the dictionaries
read here; a FLAG line is refused rather than misread).
"""
import re


class AffixEntry:
    __slots__ = ("flag", "prefix", "strip", "add", "condition", "flags", "index")

    def __init__(self, flag, prefix, strip, add, condition, flags, index):
        self.flag = flag
        self.prefix = prefix
        self.strip = strip
        self.add = add
        self.condition = condition
        self.flags = flags
        self.index = index  # the entry's place in its table

    def applies(self, word):
        if self.prefix:
            return word.startswith(self.strip) and self.condition.match(word) is not None
        return word.endswith(self.strip) and self.condition.search(word) is not None

    def apply(self, word):
        if self.prefix:
            return self.add + word[len(self.strip):]
        return word[: len(word) - len(self.strip)] + self.add


class AffixTable:
    __slots__ = ("flag", "prefix", "cross", "entries")

    def __init__(self, flag, prefix, cross):
        self.flag = flag
        self.prefix = prefix
        self.cross = cross
        self.entries = []


def _condition(text, prefix):
    # Conditions are character classes and letters; "." is any letter.
    if text == ".":
        pattern = ""
    else:
        pattern = text
    return re.compile("^" + pattern if prefix else pattern + "$")


class Affixes:
    def __init__(self):
        self.encoding = "utf-8"
        self.tables = {}  # flag -> AffixTable
        self.need_affix = None
        self.only_in_compound = None
        self.forbidden = None
        self.circumfix = None
        self.keep_case = None
        self.compound_flag = None
        self.compound_begin = None
        self.compound_middle = None
        self.compound_end = None
        self.compound_permit = None
        self.compound_min = 3
        self.compound_rules = []

    @classmethod
    def read(cls, path):
        self = cls()
        with open(path, "rb") as f:
            raw = f.read()
        m = re.search(rb"^SET\s+(\S+)", raw, re.M)
        if m:
            self.encoding = m.group(1).decode("ascii").lower()
        text = raw.decode(self.encoding)
        pending = 0  # entries still to read of the current table
        current = None
        for number, line in enumerate(text.splitlines(), 1):
            if line.startswith("#"):
                continue
            w = line.split()
            if not w:
                continue
            key = w[0]
            if pending and key in ("PFX", "SFX") and current is not None and w[1] == current.flag:
                if len(w) < 4:
                    raise ValueError(f"{path}:{number}: short affix entry")
                strip = "" if w[2] == "0" else w[2]
                add, _, flags = w[3].partition("/")
                add = "" if add == "0" else add
                condition = w[4] if len(w) > 4 else "."
                current.entries.append(
                    AffixEntry(current.flag, current.prefix, strip, add, _condition(condition, current.prefix),
                               flags, len(current.entries)))
                pending -= 1
                continue
            if key in ("PFX", "SFX"):
                if len(w) < 4 or not w[3].isdigit():
                    raise ValueError(f"{path}:{number}: bad affix table head")
                if len(w[1]) != 1:
                    raise ValueError(f"{path}:{number}: flags of more than one character")
                current = AffixTable(w[1], key == "PFX", w[2] == "Y")
                if w[1] in self.tables:
                    raise ValueError(f"{path}:{number}: flag {w[1]} has two tables")
                self.tables[w[1]] = current
                pending = int(w[3])
                continue
            pending = 0
            if key == "FLAG":
                raise ValueError(f"{path}:{number}: FLAG {w[1] if len(w) > 1 else ''} is not read here")
            one = {"NEEDAFFIX": "need_affix", "ONLYINCOMPOUND": "only_in_compound", "FORBIDDENWORD": "forbidden",
                   "CIRCUMFIX": "circumfix", "KEEPCASE": "keep_case", "COMPOUNDFLAG": "compound_flag",
                   "COMPOUNDBEGIN": "compound_begin", "COMPOUNDMIDDLE": "compound_middle",
                   "COMPOUNDEND": "compound_end", "COMPOUNDPERMITFLAG": "compound_permit"}
            if key in one and len(w) > 1:
                setattr(self, one[key], w[1])
            elif key == "COMPOUNDMIN" and len(w) > 1:
                self.compound_min = int(w[1])
            elif key == "COMPOUNDRULE" and len(w) > 1 and not w[1].isdigit():
                self.compound_rules.append(w[1])
        return self

    def read_dic(self, path):
        """(word, flags) pairs of a .dic file, its count line and comments left out."""
        out = []
        with open(path, encoding=self.encoding) as f:
            first = True
            for line in f:
                if first:
                    first = False
                    if line.strip().isdigit():
                        continue
                if not line.strip() or line[0] in "\t#":
                    continue
                entry = line.split()[0]  # morphological fields follow a blank
                word, _, flags = entry.partition("/")
                out.append((word, flags))
        return out

    def _blocked(self, flags):
        """A form with these flags is no word by itself."""
        for f in (self.need_affix, self.only_in_compound, self.forbidden, self.circumfix):
            if f and f in flags:
                return True
        return False

    def expand(self, word, flags):
        """The words of a stem: a list of (form, affixes) where affixes is the
        tuple of (flag, entry index) pairs applied, suffixes first.

        As unmunch: the stem, each suffix (and a suffix of its continuation
        flags), each prefix, and each prefix over each suffix where both
        tables allow the cross product.
        """
        # A stem only in compounds is one with all its affixes.
        for f in (self.forbidden, self.only_in_compound):
            if f and f in flags:
                return []
        return [(form, affixes) for form, affixes, cont in self._forms(word, flags) if not self._blocked(cont)]

    def compound_parts(self, word, flags):
        """The forms of a stem that may stand in a compound: a list of (form,
        affixes, roles), roles a string of "b", "m", "e" (begin, middle, end)
        by the compound flags of the stem and of the affixes applied, as far
        as the affixes may stand there. Words
        only in compounds are among them; the rest of the stem's forms are
        not."""
        marks = ((self.compound_begin, "b"), (self.compound_middle, "m"), (self.compound_end, "e"))
        if not any(f for f, _ in marks) or (self.forbidden and self.forbidden in flags):
            return []
        out = []
        for form, affixes, cont in self._forms(word, flags):
            both = flags + cont if affixes else flags
            # A form that needs one more affix, or a circumfix half without
            # its other half, makes no part either.
            if any(f and f in cont for f in (self.forbidden, self.need_affix, self.circumfix)):
                continue
            # Inside a compound an affix needs the permit flag: a prefix
            # may open the first part, a suffix close the last.
            entries = [self.tables[f].entries[i] for f, i in affixes]
            roles = "".join(role for f, role in marks if f and f in both and all(
                (self.compound_permit and self.compound_permit in e.flags)
                or (e.prefix and role == "b") or (not e.prefix and role == "e") for e in entries))
            if roles:
                out.append((form, affixes, roles))
        return out

    def _forms(self, word, flags):
        """Every form of a stem as (form, affixes, flags that may block it),
        in unmunch's order, none left out."""
        yield word, (), flags
        suffixed = []  # (form, affixes, cross, continuation flags)
        for flag in flags:
            table = self.tables.get(flag)
            if table is None or table.prefix:
                continue
            for e in table.entries:
                if not e.applies(word):
                    continue
                form = e.apply(word)
                suffixed.append((form, ((flag, e.index),), table.cross, e.flags))
                # Twofold suffixes: the continuation flags' suffixes on the form.
                for flag2 in e.flags:
                    t2 = self.tables.get(flag2)
                    if t2 is None or t2.prefix:
                        continue
                    for e2 in t2.entries:
                        if e2.applies(form):
                            suffixed.append((e2.apply(form), ((flag, e.index), (flag2, e2.index)),
                                             table.cross and t2.cross, e2.flags))
        for form, affixes, cross, cont in suffixed:
            yield form, affixes, cont
        for flag in flags:
            table = self.tables.get(flag)
            if table is None or not table.prefix:
                continue
            for e in table.entries:
                if e.applies(word):
                    yield e.apply(word), ((flag, e.index),), e.flags
                if not table.cross:
                    continue
                for form, affixes, cross, cont in suffixed:
                    if not cross or not e.applies(form):
                        continue
                    both = cont + e.flags
                    if self.circumfix and self.circumfix in cont and self.circumfix in e.flags:
                        # A circumfix stands only with its other half.
                        both = both.replace(self.circumfix, "")
                    yield e.apply(form), affixes + ((flag, e.index),), both
