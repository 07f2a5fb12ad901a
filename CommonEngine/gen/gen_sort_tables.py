#!/usr/bin/env python3
"""Generates CommonEngine/src/SortTables.cpp: the 21 collation sort tables.

Each table is built from its code page's chart (Python's codecs), the extra
letters it holds beyond byte 255, and its letter groups in sort order. The
non-letters are placed by one of two fixed patterns. Run from anywhere:
    python3 CommonEngine/gen/gen_sort_tables.py
"""
import os
import re
import sys
import unicodedata

LATIN = "Aa Bb Cc Dd Ee Ff Gg Hh Ii Jj Kk Ll Mm Nn Oo Pp Qq Rr Ss Tt Uu Vv Ww Xx Yy Zz"
CYR_TAIL = ("Аа Бб Вв ГгЃѓ Ґґ Дд Ђђ {E} Єє Жж Зз Ѕѕ Ии Іі Її Йй Јј КкЌќ Лл Љљ Мм Нн Њњ Оо Пп "
            "Рр Сс Тт Ћћ Уу Ўў Фф Хх Цц Чч Џџ Шш Щщ Ъъ Ыы {SOFT}Ээ Юю Яя{TAIL}")

DIGRAPH_CZ = ["\uEC00", "\uEC01", "\uEC02"]
DIGRAPH_SK = DIGRAPH_CZ + ["\uEC06", "\uEC07", "\uEC08", "\uEC09", "\uEC0A", "\uEC0B"]
DIGRAPH_ES = DIGRAPH_CZ + ["\uEC03", "\uEC04", "\uEC05"]
TATAR_EXTRA = list("ӘәҖҗҢңӨөҮүҺһ")
KAZAKH_EXTRA = TATAR_EXTRA + list("ҒғҚқҰұ")
PINYIN_EXTRA = list("ĀāǍǎĒēĚěĪīǏǐŌōǑǒŪūǓǔ\u1E7A\u1E7BǗǘǙǚǛǜ")

