import random
import unittest

from dictwriter import index, order, tsd
from dictwriter.header import Header
from dictwriter.tsd import Item, write_tsd
from dictwriter.tests import reader

WORDS = ["a", "ab", "abc", "able", "Apple", "apple", "apply", "b", "bank", "banker",
         "c-3", "cat", "cats", "dog", "x ray", "x-ray", "zebra"]


def less(langid):
    return lambda a, b: order.sort_key(a, langid) < order.sort_key(b, langid)


def items(words):
    return [Item(w, "[m1][trn]%s: \u0441\u043b\u043e\u0432\u043e %d[/trn][/m]" % (w, i))
            for i, w in enumerate(words)]


def check_dictionary(test, layout, its, annotation=""):
    """Reads the file the engine's way and compares it with what was written."""
    rd = reader.Compiled(layout.image)
    f = rd.f
    test.assertGreaterEqual(f["C"], 512)
    test.assertEqual(f["count"], len(its))
    chain = reader.leaf_chain(rd)
    test.assertEqual([e[0] for e in chain], [i.heading for i in its])
    test.assertEqual([e[2] for e in chain], [i.extended for i in its])
    for (heading, offset, _), item in zip(chain, its):
        test.assertEqual(rd.article(offset), item.article)
    test.assertEqual(rd.annotation(), annotation)
    if its:
        test.assertEqual((f["first"], f["last"]), (its[0].heading, its[-1].heading))
        cmp = less(f["lang_h"])
        for item in its:
            leaf = rd.page(reader.find_leaf(rd, item.heading, cmp))
            texts = [e[0] for e in leaf["entries"]]
            # A run of equal headings may start on an earlier leaf.
            test.assertTrue(item.heading in texts or not cmp(texts[0], item.heading),
                            (item.heading, texts))
    for p in range(rd.pages_count()):
        page = rd.page(p)
        test.assertEqual(page["own"], p)
    return rd


class PageLayoutTest(unittest.TestCase):
    def test_single_leaf_page_header_bits(self):
        layout = write_tsd(items(["ab", "b"]), Header(title="T"))
        page = layout.image[layout.header.offset_c:]
        self.assertEqual(len(page), 512)
        # leaf flag 1, own number 0, previous, header page and next 65535,
        # count 2, padding to byte 11.
        self.assertEqual(page[:11], bytes.fromhex("80 00 7F FF FF FF FF FF 80 01 00"))
        rd = check_dictionary(self, layout, items(["ab", "b"]))
        self.assertEqual((rd.f["root"], rd.f["first_leaf"], rd.f["last_leaf"]), (0, 0, 0))

    def test_leaf_entry_bits(self):
        layout = write_tsd(items(["ab", "b"]), Header(title="T"))
        t = layout.tables
        page = layout.image[layout.header.offset_c + 11:]
        bits = "".join(format(b, "08b") for b in page[:16])
        offsets = sorted(layout.article_offsets.values())
        expected = (t.prefix_tree.codes[0] + t.postfix_tree.codes[2]
                    + t.heading_tree.codes[t.heading_index[ord("a")]]
                    + t.heading_tree.codes[t.heading_index[ord("b")]]
                    + format(offsets[0], "0%db" % t.offset_coder.width) + "0"
                    + t.prefix_tree.codes[0] + t.postfix_tree.codes[1]
                    + t.heading_tree.codes[t.heading_index[ord("b")]])
        self.assertTrue(bits.startswith(expected), (bits, expected))

    def test_front_coding_counts_stored_text(self):
        # The extended part (a hyphen shown inside apple) does not count for
        # the next heading's prefix: apply shares "appl" with apple.
        its = [Item("apple", "1", [(2, "-")]), Item("apple", "2"), Item("apply", "3")]
        layout = write_tsd(its, Header(title="T"))
        t = layout.tables
        bits = "".join(format(b, "08b") for b in layout.image[layout.header.offset_c + 11:][:40])
        first = (t.prefix_tree.codes[0] + t.postfix_tree.codes[5]
                 + "".join(t.heading_tree.codes[t.heading_index[ord(c)]] for c in "apple"))
        self.assertTrue(bits.startswith(first))
        rd = check_dictionary(self, layout, its)
        chain = reader.leaf_chain(rd)
        self.assertEqual(chain[0][2], [(2, "-")])

    def test_separators_and_page_numbers(self):
        words = ["a", "b", "c", "d", "e"]
        layout = write_tsd(items(words), Header(title="T"), max_leaf_entries=2)
        rd = check_dictionary(self, layout, items(words))
        self.assertEqual(rd.f["root"], 3)
        self.assertEqual(rd.f["last_leaf"], 2)
        root = rd.page(3)
        self.assertFalse(root["leaf"])
        # key i is the first heading of child i + 1; the last entry has none.
        self.assertEqual(root["entries"], [(0, "c"), (1, "e"), (2, None)])
        leaves = [rd.page(p) for p in range(3)]
        self.assertEqual([(p["prev"], p["next"], p["further"]) for p in leaves],
                         [(-1, 1, 3), (0, 2, 3), (1, -1, 3)])

    def test_equal_headings_across_separators(self):
        # Equal separators still need a postfix of at least one character.
        words = ["bank"] * 7 + ["banks"]
        its = items(words)
        layout = write_tsd(its, Header(title="T"), max_leaf_entries=2)
        rd = check_dictionary(self, layout, its)
        keys = [k for _, k in rd.page(rd.f["root"])["entries"]]
        self.assertEqual(keys, ["bank", "bank", "bank", None])

    def test_deeper_trees(self):
        words = sorted({"%s%s%s" % (a, b, c) for a in "abcdefg" for b in "hij" for c in "klmn"},
                       key=lambda w: order.sort_key(w, 1033))
        for leaf_entries, node_entries in ((2, 2), (3, 3), (5, 0), (0, 0)):
            its = items(words)
            layout = write_tsd(its, Header(title="Deep"), max_leaf_entries=leaf_entries,
                               max_node_entries=node_entries)
            check_dictionary(self, layout, its)

    def test_longest_headings(self):
        # 255 characters: the length trees get 256 leaves (9-bit symbols).
        words = ["a" * 255, "b" * 254 + "c", "b" * 255]
        its = items(words)
        layout = write_tsd(its, Header(title="Long"))
        self.assertEqual(len(layout.tables.prefix_tree.leaves), 256)
        check_dictionary(self, layout, its)

    def test_full_pages(self):
        # Long articles of few headings and many headings of one page size.
        words = sorted({"w%04d" % i for i in range(900)}, key=lambda w: order.sort_key(w, 1033))
        its = items(words)
        layout = write_tsd(its, Header(title="Big"))
        rd = check_dictionary(self, layout, its)
        self.assertGreater(rd.pages_count(), 4)
        root = rd.page(rd.f["root"])
        self.assertFalse(root["leaf"])


