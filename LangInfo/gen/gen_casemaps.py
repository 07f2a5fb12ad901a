#!/usr/bin/env python3
"""Writes LangInfo/SRC/CaseMapTables.cpp: the per-language character and
string case maps and the optional-accent maps."""
import os

import langdata


# Runs: "first-last delta", "first-last odd|even delta" or "code delta".
UPPER = """0061-007A -32; 00E0-00F6 -32; 00F8-00FE -32; 00FF +121; 0101-012F odd -1; 0131 -232;
0133-0137 odd -1; 013A-0148 even -1; 014B-0177 odd -1; 017A-017E even -1; 0183-0185 odd -1; 0188 -1;
018C -1; 0192 -1; 0199 -1; 01A1-01A5 odd -1; 01A8 -1; 01AD -1; 01B0 -1; 01B4-01B6 even -1; 01B9 -1;
01BD -1; 01C5 -1; 01C6 -2; 01C8 -1; 01C9 -2; 01CB -1; 01CC -2; 01CE-01DC even -1; 01DD -79;
01DF-01EF odd -1; 01F2 -1; 01F3 -2; 01F5 -1; 01FB-0217 odd -1; 0253 -210; 0254 -206; 0256-0257 -205;
0259 -202; 025B -203; 0260 -205; 0263 -207; 0268 -209; 0269 -211; 026F -211; 0272 -213; 0275 -214;
0283 -218; 0288 -218; 028A-028B -217; 0292 -219; 0390 +26; 03AC -38; 03AD-03AF -37; 03B0 -5;
03B1-03C1 -32; 03C2 -31; 03C3-03CB -32; 03CC -64; 03CD-03CE -63; 03D0 -62; 03D1 -57; 03D5 -47;
03D6 -54; 03E3-03EF odd -1; 03F0 -86; 03F1 -80; 0430-044F -32; 0451-045C -80; 045E-045F -80;
0461-0481 odd -1; 0491-04BF odd -1; 04C2-04C4 even -1; 04C8 -1; 04CC -1; 04D1-04EB odd -1;
04EF-04F5 odd -1; 04F9 -1; 0561-0586 -48; 1E01-1E95 odd -1; 1EA1-1EF9 odd -1; 1F00-1F07 +8;
1F10-1F15 +8; 1F20-1F27 +8; 1F30-1F37 +8; 1F40-1F45 +8; 1F51-1F57 odd +8; 1F60-1F67 +8;
1F70-1F71 +74; 1F72-1F75 +86; 1F76-1F77 +100; 1F78-1F79 +128; 1F7A-1F7B +112; 1F7C-1F7D +126;
1FB0-1FB1 +8; 1FD0-1FD1 +8; 1FE0-1FE1 +8; 1FE5 +7; 2170-217F -16; 24D0-24E9 -26; FF41-FF5A -32"""

LOWER = """0041-005A +32; 00C0-00D6 +32; 00D8-00DE +32; 0100-012E even +1; 0130 -199; 0132-0136 even +1;
0139-0147 odd +1; 014A-0176 even +1; 0178 -121; 0179-017D odd +1; 0181 +210; 0182-0184 even +1;
0186 +206; 0187 +1; 0189-018A +205; 018B +1; 018E +79; 018F +202; 0190 +203; 0191 +1; 0193 +205;
0194 +207; 0196 +211; 0197 +209; 0198 +1; 019C +211; 019D +213; 019F +214; 01A0-01A4 even +1;
01A7 +1; 01A9 +218; 01AC +1; 01AE +218; 01AF +1; 01B1-01B2 +217; 01B3-01B5 odd +1; 01B7 +219;
01B8 +1; 01BC +1; 01C4 +2; 01C5 +1; 01C7 +2; 01C8 +1; 01CA +2; 01CB-01DB odd +1; 01DE-01EE even +1;
01F1 +2; 01F2-01F4 even +1; 01FA-0216 even +1; 0386 +38; 0388-038A +37; 038C +64; 038E-038F +63;
0391-03A1 +32; 03A3-03AB +32; 03D2 -13; 03D3 -6; 03D4 -9; 03E2-03EE even +1; 0401-040C +80;
040E-040F +80; 0410-042F +32; 0460-0480 even +1; 0490-04BE even +1; 04C1-04C3 odd +1; 04C7 +1;
04CB +1; 04D0-04EA even +1; 04EE-04F4 even +1; 04F8 +1; 0531-0556 +48; 10A0-10C5 +48;
1E00-1E94 even +1; 1EA0-1EF8 even +1; 1F08-1F0F -8; 1F18-1F1D -8; 1F28-1F2F -8; 1F38-1F3F -8;
1F48-1F4D -8; 1F59-1F5F odd -8; 1F68-1F6F -8; 1FB8-1FB9 -8; 1FBA-1FBB -74; 1FC8-1FCB -86;
1FD8-1FD9 -8; 1FDA-1FDB -100; 1FE8-1FE9 -8; 1FEA-1FEB -112; 1FEC -7; 1FF8-1FF9 -128; 1FFA-1FFB -126;
2160-216F +16; 24B6-24CF +26; FF21-FF3A +32"""