# name: (code page, pattern, extra letters from 256 on, letter groups)
TABLES = {
    "S1": (1250, 1, DIGRAPH_CZ,
           "AaÄäÁáÂâĂăĄą Bb CcĆćÇç Čč DdĎďĐđ EeËëÉéĚěĘę Ff Gg Hh (U+EC00 U+EC01 U+EC02) IiÍíÎî Jj Kk "
           "LlĹĺĽľŁł Mm NnŃńŇň OoÖöÓóÔôŐő Pp Qq RrŔŕ Řř SsŚśŞş Šš ß TtŤťŢţ UuÜüÚúŮůŰű Vv Ww Xx YyÝý "
           "ZzŻżŹź Žž"),
    "S2": (1250, 1, [],
           "AaÁáÂâÄäĂăĄą Bb CcĆćČčÇç DdĎďĐđ EeÉéËëĚěĘę Ff Gg Hh IiÍíÎî Jj Kk LlĹĺĽľŁł Mm NnŃńŇň OoÓóÔô "
           "ÖöŐő Pp Qq RrŔŕŘř SsŚśŠšŞş ß TtŤťŢţ UuÚúŮů ÜüŰű Vv Ww Xx YyÝý ZzŹźŻżŽž"),
    "S3": (1250, 1, [],
           "AaÁáÂâÄäĂă Ąą Bb CcČčÇç Ćć DdĎďĐđ EeÉéËëĚě Ęę Ff Gg Hh IiÍíÎî Jj Kk LlĹĺĽľ Łł Mm NnŇň Ńń "
           "OoÔôÖöŐő Óó Pp Qq RrŔŕŘř SsŠšŞş Śś ß TtŤťŢţ UuÚúÜüŮůŰű Vv Ww Xx YyÝý ZzŽž Źź Żż"),
    "S4": (1250, 2, [],
           "µ AaÁáÄäĄą Ăă Ââ Bb CcĆćČčÇç DdĎďĐđ EeÉéËëĚěĘę Ff Gg Hh IiÍí Îî Jj Kk LlĹĺĽľŁł Mm NnŃńŇň "
           "OoÓóÔôÖöŐő Pp Qq RrŔŕŘř SsŚśŠš ß Şş TtŤť Ţţ UuÚúÜüŮůŰű Vv Ww Xx YyÝý ZzŹźŻżŽž"),
    "S5": (1250, 2, DIGRAPH_SK,
           "µ AaÁáÂâĂăĄąÄä Bb CcĆćÇç Čč DdĎďĐđ (U+EC06 U+EC07 U+EC08) (U+EC09 U+EC0A U+EC0B) "
           "EeËëÉéĚěĘę Ff Gg Hh (U+EC00 U+EC01 U+EC02) IiÍíÎî Jj Kk LlŁł Ĺĺ Ľľ Mm NnŃńŇň OoÖöÓóŐőÔô Pp "
           "Qq RrŘř Ŕŕ SsŚśŞş ß Šš TtŤťŢţ UuÜüÚúŮůŰű Vv Ww Xx YyÝý ZzŻżŹź Žž"),
    "S6": (1250, 2, [],
           "µ AaÁáÂâÄäĂăĄą Bb CcÇçĆć Čč DdĎďĐđ EeÉéËëĚěĘę Ff Gg Hh IiÍíÎî Jj Kk LlĹĺĽľŁł Mm NnŃńŇň "
           "OoÓóÔôÖöŐő Pp Qq RrŔŕŘř SsŞşŚś ß Šš TtŤťŢţ UuÚúÜüŮůŰű Vv Ww Xx YyÝý ZzŻżŹź Žž"),
    "S7": (1257, 2, [],
           "µ AaÄäĀāÅåĄą Ææ Bb CcĆć Čč Dd EeÉéĖėĒēĘę Ff Gg Ģģ Hh IiĪīĮį Jj Kk Ķķ LlŁł Ļļ Mm NnŃń Ņņ "
           "OoÓóÖöŌōÕõØø Pp Qq Rr Ŗŗ SsŚś ß Šš Tt UuÜüŪūŲų Vv Ww Xx Yy ZzŹźŻż Žž"),
    "S8": (1257, 2, [],
           "µ AaĄąÄäĀāÅå Ææ Bb CcĆć Čč Dd EeÉéĘęĖėĒē Ff GgĢģ Hh IiĮįĪīYy Jj KkĶķ LlĻļŁł Mm NnŃńŅņ "
           "OoÓóÖöŌōÕõØø Pp Qq RrŖŗ SsŚś ß Šš Tt UuŲųÜüŪū Vv Ww Xx ZzŹźŻż Žž"),
    "S9": (1253, 2, [],
           "µ Aa ª Bb Cc Dd Ee Ff ƒ Gg Hh Ii Jj Kk Ll Mm Nn Oo Ò Pp Qq Rr Ss Tt Uu Vv Ww Xx Yy ÿ Zz "
           "ΑαΆά Ββ Γγ Δδ ΕεΈέ Ζζ ΗηΉή Θθ ΙιΊίΪϊΐ Κκ Λλ Μμ Νν Ξξ ΟοΌό Ππ Ρρ Σσ ς Ττ ΥυΎύΫϋΰ Φφ Χχ "
           "Ψψ ΩωΏώ"),
    "S10": (1251, 1, [], LATIN + " " + CYR_TAIL.format(E="Ее Ёё", SOFT="Ьь ", TAIL="")),
    "S11": (1251, 1, [], LATIN + " " + CYR_TAIL.format(E="ЕеЁё", SOFT="Ьь ", TAIL="")),
    "S12": (1251, 2, TATAR_EXTRA,
            "µ " + LATIN + " Аа Әә Бб Вв ГгЃѓ Ґґ Дд Ђђ ЕеЁё Єє Жж Җҗ Зз Ѕѕ Ии ІіЇї Йй Јј КкЌќ Лл Љљ Мм "
            "Нн Ңң Њњ Оо Өө Пп Рр Сс Тт Ћћ УуЎў Үү Фф Хх Һһ Цц Чч Џџ Шш Щщ Ъъ Ыы Ьь Ээ Юю Яя"),
    "S13": (1251, 2, KAZAKH_EXTRA,
            "µ " + LATIN + " Аа Әә Бб Вв ГгЃѓ Ғғ Ґґ Дд Ђђ ЕеЁё Єє Жж Җҗ Зз Ѕѕ Ии Йй Јј КкЌќ Ққ Лл Љљ "
            "Мм Нн Ңң Њњ Оо Өө Пп Рр Сс Тт Ћћ УуЎў Ұұ Үү Фф Хх Һһ Цц Чч Џџ Шш Щщ Ъъ Ыы ЇїІі Ьь Ээ "
            "Юю Яя"),
    "S14": (1251, 1, [], LATIN + " " + CYR_TAIL.format(E="ЕеЁё", SOFT="", TAIL=" Ьь")),
    "S15": (1252, 1, [],
            "AaÁáÀàÂâÄäÃãÅå ª Ææ Bb CcÇç DdÐð EeÉéÈèÊêËë Ff ƒ Gg Hh IiÍíÌìÎîÏï Jj Kk Ll Mm NnÑñ "
            "OoÓóÒòÔôÖöÕõØø Œœ Pp Qq Rr SsŠš ß Tt Þþ UuÚúÙùÛûÜü Vv Ww Xx YyÝýŸÿ ZzŽž"),
    "S16": (1252, 1, [],
            "AaÁáÀàÂâÃã ª Ææ Bb CcÇç DdÐð EeÉéÈèÊêËë Ff ƒ Gg Hh IiÍíÌìÎîÏï Jj Kk Ll Mm NnÑñ OoÓóÒòÔôÕõ "
            "Œœ Pp Qq Rr SsŠš ß Tt Þþ UuÚúÙùÛû VvWw Xx YyÝýŸÿÜü ZzŽž Åå Ää ÖöØø"),
    "S17": (1252, 1, [],
            "AaÁáÀàÂâÃã ª Bb CcÇç DdÐð EeÉéÈèÊêËë Ff ƒ Gg Hh IiÍíÌìÎîÏï Jj Kk Ll Mm NnÑñ OoÓóÒòÔôÕõ "
            "Œœ Pp Qq Rr SsŠš ß Tt Þþ UuÚúÙùÛû Vv Ww Xx YyÝýŸÿÜü ZzŽž ÆæÄä ØøÖö Åå"),
    "S18": (1252, 2, [],
            "µ AaÀàÂâÄäÃãÅå ª Áá Bb CcÇç Dd Ðð EeÈèÊêËë Éé Ff ƒ Gg Hh IiÌìÎîÏï Íí Jj Kk Ll Mm NnÑñ "
            "OoÒòÔôÕõØø º Œœ Óó Pp Qq Rr SsŠš ß Tt UuÙùÛûÜü Úú Vv Ww Xx YyŸÿ Ýý ZzŽž Þþ Ææ Öö"),
    "S19": (1252, 1, DIGRAPH_ES,
            "AaÁáÀàÂâÄäÃãÅå ª Ææ Bb CcÇç (U+EC00 U+EC01 U+EC02) DdÐð EeÉéÈèÊêËë Ff ƒ Gg Hh IiÍíÌìÎîÏï "
            "Jj Kk Ll (U+EC03 U+EC04 U+EC05) Mm Nn Ññ OoÓóÒòÔôÖöÕõØø Œœ Pp Qq Rr SsŠš ß Tt Þþ "
            "UuÚúÙùÛûÜü Vv Ww Xx YyÝýŸÿ ZzŽž"),
    "S20": (1254, 2, [],
            "AaáÁàÀâÂäÄãÃåÅ æÆ Bb Cc çÇ Dd EeéÉèÈêÊëË Ff Gg ğĞ Hh ıI iİíÍìÌîÎïÏ Jj Kk Ll Mm NnñÑ "
            "OoóÓòÒôÔõÕøØ œŒ öÖ Pp Qq Rr SsšŠ ß şŞ Tt UuúÚùÙûÛ üÜ Vv Ww Xx YyÿŸ Zz"),
    "S21": (1252, 2, PINYIN_EXTRA,
            "µ ª ĀāÁáǍǎÀàAaÂâÄäÃãÅå Ææ Bb CcÇç Dd Ðð ĒēÉéĚěÈèEeÊêËë Ff ƒ Gg Hh ĪīÍíǏǐÌìIiÎîÏï Jj Kk Ll "
            "Mm NnÑñ º ŌōÓóǑǒÒòOoÔôÖöÕõØø Œœ Pp Qq Rr SsŠš ß Tt Þþ ŪūÚúǓǔÙùUuÛûÜü "
            "\u1E7A\u1E7BǗǘǙǚǛǜ Vv Ww Xx YyÝýŸÿ ZzŽž"),
}

