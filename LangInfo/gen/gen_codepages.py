#!/usr/bin/env python3
"""Generates the code-page tables of LangInfo/SRC from the references on the
development machine (see cp_refs.py) and the registry's own differences.

Run at development time:  python3 LangInfo/gen/gen_codepages.py [output folder]
The output (LangInfo/SRC by default) is committed; the build never runs this
script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp_refs  # noqa: E402

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'SRC')

ANSI, OEM, MAC, ISO, OTHER = 1, 2, 4, 8, 16

# code page, English name, display-name message, type bits, charset, bytes
REGISTRY = [
    (437, 'US_MSDOS', 'MSG_US_MSDOS', OEM, 255, 1),
    (720, 'Arabic_TransparentASMO', 'MSG_CODEPAGE_ARABIC_TRANSPARENT_ASMO', OEM, 255, 1),
    (737, 'Greek_737', 'MSG_GREEK_737', OEM, 255, 1),
    (775, 'Baltic_MSDOS', 'MSG_BALTIC_MSDOS', OEM, 255, 1),
    (850, 'LatinI_MSDOS', 'MSG_LATIN_I_MSDOS', OEM, 255, 1),
    (852, 'Slavic_MSDOS', 'MSG_SLAVIC_MSDOS', OEM, 255, 1),
    (855, 'Cyrillic_MSDOS', 'MSG_CODEPAGE_CYRILLIC_MSDOS', OEM, 1, 1),
    (857, 'Turkish_IBM', 'MSG_TURKISH_MSDOS', OEM, 255, 1),
    (862, 'Hebrew_MSDOS', 'MSG_CODEPAGE_HEBREW_MSDOS', OEM, 255, 1),
    (866, 'Russian_MSDOS', 'MSG_RUSSIAN_MSDOS', OEM, 255, 1),
    (869, 'Greek_869', 'MSG_GREEK_869', OEM, 255, 1),
    (874, 'Thai', 'MSG_CODEPAGE_THAI', ANSI | OEM, 222, 1),
    (932, 'Japan_SJIS', 'MSG_CODEPAGE_JAPAN_SJIS', ANSI | OEM, 128, 2),
    (936, 'Chinese_Simpl_GB', 'MSG_CODEPAGE_CHINESE_SIMPL_GB', ANSI | OEM, 134, 2),
    (949, 'Korean', 'MSG_CODEPAGE_KOREAN', ANSI | OEM, 129, 2),
    (950, 'Chinese_Trad_Big', 'MSG_CODEPAGE_CHINESE_TRAD_BIG', ANSI | OEM, 136, 2),
    (1250, 'EasternEuropean', 'MSG_EASTERN_EUROPEAN', ANSI, 238, 1),
    (1251, 'Cyrillic', 'MSG_CYRILLIC', ANSI, 204, 1),
    (1252, 'Latin', 'MSG_LATIN', ANSI, 0, 1),
    (1253, 'Greek', 'MSG_GREEK', ANSI, 161, 1),
    (1254, 'Turkish', 'MSG_TURKISH', ANSI, 162, 1),
    (1255, 'Hebrew', 'MSG_CODEPAGE_HEBREW', ANSI, 177, 1),
    (1256, 'Arabic', 'MSG_CODEPAGE_ARABIC', ANSI, 178, 1),
    (1257, 'Baltic', 'MSG_BALTIC', ANSI, 186, 1),
    (1258, 'Vietnamese', 'MSG_CODEPAGE_VIETNAMESE', ANSI | OEM, 163, 1),
    (1361, 'Korean_Johab', 'MSG_CODEPAGE_KOREAN_JOHAB', ANSI, 130, 2),
    (5000, 'Tatar', 'MSG_TATAR', ANSI, 1, 1),
    (5001, 'Tatar_MSDOS', 'MSG_TATAR_MSDOS', OEM, 1, 1),
    (5002, 'Armenian', 'MSG_CODEPAGE_ARMENIAN', ANSI | ISO, 1, 1),
    (5003, 'Armenian_MSDOS', 'MSG_CODEPAGE_ARMENIAN_MSDOS', OEM, 1, 1),
    (5004, 'Armenian_Macintosh', 'MSG_CODEPAGE_ARMENIAN_MACINTOSH', MAC, 1, 1),
    (5005, 'Hindi', 'MSG_CODEPAGE_HINDI', OTHER, 1, 1),
    (5006, 'Bashkir', 'MSG_CODEPAGE_BASHKIR', ANSI | OEM, 1, 1),
    (5007, 'Mathematical', 'MSG_CODEPAGE_MATHEMATICAL', ANSI, 161, 1),
    (5008, 'Digits', 'MSG_CODEPAGE_DIGITS', OTHER, 1, 1),
    (10000, 'Roman_Macintosh', 'MSG_CODEPAGE_ROMAN_MACINTOSH', MAC, 1, 1),
    (10001, 'Japan_Mac', 'MSG_CODEPAGE_JAPAN_MAC', MAC, 1, 2),
    (10002, 'Chinese_Trad_Mac', 'MSG_CODEPAGE_CHINESE_TRAD_MAC', MAC, 1, 2),
    (10003, 'Korean_Mac', 'MSG_CODEPAGE_KOREAN_MAC', MAC, 1, 2),
    (10004, 'Arabic_Macintosh', 'MSG_CODEPAGE_ARABIC_MACINTOSH', MAC, 1, 1),
    (10005, 'Hebrew_Macintosh', 'MSG_CODEPAGE_HEBREW_MACINTOSH', MAC, 1, 1),
    (10006, 'Greek_Macintosh', 'MSG_CODEPAGE_GREEK_MACINTOSH', MAC, 1, 1),
    (10007, 'Cyrillic_Macintosh', 'MSG_CODEPAGE_CYRILLIC_MACINTOSH', MAC, 1, 1),
    (10008, 'Chinese_Simpl_Mac', 'MSG_CODEPAGE_CHINESE_SIMPL_MAC', MAC, 1, 2),
    (10017, 'Ukrainian_Macintosh', 'MSG_CODEPAGE_UKRAINIAN_MACINTOSH', MAC, 1, 1),
    (10021, 'Thai_Macintosh', 'MSG_CODEPAGE_THAI_MACINTOSH', MAC, 1, 1),
    (10029, 'Latin2_Macintosh', 'MSG_CODEPAGE_LATIN2_MACINTOSH', MAC, 1, 1),
    (10079, 'Icelandic_Macintosh', 'MSG_CODEPAGE_ICELANDIC_MACINTOSH', MAC, 1, 1),
    (10081, 'Turkish_Macintosh', 'MSG_CODEPAGE_TURKISH_MACINTOSH', MAC, 1, 1),
    (10082, 'Croatian_Macintosh', 'MSG_CODEPAGE_CROATIAN_MACINTOSH', MAC, 1, 1),
    (20866, 'KOI8', 'MSG_KOI8', ISO, 1, 1),
    (28591, 'Latin_ISO', 'MSG_LATIN_ISO', ISO, 1, 1),
    (28592, 'EasternEuropean_ISO', 'MSG_EASTERN_EUROPEAN_ISO', ISO, 1, 1),
    (28593, 'Turkish_ISO', 'MSG_TURKISH_ISO', ISO, 1, 1),
    (28594, 'Baltic_ISO', 'MSG_BALTIC_ISO', ISO, 1, 1),
    (28595, 'Cyrillic_ISO', 'MSG_CYRILLIC_ISO', ISO, 1, 1),
    (28596, 'Arabic_ISO', 'MSG_CODEPAGE_ARABIC_ISO', ISO, 1, 1),
    (28597, 'Greek_ISO', 'MSG_GREEK_ISO', ISO, 1, 1),
    (28598, 'Hebrew_ISO', 'MSG_CODEPAGE_HEBREW_ISO', ISO, 1, 1),
    (28599, 'Latin5_ISO', 'MSG_CODEPAGE_LATIN5_ISO', ISO, 1, 1),
]
BUCKETS = 53

# Windows pages whose undefined bytes 0x80-0x9F decode to the C1 control.
C1_FILL = [1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 869]

# Differences of the standard pages from their references (byte -> code).
STANDARD_CHANGES = {
    28597: {0xA1: 0x02BD, 0xA2: 0x02BC},
    10079: {0xDB: 0x00A4, 0xBD: 0x2126},
    10082: {0xDB: 0x00A4, 0xBD: 0x2126},
    10000: {0xBD: 0x2126},
    10081: {0xBD: 0x2126},
    10007: {0xFF: 0x00A4, 0xA2: 0x00A2, 0xB6: 0x2202},
    10006: {0x9C: 0x00AD},
    10005: {0xDE: 0x05B8},  # the second position of the vowel sign of 0xCB
}

# Bytes whose vendor character is private use; that data is not on this
# machine, so these bytes stay undecodable.
PRIVATE_USE_UNKNOWN = {
    28597: [0xA4, 0xA5, 0xAA],
    10006: [0xFF],
}

# Thai tone marks and vowel signs in their second positions: the reference
# gives presentation forms in private use whose base characters are not
# known here, so these bytes stay undecodable.
PRESENTATION_FORMS = {10021: range(0xF700, 0xF900)}

# Double-byte pages without any table on this machine: only their ASCII half
# is known.
ASCII_ONLY_DOUBLE = [10001, 10002, 10003, 10008]


def reference_page(cp):
    """256 codes of a standard single-byte page from its first reference,
    0 = undecodable."""
    codes = [0] * 256
    _, m = cp_refs.references(cp)[0]
    for b, u in m.items():
        if len(b) == 1:
            codes[b[0]] = u
    return codes


def standard_single(cp):
    codes = reference_page(cp)
    if cp in C1_FILL:
        for b in range(0x80, 0xA0):
            if codes[b] == 0:
                codes[b] = b
    for b, u in STANDARD_CHANGES.get(cp, {}).items():
        codes[b] = u
    for b in PRIVATE_USE_UNKNOWN.get(cp, []):
        codes[b] = 0
    for b in range(256):
        if codes[b] in PRESENTATION_FORMS.get(cp, ()):
            codes[b] = 0
    codes[0] = 0
    return codes


def own_pages(base):
    """The system's own single-byte pages: cp -> (codes, encoding picks)."""
    pages = {}

    def derived(base_cp, changes):
        codes = list(base[base_cp])
        for b, u in changes.items():
            codes[b] = u
        return codes

    pages[5000] = (derived(1251, {0x80: 0x04D8, 0x8A: 0x04E8, 0x8C: 0x04AE, 0x8D: 0x0496, 0x8E: 0x04A2,
                                  0x8F: 0x04BA, 0x90: 0x04D9, 0x9A: 0x04E9, 0x9C: 0x04AF, 0x9D: 0x0497,
                                  0x9E: 0x04A3, 0x9F: 0x04BB}), {})
    pages[5001] = (derived(866, {0xF2: 0x04D8, 0xF3: 0x04E8, 0xF4: 0x04AE, 0xF5: 0x0496, 0xF6: 0x04A2,
                                 0xF7: 0x04BA, 0xF8: 0x04D9, 0xF9: 0x04E9, 0xFA: 0x04AF, 0xFB: 0x0497,
                                 0xFC: 0x04A3, 0xFD: 0x04BB}), {})
    pages[5006] = (derived(1251, {0x80: 0x04D8, 0x81: 0x04E8, 0x83: 0x04A0, 0x8A: 0x0492, 0x8C: 0x04AA,
                                  0x8D: 0x0498, 0x8E: 0x04BA, 0x8F: 0x04AE, 0x90: 0x04A2, 0x9A: 0x04D9,
                                  0x9C: 0x04E9, 0x9D: 0x04A1, 0x9E: 0x0493, 0x9F: 0x04AB, 0xA1: 0x0499,
                                  0xA2: 0x04BB, 0xA3: 0x04AF, 0xA5: 0x04A3}), {})

    # Armenian
    arm = list(range(256))
    for b in list(range(0x80, 0x85)) + list(range(0x86, 0x96)) + list(range(0x97, 0x9E)):
        arm[b] = 0x20
    for b, u in {0x85: 0x2026, 0x96: 0x2013, 0x9E: 0x0259, 0x9F: 0x018F, 0xA1: 0x2741, 0xA2: 0x0587,
                 0xA3: 0x0589, 0xA4: 0x0029, 0xA5: 0x0028, 0xA6: 0x00BB, 0xA7: 0x00AB, 0xA8: 0x00AD,
                 0xA9: 0x002E, 0xAA: 0x055D, 0xAB: 0x002C, 0xAC: 0x2013, 0xAD: 0x058A, 0xAE: 0x2026,
                 0xAF: 0x055C, 0xB0: 0x055B, 0xB1: 0x055E, 0xFE: 0x055A, 0xFF: 0x055A}.items():
        arm[b] = u
    for i in range(0x26):
        arm[0xB2 + 2 * i] = 0x0531 + i
        arm[0xB3 + 2 * i] = 0x0561 + i
    pages[5002] = (arm, {0x20: 0x20, 0x28: 0xA5, 0x29: 0xA4, 0x2C: 0xAB, 0x2E: 0xA9, 0x2026: 0xAE,
                         0x2013: 0xAC, 0x055A: 0xFE})

    def armenian_common(codes):
        for b, u in {0x15: 0x00A7, 0x27: 0x055B, 0x2D: 0x2014, 0x3A: 0x0589, 0x5F: 0x2013,
                     0x60: 0x055D, 0x7E: 0x055C}.items():
            codes[b] = u
        for i in range(0x17):
            codes[0x80 + 2 * i] = 0x0531 + i
            codes[0x81 + 2 * i] = 0x0561 + i

    def armenian_high(codes):
        for b, u in {0xDC: 0x2741, 0xDD: 0x058A, 0xDE: 0x2026, 0xDF: 0x055E, 0xFE: 0x055A, 0xFF: 0x055A}.items():
            codes[b] = u
        for i in range(0x0F):
            codes[0xE0 + 2 * i] = 0x0548 + i
            codes[0xE1 + 2 * i] = 0x0578 + i

    a3 = list(base[850])
    armenian_common(a3)
    armenian_high(a3)
    pages[5003] = (a3, {0x055A: 0xFE})
    a4 = list(base[10000])
    armenian_common(a4)
    a4[0xAE] = 0x00AB
    a4[0xAF] = 0x00BB
    armenian_high(a4)
    pages[5004] = (a4, {0x2014: 0x2D, 0x2013: 0x5F, 0x00AB: 0xAE, 0x00BB: 0xAF, 0x2026: 0xDE, 0x055A: 0xFE})

    hindi = list(range(256))

    def run(first, last, code):
        for b in range(first, last + 1):
            hindi[b] = code + b - first
    run(0x80, 0xB4, 0x0905)
    run(0xB5, 0xB8, 0x093D)
    run(0xB9, 0xBC, 0x0949)
    run(0xBD, 0xBD, 0x0950)
    run(0xBE, 0xC7, 0x0958)
    run(0xC8, 0xD4, 0x0964)
    run(0xD5, 0xD7, 0x0901)
    run(0xD8, 0xD8, 0x093C)
    run(0xD9, 0xE0, 0x0941)
    run(0xE1, 0xE1, 0x094D)
    run(0xE2, 0xE5, 0x0951)
    run(0xE6, 0xE7, 0x0962)
    pages[5005] = (hindi, {})

    math = {0x7F: 0x2260, 0x81: 0x2261, 0x87: 0x2264, 0x88: 0x2265, 0x8A: 0x2208, 0x8C: 0x2209,
            0x8D: 0x220B, 0x8E: 0x220C, 0x8F: 0x2229, 0x90: 0x222A, 0x98: 0x2282, 0x9A: 0x2283,
            0x9C: 0x2284, 0x9D: 0x2285, 0x9E: 0x2286, 0x9F: 0x2287, 0xAA: 0x221A, 0xAF: 0x2205,
            0xD2: 0x222B, 0xFF: 0x221E}
    for i in range(5):
        math[0xDA + i] = 0x0660 + i
        math[0xFA + i] = 0x0665 + i
    pages[5007] = (derived(1253, math), {})
    digits = {}
    for i in range(10):
        digits[0x80 + i] = 0x0660 + i
        digits[0x8A + i] = 0x06F0 + i
    pages[5008] = (derived(1252, digits), {})
    for codes, _ in pages.values():
        codes[0] = 0
    return pages