SPANISH = ('SpanishTraditionalSort SpanishModernSort SpanishProperNames SpanishMexican SpanishGuatemala '
           'SpanishCostaRica SpanishPanama SpanishDominicanRepublic SpanishVenezuela SpanishColombia '
           'SpanishPeru SpanishArgentina SpanishEcuador SpanishChile SpanishUruguay SpanishParaguay '
           'SpanishBolivia SpanishElSalvador SpanishHonduras SpanishNicaragua SpanishPuertoRico').split()

# Letters without their optional accent: result letter, then its accented forms.
DROP = [('A', '00C0 00C1 00C2 0100 0102 0104'), ('C', '0106 0108 010A 010C'), ('D', '010E 0110'),
        ('E', '00C8 00C9 00CA 0112 0114 0116 0118 011A'), ('G', '011C 011E 0120 0122'), ('H', '0124 0126'),
        ('I', '00CC 00CD 00CE 0128 012A 012C 012E'), ('J', '0134'), ('K', '0136'),
        ('L', '0139 013B 013D 0141'), ('N', '0143 0145 0147'), ('O', '00D2 00D3 00D4 014C 014E 0150'),
        ('R', '0154 0156 0158'), ('S', '015A 015C 015E 0160'), ('T', '0162 0164 0166'),
        ('U', '00D9 00DA 00DB 0168 016A 016C 016E 0170 0172'), ('W', '0174 1E80 1E82'), ('Y', '0176 1EF2'),
        ('Z', '0179 017B 017D')]
GREEK_TONOS = [(0x0386, 0x0391), (0x0388, 0x0395), (0x0389, 0x0397), (0x038A, 0x0399), (0x038C, 0x039F),
               (0x038E, 0x03A5), (0x038F, 0x03A9)]

# Letters that may stand for a letter: the letter first, then the others.
LETTERS = """A 00C0 00C2 00C1 0100 0102 0104; C 0108 0106 010A 010C; D 010E 0110;
E 00C8 00C9 00CA 0112 0114 0116 0118 011A; G 011C 011E 0120 0122; H 0124 0126;
I 00CE 00CC 00CD 0128 012A 012C 012E; J 0134; K 0136; L 0139 013B 013D 0141; N 0143 0145 0147;
O 00D4 00D2 00D3 014C 014E 0150; R 0154 0156 0158; S 0160 015A 015C 015E; T 0162 0164 0166;
U 00D9 00DB 00DA 0168 016A 016C 016E 0170 0172; W 0174 1E80 1E82; Y 0176 1EF2; Z 0179 017B 017D;
013F 013F; 0391 0386; 0395 0388; 0397 0389; 0399 038A; 039F 038C; 03A5 038E; 03A9 038F"""
LETTERS_CYRILLIC = "0413 0490; 0415 0401; 0433 0491; 0435 0451"
LETTERS_IDENTITY = ('EnglishPhilippines Ruanda Rundi Shona Turkmen Zapotec Hausa LatvianGothic FrenchLuxembourg '
                    'GermanNewSpelling ArabicKuwait').split()


