#!/usr/bin/env python3
"""Checks a dump of the built library's byte-to-Unicode tables against the
references of this machine (Python's codecs, glibc's charmaps, ICU's uconv,
the JDK's charsets).

Usage: codepages_oracle.py DUMP
DUMP lines: "<code page> <bytes in hex> <code point in hex>", one per
decodable byte sequence of each standard code page. Prints one line per
difference and exits 1 when there is any.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'gen'))
import cp_refs  # noqa: E402

# Windows pages whose undefined bytes 0x80-0x9F are the C1 controls.
C1_PAGES = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 869}

# Where the registry differs from the references on purpose: byte -> code
# point, or None when the vendor's private-use character is not known here.
DIFFERENCES = {
    28597: {0xA1: 0x02BD, 0xA2: 0x02BC, 0xA4: None, 0xA5: None, 0xAA: None},
    10000: {0xBD: 0x2126},
    10079: {0xDB: 0x00A4, 0xBD: 0x2126},
    10081: {0xBD: 0x2126},
    10082: {0xDB: 0x00A4, 0xBD: 0x2126},
    10006: {0x9C: 0x00AD, 0xFF: None},
    10007: {0xA2: 0x00A2, 0xB6: 0x2202, 0xFF: 0x00A4},
    10005: {0xDE: 0x05B8},
}

# Presentation forms in private use that the registry leaves undecodable.
PRESENTATION_FORMS = {10021: range(0xF700, 0xF900)}


def main():
    dump = {}
    with open(sys.argv[1]) as f:
        for line in f:
            cp, seq, code = line.split()
            dump.setdefault(int(cp), {})[bytes.fromhex(seq)] = int(code, 16)
    pages = sorted(set(cp_refs.SINGLE_REFS) | set(cp_refs.DOUBLE_REFS))
    problems = []
    for cp in pages:
        lib = dump.get(cp, {})
        refs = [(label, m) for label, m in cp_refs.references(cp) if m]
        if not refs:
            problems.append('%d: no reference on this machine' % cp)
            continue
        double = cp in cp_refs.DOUBLE_REFS
        seqs = set(lib)
        for _, m in refs:
            seqs |= set(k for k in m if len(k) == 1 or double)
        for seq in sorted(seqs):
            if seq == b'\x00':
                continue
            got = lib.get(seq)
            allowed = set(m[seq] for _, m in refs if seq in m)
            if not double and allowed and any(seq not in m for _, m in refs):
                allowed.add(None)  # the references differ on whether it is defined
            if allowed & set(PRESENTATION_FORMS.get(cp, ())):
                allowed = {None}
            if len(seq) == 1 and seq[0] in DIFFERENCES.get(cp, {}):
                allowed = {DIFFERENCES[cp][seq[0]]}
            elif not allowed:
                allowed = {None}
                if cp in C1_PAGES and len(seq) == 1 and 0x80 <= seq[0] < 0xA0:
                    allowed = {seq[0]}
            if got not in allowed:
                problems.append('%d %s: library %s, references %s' % (
                    cp, seq.hex(), 'none' if got is None else '%04X' % got,
                    ', '.join('%s=%04X' % (label, m[seq]) for label, m in refs if seq in m) or 'none'))
    for p in problems[:200]:
        print(p)
    if len(problems) > 200:
        print('... %d more' % (len(problems) - 200))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