def inverse_single(codes, picks):
    """code -> byte: the highest byte on duplicates, then the page's picks."""
    enc = {}
    for b in range(1, 256):
        if codes[b]:
            enc[codes[b]] = b
    enc.update(picks)
    enc.pop(0, None)
    return enc


def double_page(cp):
    """(single codes[256] with 0xFFFF for lead bytes, {lead: {trail: code}})."""
    merged = {}
    for _, m in reversed(cp_refs.references(cp)):
        merged.update(m)
    single = [0] * 256
    trails = {}
    for seq, u in merged.items():
        if len(seq) == 1:
            single[seq[0]] = u
        else:
            trails.setdefault(seq[0], {})[seq[1]] = u
    for lead in trails:
        single[lead] = 0xFFFF
    single[0] = 0
    return single, trails


def inverse_double(single, trails):
    """code -> 16-bit value: one byte b is b, two bytes are lead << 8 | trail;
    the highest sequence wins on duplicates."""
    enc = {}
    for b in range(1, 256):
        if single[b] and single[b] != 0xFFFF:
            enc[single[b]] = b
    for lead in sorted(trails):
        for trail, u in sorted(trails[lead].items()):
            enc[u] = (lead << 8) | trail
    enc.pop(0, None)
    return {u: v for u, v in enc.items() if u < 0x10000}