def runs(text):
    out = {}
    for item in text.replace('\n', ' ').split(';'):
        parts = item.split()
        span, delta = parts[0], int(parts[-1])
        a, _, b = span.partition('-')
        a = int(a, 16)
        b = int(b or '%X' % a, 16)
        step_from = a
        if len(parts) == 3:
            parity = 1 if parts[1] == 'odd' else 0
            codes = [c for c in range(a, b + 1) if c % 2 == parity]
        else:
            codes = range(step_from, b + 1)
        for c in codes:
            out[c] = c + delta
    return out


def code(tok):
    return ord(tok) if len(tok) == 1 else int(tok, 16)


class Writer:
    def __init__(self):
        self.lines = []
        self.strings = {}
        self.extra = 0  # units of the longer texts after the one-character ones

    def w(self, s=''):
        self.lines.append(s)

    def wide(self, codes):
        """Offset in kCaseTexts of a constant NUL-terminated wide string."""
        if len(codes) == 0:
            return 'kEmpty'
        if len(codes) == 1:
            return 'S(0x%04X)' % codes[0]
        key = tuple(codes)
        if key not in self.strings:
            self.strings[key] = self.extra
            self.extra += len(codes) + 1
        return '0x%05X' % (0x20000 + self.strings[key])

    def char_table(self, name, mapping):
        pages = sorted({c >> 8 for c, v in mapping.items() if v != c})
        for p in pages:
            self.w('constexpr int k%s_%02X[256] = {' % (name, p))
            vals = ['0x%04X' % mapping.get(c, c) for c in range(p * 256, p * 256 + 256)]
            for i in range(0, 256, 8):
                self.w('  ' + ', '.join(vals[i:i + 8]) + ',')
            self.w('};')
        self.page_array(name, 'int', pages)

    def string_table(self, name, mapping):
        """mapping: code -> list of codes."""
        pages = sorted({c >> 8 for c, v in mapping.items() if v != [c]})
        body = []
        for p in pages:
            body.append('constexpr unsigned k%s_%02X[256] = {' % (name, p))
            vals = [self.wide(mapping.get(c, [c])) for c in range(p * 256, p * 256 + 256)]
            for i in range(0, 256, 6):
                body.append('  ' + ', '.join(vals[i:i + 6]) + ',')
            body.append('};')
        self.deferred.extend(body)
        saved = self.lines
        self.lines = self.deferred
        self.page_array(name, 'unsigned', pages)
        self.lines = saved

    def page_array(self, name, typ, pages):
        self.w('constexpr %s const* const kPages%s[256] = {' % (typ, name))
        ent = ['k%s_%02X' % (name, p) if p in pages else '0' for p in range(256)]
        for i in range(0, 256, 8):
            self.w('  ' + ', '.join(ent[i:i + 8]) + ',')
        self.w('};')
        self.w('constexpr CPagedTable<%s> k%s(kPages%s);' % (typ, name, name))


