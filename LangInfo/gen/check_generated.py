#!/usr/bin/env python3
"""Regenerates the language-information tables into a temporary folder and
fails when they differ from the committed sources in LangInfo/SRC."""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, '..', 'SRC')
GENERATED = {
    'gen_unicode.py': ['UnicodeTables.cpp'],
    'gen_symbols.py': ['SymbolNames.cpp'],
    'gen_casemaps.py': ['CaseMapTables.cpp'],
    'gen_languages.py': ['LanguageTables.cpp', 'LanguageTables.h'],
}


def main():
    stale = []
    with tempfile.TemporaryDirectory() as out:
        for script, files in GENERATED.items():
            subprocess.run([sys.executable, os.path.join(HERE, script), out], check=True)
            for name in files:
                if not filecmp.cmp(os.path.join(out, name), os.path.join(SRC, name), shallow=False):
                    stale.append(name)
    for name in stale:
        print('out of date: LangInfo/SRC/%s (run LangInfo/gen/%s)' % (
            name, [s for s, f in GENERATED.items() if name in f][0]))
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main())
