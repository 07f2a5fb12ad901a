import unittest

from dictwriter import order
from dictwriter.header import Header
from dictwriter.tsd import Item
from dictwriter.tud import write_tud, zdx_article
from dictwriter.tests import reader


def check_user(test, layout, contents, its):
    rd = reader.User(layout.image, contents)
    size = len(layout.image) - rd.f["C"]
    test.assertTrue(size > 0 and size % 512 == 0)
    chain = reader.leaf_chain(rd)
    test.assertEqual([(e[0], e[2]) for e in chain], [(i.heading, i.extended) for i in its])
    for (_, offset, _), item in zip(chain, its):
        test.assertEqual(rd.article(offset), item.article)
    cmp = lambda a, b: order.sort_key(a, 1033) < order.sort_key(b, 1033)  # noqa: E731
    for item in its:
        texts = [e[0] for e in rd.page(reader.find_leaf(rd, item.heading, cmp))["entries"]]
        test.assertTrue(item.heading in texts or not cmp(texts[0], item.heading))
    return rd


class UserDictionaryTest(unittest.TestCase):
    def test_leaf_page_bytes(self):
        layout, contents = write_tud([Item("ab", "hi")], Header(title="U"))
        c = layout.header.offset_c
        self.assertEqual(c, layout.header.header_length)
        page = layout.image[c:]
        self.assertEqual(len(page), 512)
        self.assertEqual(page[:23], bytes.fromhex(
            "0100 0000 FFFF FFFF FFFF 1700"       # leaf, page 0, no neighbours, end 23
            "0B00 02 6100 6200 00000000"))       # S = 7 + 2L, L = 2, "ab", offset 0
        self.assertEqual(page[23:], bytes(489))
        self.assertEqual(contents, bytes.fromhex("0200 6800 6900"))

    def test_extended_part_record(self):
        layout, _ = write_tud([Item("ab", "", [(1, "-")])], Header(title="U"))
        record = layout.image[layout.header.offset_c + 12:][:14]
        self.assertEqual(record, bytes.fromhex("0E00 02 6100 6200 00000000 01 2D00"))

    def test_node_records(self):
        its = [Item(w, w.upper()) for w in ("a", "b", "c", "d", "e")]
        layout, contents = write_tud(its, Header(title="U"), max_leaf_entries=2)
        rd = check_user(self, layout, contents, its)
        root = layout.image[layout.header.offset_c + 512 * 3:][:512]
        # node, page 3, end 12 + (3 + 2) * 2 + 2; children 0 "c", 1 "e", 2.
        self.assertEqual(root[:24], bytes.fromhex(
            "0000 0300 FFFF FFFF FFFF 1800 0000 01 6300 0100 01 6500 0200"))
        self.assertEqual(rd.f["root"], 3)

    def test_contents_articles(self):
        cases = [("", "0000"), ("hi", "0200 6800 6900"),
                 ("\U0001F600", "0200 3DD8 00DE")]
        for text, expected in cases:
            self.assertEqual(zdx_article(text), bytes.fromhex(expected), text)
        long_text = "x" * 70000
        data = zdx_article(long_text)
        self.assertEqual(data[:6], bytes.fromhex("FFFF 70110100"))
        rd = reader.User(write_tud([Item("a", long_text)], Header(title="U"))[0].image, data)
        self.assertEqual(rd.article(0), long_text)
        self.assertEqual(rd.article(0, limit=4), "xxxx")
        its = [Item("a", "smile \U0001F600")]
        layout, contents = write_tud(its, Header(title="U"))
        check_user(self, layout, contents, its)

    def test_round_trips(self):
        words = sorted({"%s%s" % (a, b) for a in "abcdefghij" for b in "klmnopqrstuvwxyz"} |
                       {"Ab", "ab"}, key=lambda w: order.sort_key(w, 1033))
        its = [Item(w, "[trn]%s[/trn]" % w, [(1, "\u0301")] if w.startswith("c") else [])
               for w in words]
        for major, leaves, nodes, offset in ((19, 0, 0, 0), (16, 7, 3, 0), (18, 2, 2, 512),
                                             (9, 40, 0, 1000)):
            h = Header(major=major, title="User", headings_language=1033)
            layout, contents = write_tud(its, h, max_leaf_entries=leaves,
                                         max_node_entries=nodes, min_index_offset=offset)
            self.assertGreaterEqual(layout.header.offset_c, offset)
            check_user(self, layout, contents, its)

    def test_corruption_knobs(self):
        its = [Item("a", "x")]
        layout, contents = write_tud(its, Header(title="U"), overrides={"offset_c": 1})
        with self.assertRaises(reader.Refused):
            reader.User(layout.image, contents)
        layout, contents = write_tud(its, Header(title="U"))
        patched, _ = write_tud(its, Header(title="U"),
                               patches=[(layout.header.offset_c + 2, b"\x05\x00")])
        with self.assertRaises(reader.Refused):
            reader.User(patched.image, contents).page(0)
        with self.assertRaises(ValueError):
            write_tud([Item("a" * 256, "x")], Header(title="U"))


if __name__ == "__main__":
    unittest.main()
