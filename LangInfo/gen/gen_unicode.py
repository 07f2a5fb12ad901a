#!/usr/bin/env python3
"""Writes LangInfo/SRC/UnicodeTables.cpp: the per-character case and kind
pages, the general-category range lists and the serialized case sets, all
derived from Python's Unicode 3.2 database and its JIS X 0208 codec."""
import os
import sys
import unicodedata

import langdata

UCD = unicodedata.ucd_3_2_0

BIDI_ORDER = ['L', 'LRE', 'LRO', 'R', 'AL', 'RLE', 'RLO', 'PDF', 'EN', 'ES', 'ET', 'AN',
              'CS', 'NSM', 'BN', 'B', 'S', 'WS', 'ON']
KIND_KANJI = 19

PRESENT_PAGES = (list(range(0x00, 0x08)) + list(range(0x09, 0x11)) + list(range(0x16, 0x19)) +
                 list(range(0x1E, 0x2B)) + list(range(0x2E, 0x31)) + [0x32] +
                 list(range(0x4E, 0xA0)) + [0xA4, 0xE0, 0xF8] + list(range(0xFB, 0x100)))

CATEGORIES = ['Lu', 'Ll', 'Lt', 'Lm', 'Lo', 'Mn', 'Mc', 'Me', 'Nd', 'Nl', 'No', 'Pc', 'Pd', 'Ps',
              'Pe', 'Pi', 'Pf', 'Po', 'Sm', 'Sc', 'Sk', 'So', 'Zs', 'Zl', 'Zp', 'Cf', 'Cs', 'Co', 'Cn']


def rng(a, b, step=1):
    return set(range(a, b + 1, step))


def category(c):
    return UCD.category(chr(c))


def jis_kanji():
    """The ideographs of JIS X 0208 rows 16 to 84."""
    out = set()
    for row in range(16, 85):
        for cell in range(1, 95):
            try:
                s = bytes([0xA0 + row, 0xA0 + cell]).decode('euc_jp')
            except UnicodeDecodeError:
                continue
            if len(s) == 1:
                out.add(ord(s))
    assert len(out) == 6355, len(out)
    return out


def case_sets():
    bmp = range(0x10000)
    lower = {c for c in bmp if category(c) == 'Ll'}
    lower -= {0x03D9, 0x03F5, 0x048B, 0x04C6, 0x04CA, 0x04CE, 0x2071, 0x213D}
    lower -= rng(0x0501, 0x050F, 2) | rng(0x2146, 0x2149)
    lower |= {0xE013, 0xE015}
    upper = {c for c in bmp if category(c) == 'Lu'}
    upper -= {0x0220, 0x03D8, 0x03F4, 0x048A, 0x04C5, 0x04C9, 0x04CD, 0x213E, 0x213F, 0x2145}
    upper -= rng(0x0500, 0x050E, 2)
    upper |= {0xE012, 0xE014}
    title = {c for c in bmp if category(c) == 'Lt'}
    assert (len(lower), len(upper), len(title)) == (806, 688, 31), (len(lower), len(upper), len(title))
    return lower, upper, title


def letter_set(lower, upper, title, kanji):
    cjk_a = rng(0x3400, 0x4DB5)
    hangul = rng(0xAC00, 0xD7A3)
    cjk = rng(0x4E00, 0x9FFF)
    letters = set()
    for c in range(0x10000):
        if category(c) in ('Lm', 'Lo', 'Mc', 'Nl') and c not in cjk_a and c not in hangul and c not in cjk:
            letters.add(c)
    letters -= {0x02D0, 0x02D1, 0x0640, 0x0EC6, 0x17D7, 0x1843, 0x3005, 0x303B, 0x309D, 0x309E,
                0xFF70, 0xFF9E, 0xFF9F} | rng(0x3031, 0x3035) | rng(0x30FC, 0x30FE)
    letters -= ({0x066E, 0x066F, 0x07B1, 0x10F7, 0x10F8, 0x17DC, 0x303C, 0x3095, 0x3096, 0x309F,
                 0x30FF, 0xFE73} | rng(0x1700, 0x1770) | rng(0x31F0, 0x31FF) | rng(0xFA30, 0xFA6A))
    letters -= {0x0F3E, 0x0F3F} | rng(0x16EE, 0x16F0)
    letters |= {0x3400, 0x4DB5, 0xAC00, 0xD7A3, 0x9FA5}
    letters |= kanji - {0x783A, 0x7B45}
    marks = set()
    for part in ('0345 064B-0655 0670 06D6-06DC 06E1-06E4 06E7 06E8 06ED 0711 0730-073F 07A6-07B0 '
                 '0901 0902 0941-0948 0962 0963 0981 09C1-09C4 09E2 09E3 0A02 0A41 0A42 0A47 0A48 '
                 '0A4B 0A4C 0A70 0A71 0A81 0A82 0AC1-0AC5 0AC7 0AC8 0B01 0B3F 0B41-0B43 0B56 0B82 '
                 '0BC0 0C3E-0C40 0C46-0C48 0C4A-0C4C 0C55 0C56 0CBF 0CC6 0CCC 0D41-0D43 0DD2-0DD4 '
                 '0DD6 0E31 0E34-0E3A 0E47-0E4E 0EB1 0EB4-0EB9 0EBB 0EBC 0ECD 0F71-0F7E 0F80 0F81 '
                 '0F90-0F97 0F99-0FBC 102D-1030 1032 1036 1058 1059 17B7-17BD 17C6 18A9').split():
        a, _, b = part.partition('-')
        marks |= rng(int(a, 16), int(b or a, 16))
    assert len(marks) == 224, len(marks)
    assert all(category(c) == 'Mn' for c in marks)
    letters |= marks | lower | upper | title
    assert len(letters) == 13519, len(letters)
    return letters