# Letters that a code page holds but a table's letter line leaves out: they
# sort as symbols there.
NON_LETTERS_BY_TABLE = {"S20": set("ƒªµ")}

# The punctuation and symbols in the order of the Western table; the symbols
# of other code pages that it lacks follow them in code order.
SYMBOL_ORDER = [int(x, 16) for x in (
    "0021 0022 0023 0024 0025 0026 0028 0029 002A 002C 002E 002F 003A 003B 003F 0040 005B 005C 005D "
    "005E 02C6 005F 0060 007B 007C 007D 007E 00A1 00A6 00A8 00AF 00B4 00B8 00BF 02DC 2018 2019 201A "
    "201C 201D 201E 2039 203A 002B 003C 003D 003E 00B1 00AB 00BB 00D7 00F7 00A2 00A3 00A4 00A5 00A7 "
    "00A9 00AC 00AE 00B0 00B5 00B6 00B7 2020 2021 2022 2026 2030 20AC").split()]
DIGIT_ORDER = [0x30, 0xBC, 0xBD, 0xBE, 0x31, 0xB9, 0x32, 0xB2, 0x33, 0xB3] + list(range(0x34, 0x3A))
LAYOUT_CONTROLS = [0x09, 0x0A, 0x0B, 0x0C, 0x0D]
DASHES = [0x27, 0x2D, 0xAD, 0x2013, 0x2014]
SPACES = [0x20, 0xA0]
TRADE_MARK, NUMERO, MASCULINE, MICRO = 0x2122, 0x2116, 0x00BA, 0x00B5

