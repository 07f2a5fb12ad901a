"""The language list shared by the generators (languages.txt)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BUCKETS = 193


def out_dir():
    """Where the generated sources go: LangInfo/SRC, or the folder given as
    the first argument (used to check that the committed ones are current)."""
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'SRC')


class Language:
    def __init__(self, ident, name, locale, codepages):
        self.id = ident
        self.name = name
        self.locale = locale
        self.codepages = codepages


def load():
    out = []
    with open(os.path.join(HERE, 'languages.txt'), encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            parts = line.rstrip('\n').split('\t')
            out.append(Language(int(parts[0]), parts[1], '' if parts[2] == '-' else parts[2],
                                [int(x) for x in parts[3:8]]))
    assert len(out) == 302
    return out


def table_order(languages):
    """Rows in bucket order: (id mod 193, id)."""
    return sorted(languages, key=lambda l: (l.id % BUCKETS, l.id))


def buckets(ordered):
    """(first row index, count) per bucket for rows already in table order."""
    out = []
    index = 0
    for b in range(BUCKETS):
        count = sum(1 for l in ordered if l.id % BUCKETS == b)
        out.append((index, count))
        index += count
    return out


def by_name(languages):
    return {l.name: l for l in languages}
