"""Turns a dictd dictionary (FreeDict's .index and .dict.dz) into the two
sources of the writer benchmark: the test-data writer's plain text source
and StarDict's tab file (heading TAB article, line feeds as \\n).

    python3 freedict_source.py INDEX DICT_DZ WRITER_SOURCE TAB_FILE [LIMIT]

The headings are the index's words; the index's own entries (00database...)
and empty words are left out.  Prints the number of entries written."""

import gzip
import sys

DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
VALUE = {c: i for i, c in enumerate(DIGITS)}


def number(text):
    n = 0
    for c in text:
        n = n * 64 + VALUE[c]
    return n


def escape_heading(word):
    # Braces mark the extended part of a heading and a backslash escapes.
    return word.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")


def main(argv):
    index_path, dict_path, source_path, tab_path = argv[1:5]
    limit = int(argv[5]) if len(argv) > 5 else 0
    data = gzip.open(dict_path).read()
    count = 0
    with open(index_path, encoding="utf-8") as index, \
            open(source_path, "w", encoding="utf-8", newline="\n") as source, \
            open(tab_path, "w", encoding="utf-8", newline="\n") as tab:
        source.write('#NAME "FreeDict English-German"\n#INDEX_LANGUAGE "English"\n'
                     '#CONTENTS_LANGUAGE "German"\n\n')
        for line in index:
            word, offset, length = line.rstrip("\n").split("\t")[:3]
            word = word.strip()
            if not word or word.startswith("00database") or word.startswith("00-database"):
                continue
            start = number(offset)
            lines = [l.strip() for l in
                     data[start:start + number(length)].decode("utf-8").split("\n")]
            lines = [l for l in lines if l]
            if not lines:
                continue
            source.write(escape_heading(word) + "\n")
            for l in lines:
                source.write("\t" + l + "\n")
            tab.write(word + "\t" + "\\n".join(l.replace("\\", "\\\\") for l in lines) + "\n")
            count += 1
            if limit and count >= limit:
                break
    print(count)


if __name__ == "__main__":
    main(sys.argv)