class NodePackingTest(unittest.TestCase):
    def test_nodes_take_children_while_their_total_fits(self):
        # Costs in units where a key's cost depends on the key before it:
        # each node holds as many children as its whole total allows.
        def node_cost(previous, child, key):
            return 2 + (len(key) - index.common_prefix(previous, key) if key is not None else 0)

        def total(children, pages):
            cost, previous = 1, ""
            for j, child in enumerate(children):
                key = first(pages, children[j + 1]) if j + 1 < len(children) else None
                cost += node_cost(previous, child, key)
                previous = key if key is not None else previous
            return cost

        def depth(pages, page):
            n = 0
            while not page.leaf:
                page, n = pages[page.entries[0][0]], n + 1
            return n

        def first(pages, number):
            page = pages[number]
            while not page.leaf:
                page = pages[page.entries[0][0]]
            return page.entries[0].text

        rnd = random.Random(9)
        texts = sorted({"".join(rnd.choice("abc") for _ in range(rnd.randint(1, 12))) for _ in range(3000)})
        entries = [index.Entry(t) for t in texts]
        for capacity in (40, 61, 90):
            builder = index.IndexBuilder(capacity, 1, lambda previous, e: 9, node_cost)
            pages = builder.build(entries)
            nodes = [p for p in pages if not p.leaf]
            self.assertGreater(len(nodes), 3, capacity)
            for node, after in zip(nodes, nodes[1:] + [None]):
                children = [c for c, _ in node.entries]
                self.assertLessEqual(total(children, pages), capacity, (capacity, node.number))
                if after is not None and depth(pages, node) == depth(pages, after):
                    self.assertGreater(total(children + [after.entries[0][0]], pages), capacity,
                                       (capacity, node.number))


