"""Reads a written dictionary through the test reader from end to end:
python3 -m dictwriter.tests.check [--sort-helper PROGRAM] FILE.tsd|FILE.tud ...
Prints one line per file and exits 1 when the reader refuses one. Files
written with --sort-helper are checked in that helper's order."""

import os
import sys

from dictwriter import order
from dictwriter.tsd import Item
from dictwriter.tests import reader


def helper_order(program, lang, texts):
    """less() by the rank that the sort helper gives each heading."""
    items = [Item(t, "") for t in texts]
    rank = {}
    for n, item in enumerate(order.sort_with_helper(items, lang, program)):
        rank.setdefault(item.heading, n)
    return lambda a, b: rank[a] < rank[b]


def check(path, sort_helper=None):
    with open(path, "rb") as f:
        data = f.read()
    if path.lower().endswith(".tud"):
        with open(os.path.splitext(path)[0] + ".zdx", "rb") as f:
            rd = reader.User(data, f.read())
    else:
        rd = reader.Compiled(data)
        rd.annotation()
    chain = reader.leaf_chain(rd)
    if len(chain) != rd.f["count"]:
        raise reader.Refused("heading count %d, leaves hold %d" % (rd.f["count"], len(chain)))
    lang = rd.f["lang_h"]
    less = None
    if sort_helper:
        less = helper_order(sort_helper, lang, [text for text, _, _ in chain])
    elif order.supported(lang):
        less = lambda a, b: order.sort_key(a, lang) < order.sort_key(b, lang)  # noqa: E731
    for text, offset, _ in chain:
        rd.article(offset)
        if less:
            leaf = rd.page(reader.find_leaf(rd, text, less))
            texts = [e[0] for e in leaf["entries"]]
            if text not in texts and less(texts[0], text):
                raise reader.Refused("%r not found from the root" % text)
    return "%s: %d headings on %d pages, major %d" % (
        os.path.basename(path), len(chain), rd.pages_count(), rd.f["major"])


def main(paths):
    sort_helper = None
    if paths[:1] == ["--sort-helper"] and len(paths) >= 2:
        sort_helper, paths = paths[1], paths[2:]
    status = 0
    for path in paths:
        try:
            print("ok      " + check(path, sort_helper))
        except (reader.Refused, OSError, ValueError) as error:
            print("REFUSED %s: %s" % (path, error))
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
