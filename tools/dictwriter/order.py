"""A plain stand-in for the engine's full collation order, exact only for
the words it accepts: space, hyphen-minus, the digits, the basic Latin
letters and the Cyrillic letters A to YA without IO, in English or Russian
headings.  For those the engine orders by letter (space, hyphen, digits,
Latin, Cyrillic), then by length (a prefix first), then by case (capital
first).  Any other character or language is refused, so that a fixture never
relies on an order the engine might not share; such headings must come
already sorted."""

LANGUAGES = {1033, 1049}

_RANKS = {" ": 0, "-": 1}
for _i, _c in enumerate("0123456789"):
    _RANKS[_c] = 2 + _i
for _i in range(26):
    _RANKS[chr(ord("a") + _i)] = _RANKS[chr(ord("A") + _i)] = 20 + _i
for _i in range(32):
    _RANKS[chr(0x430 + _i)] = _RANKS[chr(0x410 + _i)] = 50 + _i


def supported(langid):
    return langid in LANGUAGES


def sort_key(word, langid):
    if not supported(langid):
        raise ValueError("no plain order for LANGID %d; give the headings sorted" % langid)
    try:
        letters = tuple(_RANKS[c] for c in word)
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
    return sorted(letters, key=lambda c: sort_key(c, langid))
