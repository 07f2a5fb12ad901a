import contextlib
import io
import json
import os
import tempfile
import unittest

from dictwriter import cli, corrupt, order
from dictwriter.header import Header
from dictwriter.tsd import Item, write_tsd
from dictwriter.tud import write_tud
from dictwriter.tests import check, reader

WORDS = sorted({a + b for a in "abcdef" for b in "ghij"}, key=lambda w: order.sort_key(w, 1033))
ITEMS = [Item(w, "[trn]%s[/trn]" % w.upper()) for w in WORDS]


def quiet_check(path):
    with contextlib.redirect_stdout(io.StringIO()):
        return check.main([path])


def less(a, b):
    return order.sort_key(a, 1033) < order.sort_key(b, 1033)


def read_everything(rd):
    """What a full walk of the engine does: every page, every heading found
    from the root, every article."""
    for p in range(rd.pages_count()):
        rd.page(p)
    for text, offset, _ in reader.leaf_chain(rd):
        reader.find_leaf(rd, text, less)
        rd.article(offset)


class DamageTest(unittest.TestCase):
    def write(self, names):
        items, page_hook, tables_hook = corrupt.apply_tsd(names, ITEMS)
        return write_tsd(items, Header(title="Damaged"), max_leaf_entries=2,
                         max_node_entries=3, page_hook=page_hook, tables_hook=tables_hook)

    def test_sound_file_reads(self):
        read_everything(reader.Compiled(self.write([]).image))

    def test_each_damage_is_refused_for_its_own_reason(self):
        cases = [
            ("leaf-prefix", "leaf prefix"),
            ("node-postfix-zero", "node postfix 0"),
            ("child-cycle", "index loops"),
            ("next-beyond-file", "page header number"),
            ("next-self", "leaf chain"),
            ("previous-self", "leaf chain"),
            ("extended-positions", "extended positions"),
            ("duplicate-table-value", "table values"),
            ("self-copy-ahead", "self copy"),
            ("article-overshoot", "article overshoots"),
        ]
        self.assertEqual(sorted(name for name, _ in cases), sorted(corrupt.TSD))
        for name, reason in cases:
            with self.assertRaises(reader.Refused, msg=name) as caught:
                read_everything(reader.Compiled(self.write([name]).image))
            self.assertIn(reason, str(caught.exception), name)

    def test_damages_that_need_a_bigger_index(self):
        small = [Item("a", "x")]
        for name in ("node-postfix-zero", "child-cycle"):
            items, page_hook, tables_hook = corrupt.apply_tsd([name], small)
            with self.assertRaises(ValueError):
                write_tsd(items, Header(title="T"), page_hook=page_hook)
        with self.assertRaises(ValueError):
            corrupt.apply_tsd(["no-such-damage"], small)

    def test_user_dictionary_damages(self):
        layout, contents = write_tud(ITEMS, Header(title="U"), max_leaf_entries=3)
        cases = [("own-number", "own page number"), ("record-size", "leaf record"),
                 ("negative-length", "negative length"), ("article-none", "article offset"),
                 ("article-past-end", "end of contents file"), ("contents-empty", "empty contents file")]
        self.assertEqual(sorted(n for n, _ in cases), sorted(corrupt.TUD))
        for name, reason in cases:
            image, zdx = corrupt.apply_tud([name], layout, contents)
            with self.assertRaises(reader.Refused, msg=name) as caught:
                rd = reader.User(image, zdx)
                for text, offset, _ in reader.leaf_chain(rd):
                    # A short read of the article's start finds the damage too.
                    rd.article(offset, 1)
            self.assertIn(reason, str(caught.exception), name)


class CommandLineDamageTest(unittest.TestCase):
    def test_corrupt_and_layout_options(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "d.txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write("".join("%s\n\tarticle of %s\n" % (w, w) for w in WORDS))
            out, lay = os.path.join(tmp, "d.tsd"), os.path.join(tmp, "d.json")
            self.assertEqual(cli.main(["tsd", src, "-o", out, "--leaf-entries", "2",
                                       "--node-entries", "3", "--corrupt", "child-cycle",
                                       "--layout", lay]), 0)
            with open(out, "rb") as f, open(lay, encoding="utf-8") as j:
                data, layout = f.read(), json.load(j)
            rd = reader.Compiled(data)
            self.assertEqual(layout["offset_c"], rd.f["C"])
            self.assertEqual(len(layout["pages"]), rd.pages_count())
            root = layout["pages"][layout["root_page"]]
            self.assertEqual(root["offset"], rd.f["C"] + 512 * rd.f["root"])
            self.assertEqual([c["key"] for c in root["children"]][-1], None)
            first = layout["pages"][0]["headings"][0]
            self.assertEqual(rd.article(first["article"]), "article of " + WORDS[0])
            with self.assertRaises(reader.Refused):
                reader.find_leaf(rd, WORDS[0], less)
            self.assertEqual(quiet_check(out), 1)
            self.assertEqual(cli.main(["tsd", src, "-o", out]), 0)
            self.assertEqual(quiet_check(out), 0)
            tud = os.path.join(tmp, "d.tud")
            self.assertEqual(cli.main(["tud", src, "-o", tud, "--corrupt", "own-number"]), 0)
            with open(tud, "rb") as f, open(os.path.join(tmp, "d.zdx"), "rb") as z:
                with self.assertRaises(reader.Refused):
                    reader.User(f.read(), z.read()).page(0)
            self.assertEqual(quiet_check(tud), 1)


if __name__ == "__main__":
    unittest.main()
