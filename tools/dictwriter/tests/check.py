"""Reads a written dictionary through the test reader from end to end:
python3 -m dictwriter.tests.check FILE.tsd|FILE.tud ...  Prints one line per
file and exits 1 when the reader refuses one."""

import os
import sys

from dictwriter import order
from dictwriter.tests import reader


def check(path):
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
    for text, offset, _ in chain:
        rd.article(offset)
        if order.supported(lang):
            less = lambda a, b: order.sort_key(a, lang) < order.sort_key(b, lang)  # noqa: E731
            leaf = rd.page(reader.find_leaf(rd, text, less))
            texts = [e[0] for e in leaf["entries"]]
            if text not in texts and less(texts[0], text):
                raise reader.Refused("%r not found from the root" % text)
    return "%s: %d headings on %d pages, major %d" % (
        os.path.basename(path), len(chain), rd.pages_count(), rd.f["major"])


def main(paths):
    status = 0
    for path in paths:
        try:
            print("ok      " + check(path))
        except (reader.Refused, OSError, ValueError) as error:
            print("REFUSED %s: %s" % (path, error))
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
