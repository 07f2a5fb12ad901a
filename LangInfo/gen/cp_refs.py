"""Byte-to-Unicode references for the standard code pages.

Read from what this machine carries: Python's codecs, glibc's charmaps
(the locales package), ICU's uconv and the JDK's charsets. Shared by the table generator and
the oracle test, which both need the raw references before the registry's
own differences are applied.
"""
import gzip
import os
import re
import subprocess

CHARMAP_DIR = '/usr/share/i18n/charmaps'


def charmap(name):
    """bytes -> code point of a glibc charmap (first definition wins)."""
    result = {}
    path = os.path.join(CHARMAP_DIR, name + '.gz')
    line_re = re.compile(r'<U([0-9A-Fa-f]+)>(?:\.\.<U([0-9A-Fa-f]+)>)?\s+((?:/x[0-9a-fA-F]{2})+)')
    with gzip.open(path, 'rt', encoding='latin-1') as f:
        inside = False
        for line in f:
            if line.startswith('CHARMAP'):
                inside = True
                continue
            if line.startswith('END CHARMAP'):
                break
            if not inside:
                continue
            m = line_re.match(line)
            if not m:
                continue
            first = int(m.group(1), 16)
            seq = bytes(int(x, 16) for x in m.group(3).split('/x')[1:])
            last = int(m.group(2), 16) if m.group(2) else first
            for k in range(last - first + 1):
                b = bytearray(seq)
                b[-1] += k
                result.setdefault(bytes(b), first + k)
    return result


def python_single(codec):
    """byte -> code point of a single-byte Python codec (undefined bytes absent)."""
    result = {}
    for b in range(256):
        try:
            s = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(s) == 1:
            result[bytes([b])] = ord(s)
    return result