def main():
    upper = runs(UPPER)
    lower = runs(LOWER)
    lower_final = dict(lower)
    lower_final[0x03A3] = 0x03C2
    upper_tr = dict(upper)
    upper_tr[0x0069] = 0x0130
    lower_tr = dict(lower)
    lower_tr[0x0049] = 0x0131
    lower_final_tr = dict(lower_final)
    lower_final_tr[0x0049] = 0x0131

    def strings(m, up):
        out = {c: [v] for c, v in m.items()}
        out[0] = []
        if up:
            out[0xDF] = [0x53, 0x53]
        return out

    drop = {0: []}
    for base, forms in DROP:
        for f in forms.split():
            drop[int(f, 16)] = [ord(base)]
    for f, b in GREEK_TONOS:
        drop[f] = [b]
    drop_old_french = dict(drop)
    drop_old_french[0xCB] = [ord('E')]
    drop_old_french[0xCF] = [ord('I')]
    drop_russian = {0x0401: [0x0415], 0x0451: [0x0435]}
    drop_ukrainian = {0x0490: [0x0413], 0x0491: [0x0433]}

    def letter_map(text):
        out = {}
        for item in text.replace('\n', ' ').split(';'):
            toks = item.split()
            out[code(toks[0])] = [code(t) for t in toks]
        return out
    letters_no_cyr = letter_map(LETTERS)
    letters_no_cyr[0] = []
    letters = dict(letters_no_cyr)
    letters.update(letter_map(LETTERS_CYRILLIC))

    wr = Writer()
    wr.deferred = []
    wr.w('// Generated by LangInfo/gen/gen_casemaps.py; do not edit.')
    wr.w('#include "CaseMapTables.h"')
    wr.w('')
    wr.w('namespace LangInfo {')
    wr.w('namespace {')
    wr.w('')
    wr.w('// The string tables hold offsets into kCaseTexts (no pointers: nothing to')
    wr.w('// relocate at load). Every BMP character followed by NUL comes first.')
    wr.w('#define S(c) (2u * (c))')
    wr.w('constexpr unsigned kEmpty = 1;  // the NUL after U+0000')
    wr.w('')
    tables = [('Upper', upper, True), ('Lower', lower, False), ('LowerFinal', lower_final, False),
              ('UpperTurkish', upper_tr, True), ('LowerTurkish', lower_tr, False),
              ('LowerFinalTurkish', lower_final_tr, False)]
    for name, m, _ in tables:
        wr.char_table('Char' + name, m)
    wr.w('constexpr int const* const kPagesCharIdentity[256] = {};')
    wr.w('constexpr CPagedTable<int> kCharIdentity(kPagesCharIdentity);')
    for name, m, up in tables:
        wr.string_table('String' + name, strings(m, up))
    for name, m in (('Drop', drop), ('DropOldFrench', drop_old_french), ('DropRussian', drop_russian),
                    ('DropUkrainian', drop_ukrainian), ('Letters', letters), ('LettersNoCyrillic', letters_no_cyr)):
        wr.string_table(name, m)
    wr.deferred.append('constexpr unsigned const* const kPagesStringIdentity[256] = {};')
    wr.deferred.append('constexpr CPagedTable<unsigned> kStringIdentity(kPagesStringIdentity);')
    extra = []
    for key, at in sorted(wr.strings.items(), key=lambda kv: kv[1]):
        extra += ['0x%04X' % c for c in key] + ['0']
    wr.w('// The longer texts, each followed by NUL, at 0x20000 on.')
    wr.w('constexpr wchar_t kLongerTexts[%d] = {' % len(extra))
    for i in range(0, len(extra), 10):
        wr.w('  ' + ', '.join(extra[i:i + 10]) + ',')
    wr.w('};')
    wr.w('struct CCaseTexts {')
    wr.w('  wchar_t Text[0x20000 + %d];' % len(extra))
    wr.w('  constexpr CCaseTexts() : Text() {')
    wr.w('    for (unsigned c = 0; c < 0x10000; ++c) Text[2 * c] = static_cast<wchar_t>(c);')
    wr.w('    for (unsigned i = 0; i < %d; ++i) Text[0x20000 + i] = kLongerTexts[i];' % len(extra))
    wr.w('  }')
    wr.w('};')
    wr.w('constexpr CCaseTexts kCaseTexts;')
    wr.lines.extend(wr.deferred)
    wr.w('')

    langs = langdata.table_order(langdata.load())
    names = {l.name for l in langs}
    for n in SPANISH + LETTERS_IDENTITY + ['FrenchStandard', 'Greek', 'OldFrench', 'Russian', 'RussianOldSpelling',
                                            'Ukrainian', 'Turkish', 'AzeriLatin', 'User']:
        assert n in names, n

    def case_row(l):
        if l.name == 'User':
            t = ['Identity'] * 8
        elif l.name in ('Turkish', 'AzeriLatin'):
            t = ['UpperTurkish', 'LowerTurkish', 'UpperTurkish', 'LowerTurkish',
                 'UpperTurkish', 'LowerFinalTurkish', 'UpperTurkish', 'LowerFinalTurkish']
        else:
            t = ['Upper', 'Lower', 'Upper', 'Lower', 'Upper', 'LowerFinal', 'Upper', 'LowerFinal']
        return t

    def drop_table(l):
        if l.name in SPANISH or l.name in ('FrenchStandard', 'Greek'):
            return 'Drop'
        return {'OldFrench': 'DropOldFrench', 'Russian': 'DropRussian', 'RussianOldSpelling': 'DropRussian',
                'Ukrainian': 'DropUkrainian'}.get(l.name, 'StringIdentity')

    def letters_table(l):
        if l.name in LETTERS_IDENTITY:
            return 'StringIdentity'
        if l.name in ('SpanishChile', 'SpanishCostaRica'):
            return 'LettersNoCyrillic'
        return 'Letters'

    # The rows name their tables by a small number: rows without pointers are
    # constant data with nothing to relocate at load.
    char_kinds, string_kinds, accent_tables = [], [], []

    def kind_of(kinds, tables):
        if tables not in kinds:
            kinds.append(tables)
        return kinds.index(tables)

    char_rows = [(l, kind_of(char_kinds, tuple('&kChar' + t for t in case_row(l)))) for l in langs]
    string_rows = [(l, kind_of(string_kinds, tuple('&kString' + t for t in case_row(l)))) for l in langs]
    drop_rows = [(l, kind_of(accent_tables, '&k' + drop_table(l))) for l in langs]
    letter_rows = [(l, kind_of(accent_tables, '&k' + letters_table(l))) for l in langs]
    wr.w('')
    wr.w('}  // namespace')
    wr.w('')
    wr.w('constexpr const CPagedTable<int>* kCharCaseTables[%d][8] = {' % len(char_kinds))
    for k in char_kinds:
        wr.w('  {%s},' % ', '.join(k))
    wr.w('};')
    wr.w('constexpr const CPagedTable<unsigned>* kStringCaseTables[%d][8] = {' % len(string_kinds))
    for k in string_kinds:
        wr.w('  {%s},' % ', '.join(k))
    wr.w('};')
    wr.w('constexpr const CPagedTable<unsigned>* kAccentTables[%d] = {%s};' % (
        len(accent_tables), ', '.join(accent_tables)))
    wr.w('')
    wr.w('namespace {')
    wr.w('')
    wr.w('constexpr CCharCaseRow kCharCaseRows[302] = {')
    for l, k in char_rows:
        wr.w('  {%d, %d},  // %s' % (l.id, k, l.name))
    wr.w('};')
    for name, typ, rows in (('kStringCaseRows', 'CStringCaseRow', string_rows), ('kDropRows', 'CAccentRow', drop_rows),
                            ('kLetterRows', 'CAccentRow', letter_rows)):
        wr.w('constexpr %s %s[302] = {' % (typ, name))
        for l, k in rows:
            wr.w('  {%d, %d},' % (l.id, k))
        wr.w('};')
    wr.w('')
    for kind, typ in (('CharCase', 'CCharCaseRow'), ('StringCase', 'CStringCaseRow'), ('Drop', 'CAccentRow'),
                      ('Letter', 'CAccentRow')):
        wr.w('constexpr CStaticMapBucket<%s> k%sBuckets[193] = {' % (typ, kind))
        for first, count in langdata.buckets(langs):
            wr.w('  {k%sRows + %d, %d},' % (kind, first, count))
        wr.w('};')
    wr.w('')
    wr.w('}  // namespace')
    wr.w('')
    wr.w('constexpr CStaticMap<LANGID, CCharCaseRow> kCharCaseMap(kCharCaseBuckets, 193);')
    wr.w('constexpr CStaticMap<LANGID, CStringCaseRow> kStringCaseMap(kStringCaseBuckets, 193);')
    wr.w('constexpr CStaticMap<LANGID, CAccentRow> kDropAccentMap(kDropBuckets, 193);')
    wr.w('constexpr CStaticMap<LANGID, CAccentRow> kLettersWithAccentsMap(kLetterBuckets, 193);')
    wr.w('const wchar_t* const kCaseMapTexts = kCaseTexts.Text;')
    wr.w('const wchar_t* CharacterString(unsigned c) { return kCaseTexts.Text + S(c); }')
    wr.w('')
    wr.w('}  // namespace LangInfo')
    with open(os.path.join(langdata.out_dir(), 'CaseMapTables.cpp'), 'w') as f:
        f.write('\n'.join(wr.lines) + '\n')


if __name__ == '__main__':
    main()
