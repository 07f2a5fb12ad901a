"""A plain stand-in for the engine's full collation order, exact only for
the words it accepts: space, hyphen-minus, the digits and the basic Latin
letters in English or Russian headings, and in Russian headings also the
Cyrillic letters A to YA without IO.  For those the engine orders by letter
(space, hyphen, digits, Latin, Cyrillic), then by length (a prefix first),
then by case (capital first).  Any other character or language is refused,
so that a fixture never relies on an order the engine might not share (an
English sort table has no Cyrillic letters, and their accent-free forms
would decide); such headings must come already sorted."""

LANGUAGES = {1033, 1049}

import subprocess

_RANKS = {" ": 0, "-": 1}
for _i, _c in enumerate("0123456789"):
    _RANKS[_c] = 2 + _i
for _i in range(26):
    _RANKS[chr(ord("a") + _i)] = _RANKS[chr(ord("A") + _i)] = 20 + _i
_CYRILLIC = 50
for _i in range(32):
    _RANKS[chr(0x430 + _i)] = _RANKS[chr(0x410 + _i)] = _CYRILLIC + _i


def supported(langid):
    return langid in LANGUAGES


def sort_key(word, langid):
    if not supported(langid):
        raise ValueError("no plain order for LANGID %d; give the headings sorted" % langid)
    try:
        letters = tuple(_RANKS[c] for c in word)
        if langid != 1049 and any(r >= _CYRILLIC for r in letters):
            raise KeyError(next(c for c in word if _RANKS[c] >= _CYRILLIC))
    except KeyError as error:
        raise ValueError("no plain order for %r in %r; give the headings sorted"
                         % (error.args[0], word)) from None
    case = tuple(0 if c.isupper() else 1 for c in word)
    return letters, case


def primary_key(word, langid):
    return sort_key(word, langid)[0]


def default_alphabet(words, langid):
    """The lower-case first letters of the headings, in order."""
    if not supported(langid):
        return []
    letters = {w[0].lower() for w in words if w and w[0].isalpha()}
    return sorted((c for c in letters if _ranked(c, langid)), key=lambda c: sort_key(c, langid))


def _ranked(word, langid):
    try:
        sort_key(word, langid)
        return True
    except ValueError:
        return False


def sort_with_helper(items, langid, program):
    """Orders the items by an outside program that sorts with the engine's
    own comparator: it is run as PROGRAM LANGID, reads the headings one per
    line (UTF-8) and writes them back in index order."""
    data = "".join(i.heading + "\n" for i in items).encode("utf-8")
    done = subprocess.run([program, str(langid)], input=data,
                          stdout=subprocess.PIPE, check=False)
    del data
    if done.returncode != 0:
        raise ValueError("sort helper %s failed (%d)" % (program, done.returncode))
    lines = done.stdout.decode("utf-8").splitlines()
    del done
    if sorted(lines) != sorted(i.heading for i in items):
        raise ValueError("sort helper %s did not give back the headings" % program)
    rank = {}
    for n, line in enumerate(lines):
        rank.setdefault(line, n)
    del lines
    return sorted(items, key=lambda i: rank[i.heading])