def kinds(kanji):
    marked = (kanji - {0x4E00, 0x783A, 0x7B45}) | rng(0xF8F9, 0xF8FD)
    assert len(marked) == 6357
    out = {}
    for c in range(0x10000):
        if c in marked:
            out[c] = KIND_KANJI
            continue
        bidi = UCD.bidirectional(chr(c))
        out[c] = BIDI_ORDER.index(bidi) if bidi and c != 0 else 0
    return out


def ranges(codes):
    codes = sorted(codes)
    out = []
    for c in codes:
        if out and out[-1][1] + 1 == c:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


def serialize(codes):
    """64-bit little-endian mask of the 1024-character pages present, then
    their 128-byte bitmaps in increasing page order."""
    mask = 0
    pages = {}
    for c in codes:
        p = c >> 10
        mask |= 1 << p
        bm = pages.setdefault(p, bytearray(128))
        bm[(c & 1023) >> 3] |= 1 << (c & 7)
    data = bytearray(mask.to_bytes(8, 'little'))
    for p in sorted(pages):
        data += pages[p]
    return bytes(data)


def c_bytes(data, indent='  '):
    lines = []
    for i in range(0, len(data), 16):
        lines.append(indent + ', '.join('0x%02X' % b for b in data[i:i + 16]) + ',')
    return '\n'.join(lines)


def main():
    kanji = jis_kanji()
    lower, upper, title = case_sets()
    letters = letter_set(lower, upper, title, kanji)
    kind = kinds(kanji)
    case = {}
    for c in lower:
        case[c] = 1
    for c in upper:
        case[c] = 2
    for c in title:
        case[c] = 3

    o = []
    o.append('// Generated by LangInfo/gen/gen_unicode.py from the Unicode 3.2 data; do not edit.')
    o.append('#include "UnicodeTables.h"')
    o.append('')
    o.append('namespace LangInfo {')
    o.append('namespace {')
    o.append('')
    for p in PRESENT_PAGES:
        o.append('constexpr CCharFacts kFacts%02X[256] = {' % p)
        row = []
        for c in range(p * 256, p * 256 + 256):
            row.append('{%d,%d}' % (case.get(c, 0), kind[c]))
        for i in range(0, 256, 16):
            o.append('  ' + ','.join(row[i:i + 16]) + ',')
        o.append('};')
    o.append('')
    o.append('}  // namespace')
    o.append('')
    o.append('const CCharFacts* const kCharFactPages[256] = {')
    ent = ['kFacts%02X' % p if p in PRESENT_PAGES else '0' for p in range(256)]
    for i in range(0, 256, 8):
        o.append('  ' + ', '.join(ent[i:i + 8]) + ',')
    o.append('};')
    o.append('')
    # Category range lists.
    names = []
    for cat in CATEGORIES:
        rs = ranges(c for c in range(0x10000) if category(c) == cat)
        names.append(cat)
        o.append('static const CCodeRange kCategory%s[] = {' % cat)
        for i in range(0, len(rs), 6):
            o.append('  ' + ' '.join('{0x%04X, 0x%04X},' % tuple(r) for r in rs[i:i + 6]))
        o.append('};')
    o.append('static const CCodeRange kCategoryArabicVowels[] = {{0x064B, 0x0652}};')
    o.append('')
    o.append('const CCategoryRanges kCategoryRanges[kCategoryCount] = {')
    for cat in names:
        o.append('  {"%s", kCategory%s, sizeof(kCategory%s) / sizeof(CCodeRange)},' % (cat, cat, cat))
    o.append('  {"ArabicVowels", kCategoryArabicVowels, 1},')
    o.append('};')
    o.append('')
    # The same sets serialized, so that building them at load is a copy of pages.
    members = [(cat, [c for c in range(0x10000) if category(c) == cat]) for cat in names]
    members.append(('ArabicVowels', list(range(0x064B, 0x0653))))
    for cat, codes in members:
        data = serialize(codes)
        o.append('static const unsigned char kSerializedCategory%s[%d] = {' % (cat, len(data)))
        o.append(c_bytes(data))
        o.append('};')
    o.append('')
    o.append('const CSerializedSet kSerializedCategorySets[kCategoryCount] = {')
    for cat, _ in members:
        o.append('  {kSerializedCategory%s, sizeof(kSerializedCategory%s)},' % (cat, cat))
    o.append('};')
    o.append('')
    for nm, codes in (('Lower', lower), ('Upper', upper), ('Title', title), ('Letters', letters)):
        data = serialize(codes)
        o.append('static const unsigned char kSerialized%s[%d] = {' % (nm, len(data)))
        o.append(c_bytes(data))
        o.append('};')
    o.append('')
    o.append('const CSerializedSet kSerializedCaseSets[4] = {')
    for nm in ('Lower', 'Upper', 'Title', 'Letters'):
        o.append('  {kSerialized%s, sizeof(kSerialized%s)},' % (nm, nm))
    o.append('};')
    o.append('')
    o.append('}  // namespace LangInfo')
    with open(os.path.join(langdata.out_dir(), 'UnicodeTables.cpp'), 'w') as f:
        f.write('\n'.join(o) + '\n')


if __name__ == '__main__':
    sys.exit(main())