def fmt_array(ctype, name, values, per_line=16, width=4, extern=False):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append('    ' + ', '.join('0x%0*X' % (width, v) for v in values[i:i + per_line]) + ',')
    body = '%s[%d] = {\n%s\n};\n' % (name, len(values), '\n'.join(lines))
    if extern:
        return 'extern const %s %s[%d];\nconst %s %s' % (ctype, name, len(values), ctype, body)
    return 'static const %s %s' % (ctype, body)


def emit_encoder(out, ident, ctype, width, enc):
    pages = {}
    for u, v in enc.items():
        pages.setdefault(u >> 8, [0] * 256)[u & 0xFF] = v
    for p in sorted(pages):
        out.append(fmt_array(ctype, 'enc%s_%02X' % (ident, p), pages[p], 16, width))
    refs = ['enc%s_%02X' % (ident, p) if p in pages else '0' for p in range(256)]
    lines = ['    ' + ', '.join(refs[i:i + 8]) + ',' for i in range(0, 256, 8)]
    out.append('extern const %s* const g_Encode%s[256];\nconst %s* const g_Encode%s[256] = {\n%s\n};\n'
               % (ctype, ident, ctype, ident, '\n'.join(lines)))


HEADER = ('// Generated by LangInfo/gen/gen_codepages.py from the code-page references of\n'
          '// the development machine. Do not edit; run the script again.\n')