CLASS_CONTROL, CLASS_SYMBOL, CLASS_DASH, CLASS_DIGIT, CLASS_LETTER = 1, 2, 3, 4, 5


def chart(code_page):
    """The 256 characters of a code page, an unassigned byte standing for itself."""
    chars, unassigned = [], set()
    for b in range(256):
        try:
            chars.append(ord(bytes([b]).decode("cp%d" % code_page)))
        except UnicodeDecodeError:
            chars.append(b)
            unassigned.add(b)
    return chars, unassigned


def parse_groups(line):
    groups = []
    for token in re.findall(r"\([^)]*\)|\S+", line):
        if token.startswith("("):
            groups.append([int(u[2:], 16) for u in token[1:-1].split()])
        else:
            groups.append([ord(c) for c in token])
    return groups


def is_plain(c):
    d = unicodedata.decomposition(chr(c))
    return not d or d.startswith("<")


def decomposed_base(c):
    d = unicodedata.decomposition(chr(c))
    if not d or d.startswith("<"):
        return None
    return int(d.split()[0], 16)


def letter_case(c, turkish):
    """'u', 'l' or None; the private-use digraphs count as upper, title, lower."""
    if 0xEC00 <= c <= 0xEC0B:
        return ("u", "t", "l")[(c - 0xEC00) % 3]
    if c == MICRO:
        return None
    ch = chr(c)
    if ch.isupper():
        return "u"
    if ch.islower():
        return "l"
    return None


def upper_of(c, turkish):
    if 0xEC00 <= c <= 0xEC0B:
        return c - (c - 0xEC00) % 3
    if turkish and c == 0x69:
        return 0x130
    u = chr(c).upper()
    return ord(u) if len(u) == 1 else c


def lower_of(c, turkish):
    if 0xEC00 <= c <= 0xEC0B:
        return c - (c - 0xEC00) % 3 + 2
    if turkish and c == 0x49:
        return 0x131
    if turkish and c == 0x130:
        return 0x69
    l = chr(c).lower()
    return ord(l) if len(l) == 1 else c