class DictionaryTest(unittest.TestCase):
    def test_versions_and_codings(self):
        its = sorted(items(WORDS), key=lambda i: order.sort_key(i.heading, 1033))
        cases = [(19, 1, 2), (19, 2, 1), (20, 1, 2), (18, 1, None), (17, 1, None),
                 (16, 1, None), (15, 1, None), (10, 1, None), (9, 1, None), (7, 1, None)]
        for major, coding, kind in cases:
            h = Header(major=major, title="Versions", headings_language=1033,
                       contents_language=1049, alphabet=["a", "b"])
            layout = write_tsd(its, h, coding=coding, annotation="About: [b]words[/b]")
            rd = check_dictionary(self, layout, its, "About: [b]words[/b]")
            self.assertEqual(rd.f["major"], major)
            self.assertEqual(rd.decoder.coding, coding)
            if kind is not None:
                self.assertEqual(rd.f["kind"], kind)

    def test_major_19_coding_2_checksums_the_decoder_sample(self):
        h = Header(major=19, title="Sample")
        layout = write_tsd(items(["a", "b"]), h, coding=2)
        self.assertEqual(layout.header.coding_kind, 1)
        a, b = layout.header.offset_a, layout.header.offset_b
        d = b - a
        start = a + (d % 16) * (d // 16)
        n = min(b - start, d % 128 + 128)
        self.assertEqual(layout.header.decoder_sample, layout.image[start:start + n])
        self.assertNotEqual(layout.header.decoder_sample, b"")
        self.assertEqual(reader.read_header(layout.image)["tail_checksum"],
                         layout.header.calculate_crc())

    def test_tiny_dictionary_is_padded_to_one_page(self):
        layout = write_tsd(items(["a"]), Header(title="T"))
        self.assertEqual(layout.header.offset_c, 512)
        self.assertEqual(len(layout.image), 1024)
        check_dictionary(self, layout, items(["a"]))
        # Without padding the reader refuses the "none" neighbours.
        small = write_tsd(items(["a"]), Header(title="T"), min_index_offset=0)
        self.assertLess(small.header.offset_c, 512)
        with self.assertRaises(reader.Refused):
            reader.Compiled(small.image).page(0)

    def test_empty_dictionary(self):
        layout = write_tsd([], Header(title="Empty"))
        rd = check_dictionary(self, layout, [])
        self.assertEqual(rd.page(0)["entries"], [])

    def test_extended_parts_at_the_ends(self):
        its = [Item("ab", "1", [(0, "'"), (3, "-")]), Item("ac", "2", [(2, "!")])]
        rd = check_dictionary(self, write_tsd(its, Header(title="T")), its)
        self.assertEqual([e[2] for e in reader.leaf_chain(rd)], [[(0, "'"), (3, "-")], [(2, "!")]])

    def test_shared_articles_are_stored_once(self):
        its = [Item("a", "same text"), Item("b", "same text"), Item("c", "other")]
        layout = write_tsd(its, Header(title="T"))
        rd = check_dictionary(self, layout, its)
        offsets = [e[1] for e in reader.leaf_chain(rd)]
        self.assertEqual(offsets[0], offsets[1])
        self.assertNotEqual(offsets[0], offsets[2])

    def test_corruption_knobs(self):
        its = items(["a", "b"])
        good = write_tsd(its, Header(title="T"))
        cases = [  # (overrides, what the reader says)
            ({"header_length": good.header.header_length - 1}, "layout"),
            ({"offset_a": good.header.header_length + 1}, "layout"),
            ({"coding_kind": 3}, "coding kind"),
            ({"minor": 2}, "version word"),
        ]
        for overrides, reason in cases:
            layout = write_tsd(its, Header(title="T"), overrides=overrides)
            with self.assertRaises(reader.Refused) as caught:
                reader.Compiled(layout.image)
            self.assertIn(reason, str(caught.exception))
        # A+2 = H is still a valid layout.
        layout = write_tsd(its, Header(title="T"), overrides={"own_dictionary": 1})
        self.assertEqual(reader.read_header(layout.image)["own"], 1)
        patched = write_tsd(its, Header(title="T"), patches=[(6, b"\x01")])
        with self.assertRaises(reader.Refused):
            reader.Compiled(patched.image)
        self.assertEqual(patched.image[7:], good.image[7:])

    def test_same_bytes_however_the_work_is_done(self):
        # Large dictionaries split their work among processes and the source
        # reader keeps articles as UTF-8: neither may change a byte.
        rnd = random.Random(3)
        words = sorted({"".join(rnd.choice("abcdefgh") for _ in range(rnd.randint(1, 9)))
                        for _ in range(400)}, key=lambda w: order.sort_key(w, 1033))
        its = [Item(w, " ".join(rnd.choice(["[m1]", "[trn]", w, "\u0434\u043e\u043c", "the", "and"])
                                for _ in range(rnd.randint(0, 30)))) for w in words]
        its.append(Item("zz", its[0].article))  # an article met again, far from the first
        compact = [Item(i.heading, i.article.encode("utf-8"), i.extended) for i in its]
        expected = write_tsd(its, Header(title="T")).image
        self.assertEqual(write_tsd(compact, Header(title="T")).image, expected)
        saved = tsd.WORKERS, tsd.PARALLEL_TEXTS, tsd.CHUNK
        try:
            tsd.WORKERS, tsd.PARALLEL_TEXTS, tsd.CHUNK = 3, 1, 7
            self.assertEqual(write_tsd(its, Header(title="T")).image, expected)
            self.assertEqual(write_tsd(compact, Header(title="T")).image, expected)
        finally:
            tsd.WORKERS, tsd.PARALLEL_TEXTS, tsd.CHUNK = saved
        check_dictionary(self, write_tsd(its, Header(title="T")), its)
        with self.assertRaises(ValueError):
            write_tsd(compact + [Item("zzz", "\U0001F600".encode("utf-8"))], Header(title="T"))

    def test_refuses_what_cannot_be_written(self):
        for bad in ([Item("", "x")], [Item("\U0001F600", "x")], [Item("a", "\U0001F600")],
                    [Item("abcd", "x", [(3, "-"), (3, "-")])], [Item("ab", "x", [(3, "-")])],
                    [Item("ab", "x", [(0, "-"), (4, "-")])]):
            with self.assertRaises(ValueError):
                write_tsd(bad, Header(title="T"))
        with self.assertRaises(ValueError):
            write_tsd(items(["a"]), Header(major=18, title="T"), coding=2)


if __name__ == "__main__":
    unittest.main()
