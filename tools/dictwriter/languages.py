"""The collation languages the engine knows: old number (used by the oldest
file versions), English name and LANGID."""

LANGUAGES = [
    (1, "English", 1033),
    (2, "Russian", 1049),
    (3, "German", 1031),
    (4, "French", 1036),
    (5, "Italian", 1040),
    (6, "SpanishModernSort", 3082),
    (7, "SpanishTraditionalSort", 1034),
    (8, "PortugueseStandard", 2070),
    (9, "Basque", 1069),
    (10, "Dutch", 1043),
    (11, "Finnish", 1035),
    (12, "Swedish", 1053),
    (13, "Danish", 1030),
    (14, "NorwegianBokmal", 1044),
    (15, "Afrikaans", 1078),
    (16, "Indonesian", 1057),
    (17, "Swahili", 1089),
    (18, "Czech", 1029),
    (19, "Hungarian", 1038),
    (20, "Polish", 1045),
    (21, "Belarusian", 1059),
    (22, "Bulgarian", 1026),
    (23, "SerbianCyrillic", 3098),
    (24, "Ukrainian", 1058),
    (25, "NorwegianNynorsk", 2068),
    (26, "GermanNewSpelling", 32775),
    (27, "Turkish", 1055),
    (28, "ChinesePRC", 2052),
    (29, "Chinese", 1028),
    (30, "Latin", 1540),
    (31, "Latvian", 1062),
    (32, "Lithuanian", 1063),
    (33, "Romanian", 1048),
    (34, "Slovak", 1051),
    (35, "Slovenian", 1060),
    (36, "Icelandic", 1039),
    (37, "Greek", 1032),
    (38, "Tatar", 1092),
    (39, "Kazakh", 1087),
]

BY_NAME = {name.lower(): (old, langid) for old, name, langid in LANGUAGES}
BY_LANGID = {langid: (old, name) for old, name, langid in LANGUAGES}

# Files of the oldest versions store old numbers; the reader maps 1..26 back
# through the table (27 and 0 mean English), so only these are writable.
LAST_OLD_CODE = 26


def langid(value):
    """A LANGID from an English language name or a number."""
    if isinstance(value, int):
        return value
    text = str(value).strip()
    if text.isdigit():
        return int(text)
    try:
        return BY_NAME[text.lower()][1]
    except KeyError:
        raise ValueError("unknown language %r" % value) from None


def old_code(lang):
    """The old language code that reads back as this LANGID."""
    entry = BY_LANGID.get(lang)
    if entry is None or entry[0] > LAST_OLD_CODE:
        raise ValueError("LANGID %d has no old language code" % lang)
    return entry[0]