def build(name):
    code_page, pattern, extras, line = TABLES[name]
    turkish = name == "S20"
    chars, unassigned = chart(code_page)
    chars = chars + [ord(c) if isinstance(c, str) else c for c in extras]
    index_of = {}
    for i, c in enumerate(chars):
        assert c not in index_of, (name, hex(c))
        index_of[c] = i
    groups = parse_groups(line)
    micro_letter = pattern == 2 and name != "S20"
    if groups and groups[0] == [MICRO]:
        assert micro_letter, name
        groups = groups[1:]
    letters = {c for g in groups for c in g}
    for c in letters:
        assert c in index_of, (name, hex(c))

    def entry(c):
        return index_of[c]

    # Non-letters in the blocks of the pattern.
    rest = [i for i in range(len(chars)) if chars[i] not in letters]
    late = {TRADE_MARK}
    if name in ("S10", "S11", "S12", "S13", "S14"):
        late.add(NUMERO)
    if name in ("S15", "S16", "S17", "S19", "S20"):
        late.add(MASCULINE)
    apostrophe_last = name in ("S10", "S14")
    controls, symbols, digits = [], [], []
    layout = LAYOUT_CONTROLS if pattern == 2 else []
    space_block = (SPACES + DASHES) if pattern == 1 else (DASHES + SPACES + LAYOUT_CONTROLS)
    if apostrophe_last:
        space_block = [c for c in space_block if c != 0x27]
    for i in rest:
        c = chars[i]
        if c in late or c in space_block or c in DIGIT_ORDER or (apostrophe_last and c == 0x27):
            continue
        if i < 256 and (i in unassigned or c < 0x20 or c == 0x7F):
            if c not in layout:
                controls.append(i)
            continue
        cat = unicodedata.category(chr(c))
        allowed = NON_LETTERS_BY_TABLE.get(name, set()) | {"ª", "º", "µ"}
        assert not cat.startswith("L") or cat == "Lm" or chr(c) in allowed, (name, hex(c), "letter not in a group")
        symbols.append(i)
    rank = {c: k for k, c in enumerate(SYMBOL_ORDER)}
    symbols.sort(key=lambda i: (0, rank[chars[i]]) if chars[i] in rank else (1, chars[i]))
    present = lambda seq: [entry(c) for c in seq if c in index_of and c not in letters]
    order = controls + present(space_block) + symbols + present(DIGIT_ORDER)

    after = {}  # group position -> non-letters that follow it
    def place(char, pick):
        if char in index_of and char not in letters:
            k = pick()
            after.setdefault(k, []).append(entry(char))
    def group_with(c):
        return next(k for k, g in enumerate(groups) if c in g)
    def trade_mark_slot():
        k = group_with(ord("T"))
        if k + 1 < len(groups) and 0xDE in groups[k + 1]:
            k += 1
        return k
    place(TRADE_MARK, trade_mark_slot)
    if NUMERO in late:
        place(NUMERO, lambda: group_with(ord("N")))
    if MASCULINE in late:
        place(MASCULINE, lambda: group_with(ord("O")))
    for k, g in enumerate(groups):
        order.extend(entry(c) for c in g)
        order.extend(after.get(k, []))
    if apostrophe_last:
        order.append(entry(0x27))
    assert sorted(order) == list(range(len(chars))), (name, len(order), len(chars))

    weight = [0] * len(chars)
    w = 0
    for i in order:
        if turkish and (i in unassigned or chars[i] == 0):
            weight[i] = 0
            continue
        if turkish and w == 0:
            w = 1
        weight[i] = w
        w += 1

    base = list(range(len(chars)))
    upper = list(range(len(chars)))
    lower = list(range(len(chars)))
    klass = [CLASS_SYMBOL] * len(chars)
    for i in controls:
        klass[i] = CLASS_CONTROL
    for c in (0x27, 0x2D):
        klass[entry(c)] = CLASS_DASH
    for c in DIGIT_ORDER:
        if c in index_of:
            klass[entry(c)] = CLASS_DIGIT
    if micro_letter:
        klass[entry(MICRO)] = CLASS_LETTER
    for g in groups:
        for c in g:
            klass[entry(c)] = CLASS_LETTER
    for g in groups:
        heads = {}
        for case in ("u", "l"):
            members = [c for c in g if letter_case(c, turkish) == case]
            if not members or 0xEC00 <= members[0] <= 0xEC0B:
                continue
            head = members[0]
            b = decomposed_base(head)
            if b is not None and b in members:
                head = b
            heads[case] = head
        for c in g:
            i = entry(c)
            case = letter_case(c, turkish)
            if case in heads:
                base[i] = entry(heads[case])
            if case == "l" or case == "t":
                u = upper_of(c, turkish)
                if u in letters and u != c:
                    upper[i] = entry(u)
            if case == "u" or case == "t":
                l = lower_of(c, turkish)
                if l in letters and l != c:
                    lower[i] = entry(l)
    # Every primary group shares one key, and keys ascend with the groups.
    keys = []
    for g in groups:
        ks = {weight[lower[base[entry(c)]]] for c in g}
        assert len(ks) == 1, (name, "".join(map(chr, g)), ks)
        keys.append(ks.pop())
    assert keys == sorted(keys) and len(set(keys)) == len(keys), name
    return [(weight[i], chars[i], i, base[i], upper[i], lower[i], klass[i]) for i in range(len(chars))]


EXPECTED_SIZES = {"S1": 259, "S5": 265, "S12": 268, "S13": 274, "S19": 262, "S21": 284}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "src", "SortTables.cpp")
    lines = [
        "// Generated by CommonEngine/gen/gen_sort_tables.py; do not edit.",
        "// {Weight, Char, Index, BaseIndex, UpperIndex, LowerIndex, Class}",
        '#include "SortTables.h"',
        "",
    ]
    for name in sorted(TABLES, key=lambda n: int(n[1:])):
        rows = build(name)
        assert len(rows) == EXPECTED_SIZES.get(name, 256), (name, len(rows))
        lines.append("const CSymbolInfo SortTable%s[%d] = {" % (name, len(rows)))
        for r in rows:
            lines.append("  {%d, 0x%04X, %d, %d, %d, %d, %d}," % r)
        lines.append("};")
        lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    sys.exit(main())