def write(name, text):
    path = os.path.join(sys.argv[1] if len(sys.argv) > 1 else OUT_DIR, name)
    with open(path, 'w') as f:
        f.write(text)


def main():
    base = {}
    for cp, *_ in REGISTRY:
        if cp < 5000 or cp > 5008:
            if cp in cp_refs.SINGLE_REFS:
                base[cp] = standard_single(cp)
    own = own_pages(base)

    out = [HEADER, '#include "CodePageData.h"\n\nnamespace CodePageData {\n']
    for cp, _, _, _, _, nbytes in REGISTRY:
        if nbytes != 1:
            continue
        if cp in own:
            codes, picks = own[cp]
        else:
            codes, picks = base[cp], {}
        out.append('// %d\n' % cp)
        out.append(fmt_array('unsigned short', 'g_Decode%d' % cp, codes, extern=True))
        emit_encoder(out, str(cp), 'unsigned char', 2, inverse_single(codes, picks))
    # Pages of which only the ASCII half is known share one table.
    ascii_half = list(range(128)) + [0] * 128
    ascii_half[0] = 0
    out.append('// %s\n' % ', '.join(str(cp) for cp in ASCII_ONLY_DOUBLE))
    out.append(fmt_array('unsigned short', 'g_DecodeAsciiHalf', ascii_half, extern=True))
    emit_encoder(out, 'AsciiHalfDouble', 'unsigned short', 4, inverse_single(ascii_half, {}))
    out.append('\n}  // namespace CodePageData\n')
    write('CodePageTablesSingle.cpp', '\n'.join(out))

    for cp, _, _, _, _, nbytes in REGISTRY:
        if nbytes != 2 or cp in ASCII_ONLY_DOUBLE:
            continue
        single, trails = double_page(cp)
        out = [HEADER, '#include "CodePageData.h"\n\nnamespace CodePageData {\n']
        out.append(fmt_array('unsigned short', 'g_Decode%d' % cp, single, extern=True))
        leads = sorted(trails)
        for lead in leads:
            t = trails[lead]
            first, last = min(t), max(t)
            out.append(fmt_array('unsigned short', 'dec%d_%02X' % (cp, lead),
                                 [t.get(b, 0) for b in range(first, last + 1)]))
        if leads:
            node_lines = ['    {dec%d_%02X, 0, 0, 0x%02X, 0x%02X},' % (cp, lead, min(trails[lead]), max(trails[lead]))
                          for lead in leads]
            out.append('extern const CCodePageNode g_Nodes%d[%d];\nconst CCodePageNode g_Nodes%d[%d] = {\n%s\n};\n'
                       % (cp, len(leads), cp, len(leads), '\n'.join(node_lines)))
            index = [0] * 256
            for i, lead in enumerate(leads):
                index[lead] = i
            out.append(fmt_array('unsigned char', 'g_NodeIndex%d' % cp, index, 16, 2, extern=True))
        emit_encoder(out, str(cp), 'unsigned short', 4, inverse_double(single, trails))
        out.append('\n}  // namespace CodePageData\n')
        write('CodePageTables%d.cpp' % cp, '\n'.join(out))

    # The registry: rows in bucket order (code page mod 53, code page).
    rows = sorted(REGISTRY, key=lambda r: (r[0] % BUCKETS, r[0]))
    out = [HEADER, '#include "CodePageData.h"\n\nnamespace CodePageData {\n']
    out.append('extern const unsigned short g_DecodeAsciiHalf[256];\n'
               'extern const unsigned short* const g_EncodeAsciiHalfDouble[256];\n')
    for cp, _, _, _, _, nbytes in REGISTRY:
        if cp in ASCII_ONLY_DOUBLE:
            continue
        if nbytes == 1:
            out.append('extern const unsigned short g_Decode%d[256];\n'
                       'extern const unsigned char* const g_Encode%d[256];\n' % (cp, cp))
        else:
            out.append('extern const unsigned short g_Decode%d[256];\n'
                       'extern const unsigned short* const g_Encode%d[256];\n'
                       'extern const CCodePageNode g_Nodes%d[];\n'
                       'extern const unsigned char g_NodeIndex%d[256];\n' % (cp, cp, cp, cp))
    # The display-name messages, registered when the library loads.
    out.append('\n')
    for _, _, msg, _, _, _ in REGISTRY:
        out.append('ZENT_MESSAGE(%s, 0);\n' % msg)
    out.append('\nconst CCodePageRecord g_Records[%d] = {\n' % len(rows))
    for cp, name, msg, kinds, charset, nbytes in rows:
        if cp in ASCII_ONLY_DOUBLE:
            tables = '0, g_EncodeAsciiHalfDouble, {g_DecodeAsciiHalf, 0, 0, 0x00, 0xFF}'
        elif nbytes == 1:
            tables = 'g_Encode%d, 0, {g_Decode%d, 0, 0, 0x00, 0xFF}' % (cp, cp)
        else:
            tables = '0, g_Encode%d, {g_Decode%d, g_Nodes%d, g_NodeIndex%d, 0x00, 0xFF}' % (cp, cp, cp, cp)
        out.append('    {%d, "%s", &%s, %s, 0x%04X, %d, 0x3F},\n' %
                   (cp, name, msg, tables, (kinds << 8) | charset, nbytes))
    out.append('};\n\n')
    buckets = []
    start = 0
    for b in range(BUCKETS):
        n = sum(1 for r in rows if r[0] % BUCKETS == b)
        buckets.append('    {%s, %d},' % ('g_Records + %d' % start if n else '0', n))
        start += n
    out.append('const CStaticMapBucket<CCodePageRecord> g_RegistryBuckets[RegistryBuckets] = {\n%s\n};\n'
               % '\n'.join(buckets))
    out.append('const unsigned g_RecordCount = %d;\n' % len(rows))
    out.append('\n}  // namespace CodePageData\n')
    write('CodePageRegistry.cpp', ''.join(out))


if __name__ == '__main__':
    main()