def python_double(codec):
    """bytes -> code point of a double-byte Python codec."""
    result = {}
    for b in range(256):
        try:
            s = bytes([b]).decode(codec)
            if len(s) == 1:
                result[bytes([b])] = ord(s)
            continue
        except UnicodeDecodeError:
            pass
        for t in range(256):
            try:
                s = bytes([b, t]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(s) == 1:
                result[bytes([b, t])] = ord(s)
    return result


def icu_double(converter):
    """bytes -> code point through ICU's uconv, one- and two-byte sequences.

    Every candidate is sent after a line feed; a candidate counts when it
    alone yields exactly one character that is not a substitution."""
    cands = [bytes([b]) for b in range(0x80, 0x100)]
    cands += [bytes([b, t]) for b in range(0x81, 0x100) for t in range(0x30, 0x100)]
    data = b''.join(b'\n' + c for c in cands) + b'\n'
    try:
        out = subprocess.run(['uconv', '-f', converter, '-t', 'utf-32le', '--callback', 'substitute'],
                             input=data, capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    units = [int.from_bytes(out[i:i + 4], 'little') for i in range(0, len(out), 4)]
    pieces = []
    cur = []
    for u in units:
        if u == 0x0A:
            pieces.append(cur)
            cur = []
        else:
            cur.append(u)
    pieces = pieces[1:]  # before the first line feed
    result = {bytes([b]): b for b in range(0x80)}
    if len(pieces) != len(cands):
        return {}
    for c, p in zip(cands, pieces):
        if len(p) == 1 and p[0] not in (0xFFFD, 0x1A):
            result[c] = p[0]
    return result


_java_cache = {}


def java_charsets(names):
    """Single-byte Java charsets through CharsetDump.java, one JVM for all."""
    missing = [n for n in names if n not in _java_cache]
    if missing:
        for n in missing:
            _java_cache[n] = {}
        here = os.path.dirname(os.path.abspath(__file__))
        try:
            out = subprocess.run(['java', os.path.join(here, 'CharsetDump.java')] + missing,
                                 capture_output=True, check=True, text=True).stdout
        except (OSError, subprocess.CalledProcessError):
            out = ''
        for line in out.splitlines():
            name, seq, code = line.split()
            _java_cache[name][bytes.fromhex(seq)] = int(code, 16)
    return [_java_cache[n] for n in names]


# Standard single-byte pages: references in order of trust; the first is the
# table, the others confirm it.
SINGLE_REFS = {
    437: [('py', 'cp437'), ('cm', 'IBM437')],
    720: [('py', 'cp720')],
    737: [('py', 'cp737'), ('cm', 'CP737')],
    775: [('py', 'cp775'), ('cm', 'CP775')],
    850: [('py', 'cp850'), ('cm', 'IBM850')],
    852: [('py', 'cp852'), ('cm', 'IBM852')],
    855: [('py', 'cp855'), ('cm', 'IBM855')],
    857: [('py', 'cp857'), ('cm', 'IBM857')],
    862: [('py', 'cp862'), ('cm', 'IBM862')],
    866: [('py', 'cp866'), ('cm', 'IBM866')],
    869: [('py', 'cp869'), ('cm', 'IBM869')],
    874: [('py', 'cp874')],
    1250: [('py', 'cp1250'), ('cm', 'CP1250')],
    1251: [('py', 'cp1251'), ('cm', 'CP1251')],
    1252: [('py', 'cp1252'), ('cm', 'CP1252')],
    1253: [('py', 'cp1253'), ('cm', 'CP1253')],
    1254: [('py', 'cp1254'), ('cm', 'CP1254')],
    1255: [('py', 'cp1255'), ('cm', 'CP1255')],
    1256: [('py', 'cp1256'), ('cm', 'CP1256')],
    1257: [('py', 'cp1257'), ('cm', 'CP1257')],
    1258: [('py', 'cp1258'), ('cm', 'CP1258')],
    10000: [('java', 'x-MacRoman'), ('py', 'mac_roman'), ('cm', 'MACINTOSH')],
    10004: [('java', 'x-MacArabic'), ('py', 'mac_arabic')],
    10005: [('java', 'x-MacHebrew')],
    10006: [('java', 'x-MacGreek'), ('py', 'mac_greek')],
    10007: [('java', 'x-MacCyrillic'), ('cm', 'CP10007'), ('py', 'mac_cyrillic')],
    10017: [('java', 'x-MacUkraine'), ('cm', 'MAC-UK')],
    10021: [('java', 'x-MacThai')],
    10029: [('java', 'x-MacCentralEurope'), ('py', 'mac_latin2')],
    10079: [('java', 'x-MacIceland'), ('py', 'mac_iceland'), ('cm', 'MAC-IS')],
    10081: [('java', 'x-MacTurkish'), ('py', 'mac_turkish')],
    10082: [('java', 'x-MacCroatian'), ('py', 'mac_croatian')],
    20866: [('py', 'koi8_r'), ('cm', 'KOI8-R')],
    28591: [('py', 'latin_1'), ('cm', 'ISO-8859-1')],
    28592: [('py', 'iso8859_2'), ('cm', 'ISO-8859-2')],
    28593: [('py', 'iso8859_3'), ('cm', 'ISO-8859-3')],
    28594: [('py', 'iso8859_4'), ('cm', 'ISO-8859-4')],
    28595: [('py', 'iso8859_5'), ('cm', 'ISO-8859-5')],
    28596: [('py', 'iso8859_6'), ('cm', 'ISO-8859-6')],
    28597: [('py', 'iso8859_7'), ('cm', 'ISO-8859-7')],
    28598: [('py', 'iso8859_8'), ('cm', 'ISO-8859-8')],
    28599: [('py', 'iso8859_9'), ('cm', 'ISO-8859-9')],
}

# Standard double-byte pages: references in order of trust (the first that
# defines a sequence gives its character).
DOUBLE_REFS = {
    932: [('icu', 'windows-932'), ('py', 'cp932'), ('cm', 'WINDOWS-31J')],
    936: [('icu', 'windows-936'), ('py', 'cp936'), ('cm', 'GBK')],
    949: [('icu', 'windows-949'), ('py', 'cp949'), ('cm', 'CP949')],
    950: [('icu', 'windows-950'), ('py', 'cp950'), ('cm', 'BIG5')],
    1361: [('cm', 'JOHAB'), ('py', 'johab')],
}


def load(kind, name, double):
    if kind == 'py':
        return python_double(name) if double else python_single(name)
    if kind == 'cm':
        try:
            return charmap(name)
        except OSError:
            return {}
    if kind == 'icu':
        return icu_double(name)
    if kind == 'java':
        java_charsets([r[1] for refs in SINGLE_REFS.values() for r in refs if r[0] == 'java'])
        return java_charsets([name])[0]
    raise ValueError(kind)


def references(cp):
    """[(label, mapping)] for a standard code page."""
    double = cp in DOUBLE_REFS
    refs = DOUBLE_REFS[cp] if double else SINGLE_REFS[cp]
    return [('%s:%s' % r, load(r[0], r[1], double)) for r in refs]
