"""The copy helper against the writer's own copy search and phrase, which
it replaces for large dictionaries: the same copies and counts for every
text, the same phrase, the same file (also with the articles spooled to it
and coded there), and refused streams.

    python3 check_copies.py COPYHELPER"""

import io
import os
import random
import struct
import subprocess
import sys
import tempfile
import unittest
from array import array

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from dictwriter import cli, source, tsd
from dictwriter.coder import copies
from dictwriter.header import Header
from dictwriter.tsd import ArticleSpool, Item, write_tsd

HELPER = None


def texts_table():
    rnd = random.Random(11)
    texts = ["", "a", "ab", "abc", "abcabc", "aaaa", "aaaaaaaaaaa", "abababab", "xcdefcde",
             "the cat and the hat and the bat", "x" * 200 + "y" + "x" * 70,
             # A run longer than the longest copy, a source ending right at
             # the copy, characters of two, three and four UTF-8 bytes.
             "ab" * 100, "abcabd" * 20 + "abcabc", "\u00e9\u20ac\U00010348abc\u00e9\u20ac\U00010348abc",
             "[m1][trn]\u044f\u0431\u043b\u043e\u043a\u043e[/trn][/m]\n[m1][ex]an apple[/ex][/m]",
             "\u0000\u0000\u0000\u0000\u0000\u0000"]
    # Small alphabets make many overlapping, tied and long copies.
    texts += ["".join(rnd.choice(letters) for _ in range(rnd.randint(0, 400)))
              for letters in ("ab", "abc ", "abcdefgh", "a\u00e9\u20ac") for _ in range(120)]
    return texts


PHRASES = ("the and [trn] [/trn] cat", "abc cab", "abcabcabc", "ab", "", "aaaaaaa" * 20)
OPTIONS = ((True, True), (True, False), (False, True), (False, False))


def run_helper(texts, phrase, phrase_copies, self_copies):
    """The helper's lists of each text, and its counts."""
    with tempfile.TemporaryFile() as found:
        spans = [(i, i + 1) for i in range(len(texts))]
        literals, counts, places, used = tsd._helper_copies(HELPER, texts, spans, phrase, phrase_copies,
                                                            self_copies, found)
        if used != phrase:
            raise AssertionError("the phrase came back as %r" % used)
        lists = []
        for offset, size in places:
            blob = os.pread(found.fileno(), size, offset)
            lists.append(array("I", blob[4:]).tolist())
            if int.from_bytes(blob[:4], "little") != len(lists[-1]):
                raise AssertionError("a list's count is not its length")
        return lists, literals, counts


class SameCopiesTest(unittest.TestCase):
    def test_every_text_phrase_and_option(self):
        texts = texts_table()
        for phrase in PHRASES:
            for phrase_copies, self_copies in OPTIONS:
                lists, literals, counts = run_helper(texts, phrase, phrase_copies, self_copies)
                for text, got in zip(texts, lists):
                    self.assertEqual(got, copies(text, phrase, phrase_copies, self_copies),
                                     (text, phrase, phrase_copies, self_copies))
                tsd._SHARED["first"] = texts, phrase, phrase_copies, self_copies
                try:
                    expected = tsd._first_pass((0, len(texts)))
                finally:
                    del tsd._SHARED["first"]
                self.assertEqual((literals, counts), expected[:2], (phrase, phrase_copies, self_copies))

    def test_utf8_and_text_items_alike(self):
        texts = texts_table()[:40]
        self.assertEqual(run_helper([t.encode("utf-8") for t in texts], "the cat", True, True),
                         run_helper(texts, "the cat", True, True))


class SamePhraseTest(unittest.TestCase):
    def test_chosen_as_the_writer_chooses(self):
        # Every separator of str.split() and characters that are none.
        spaces = [chr(c) for c in range(0x3001) if chr(c).isspace()]
        others = ["\u200b", "\u180e", "\ufeff", "\u00ad", "_", "\u0000"]
        rnd = random.Random(13)
        table = [
            [], [""], ["word"], ["word word"], ["abc abc abc"],  # one use, too short
            ["tie1 tie2 " * 3, "tie2 tie1 " * 3],  # equal counts: the first met first
            [("%02dxx " % i) * (60 - i) for i in range(60)],  # more words than fit
            ["long" * 40 + " " + "long" * 40, "w\u00e9\u20acrd " * 3 + "\U00010348bcd " * 2],
            ["xxxx%syyyy zzzz " % c * 2 for c in spaces + others],
            ["".join(rnd.choice(["aaaa", "bbbb", "cccc", "dd\u00e9d", "\n", " ", "\t"] + spaces)
                     for _ in range(rnd.randint(0, 60))) for _ in range(200)],
        ]
        for texts in table:
            for annotation in ("", "tie2 tie2 tie2 only once here"):
                with tempfile.TemporaryFile() as found:
                    spans = [(0, len(texts))]
                    phrase = tsd._helper_copies(HELPER, texts, spans, None, True, True, found, annotation)[3]
                self.assertEqual(phrase, tsd.default_phrase(texts + [annotation]), (texts[:3], annotation))


class SameFileTest(unittest.TestCase):
    def test_same_bytes_with_the_helper(self):
        rnd = random.Random(5)
        words = sorted({"".join(rnd.choice("abcdefgh") for _ in range(rnd.randint(1, 9)))
                        for _ in range(300)})
        its = [Item(w, " ".join(rnd.choice(["[m1]", "[trn]", w, "\u0434\u043e\u043c", "the", "and"])
                                for _ in range(rnd.randint(0, 30)))) for w in words]
        its.append(Item("zz", its[0].article))  # an article met again
        compact = [Item(i.heading, i.article.encode("utf-8"), i.extended) for i in its]
        for coding in (1, 2):
            expected = write_tsd(its, Header(title="T"), coding=coding, annotation="the and the").image
            for items in (its, compact):
                self.assertEqual(write_tsd(items, Header(title="T"), coding=coding, annotation="the and the",
                                           copy_helper=HELPER).image, expected)
        saved = tsd.WORKERS, tsd.PARALLEL_TEXTS, tsd.CHUNK
        try:
            tsd.WORKERS, tsd.PARALLEL_TEXTS, tsd.CHUNK = 3, 1, 7
            self.assertEqual(write_tsd(compact, Header(title="T"), copy_helper=HELPER).image,
                             write_tsd(its, Header(title="T")).image)
        finally:
            tsd.WORKERS, tsd.PARALLEL_TEXTS, tsd.CHUNK = saved


def spooled(items, **options):
    """write_tsd with the items' articles spooled to the helper first."""
    with ArticleSpool(HELPER) as spool:
        # Equal texts spooled apart still make one article.
        its = [Item(i.heading, spool.add(i.article.encode("utf-8")), i.extended) for i in items]
        layout = write_tsd(its, Header(title="T"), spool=spool, **options)
        out = io.BytesIO()
        layout.write(out)
        layout.close()
        return layout, out.getvalue()


def article_items(seed, count, long_article=False):
    rnd = random.Random(seed)
    words = sorted({"".join(rnd.choice("abcdefgh") for _ in range(rnd.randint(1, 9)))
                    for _ in range(count)})
    its = [Item(w, " ".join(rnd.choice(["[m1]", "[trn]", w, "\u0434\u043e\u043c", "the", "and", "\u20ac"])
                            for _ in range(rnd.randint(0, 30)))) for w in words]
    its.append(Item("zz", its[0].article))  # an article met again
    if long_article:
        # From 65535 characters on the length takes 32 bits more, and self
        # copies' starts 17 bits.
        for n, heading in ((65534, "zzz"), (65535, "zzzz"), (70000, "zzzzz")):
            its.append(Item(heading, "".join(rnd.choice("ab\u00e9 xyz") for _ in range(n))))
    return its


class SpooledTest(unittest.TestCase):
    def test_same_bytes_as_the_writer(self):
        cases = [  # (what, items, options)
            # The annotation's words count for the phrase after the articles'.
            ("coding 1", article_items(5, 300), dict(coding=1, annotation="the and " + "zebra " * 50)),
            ("coding 2", article_items(6, 300), dict(coding=2, annotation="the and the")),
            ("no annotation", article_items(7, 100), dict()),
            ("a long article", article_items(8, 50, True), dict(coding=2)),
            ("empty articles", [Item("a", ""), Item("b", ""), Item("c", "x")], dict()),
            ("pages of few entries", article_items(9, 300), dict(max_leaf_entries=3, max_node_entries=3)),
            ("an index far out", article_items(10, 20), dict(min_index_offset=70000)),
            ("header fields set", article_items(11, 20), dict(coding=2, overrides={"offset_a": 5})),
        ]
        for what, items, options in cases:
            expected = write_tsd(items, Header(title="T"), **options)
            layout, image = spooled(items, **options)
            self.assertEqual(image, expected.image, what)
            self.assertEqual([e.article for p in layout.pages if p.leaf for e in p.entries],
                             [e.article for p in expected.pages if p.leaf for e in p.entries], what)

    def test_the_command_line_writes_the_same_file(self):
        text = "#NAME \"T\"\n#ANNOTATION \"the cat\"\n\n" + "".join(
            "%s\n\t[m1]%s the cat[/m]\n\tand %s\n" % (i.heading, i.article, i.heading)
            for i in article_items(12, 200))
        with tempfile.TemporaryDirectory() as folder:
            src = os.path.join(folder, "src.txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write(text)
            outputs = []
            for extra in ([], ["--copy-helper", HELPER]):
                out = os.path.join(folder, "out%d.tsd" % len(outputs))
                self.assertEqual(cli.main(["tsd", src, "-o", out, "--presorted"] + extra), 0)
                with open(out, "rb") as f:
                    outputs.append(f.read())
            self.assertEqual(outputs[1], outputs[0])

    def test_article_above_the_plane_refused_as_without(self):
        for article in ("\U00010348", "abc \U0001F600 def"):
            with self.assertRaisesRegex(ValueError, "above U\\+FFFF") as plain:
                write_tsd([Item("a", article)], Header(title="T"))
            with ArticleSpool(HELPER) as spool, self.assertRaises(ValueError) as got:
                spool.add(article.encode("utf-8"))
            self.assertEqual(str(got.exception), str(plain.exception))

    def test_writer_refuses_a_failing_helper(self):
        for program in ("/bin/false", "/bin/true"):
            with self.assertRaisesRegex(ValueError, "copy helper"), ArticleSpool(program) as spool:
                its = [Item("a", spool.add(b"the cat and the cat")), Item("b", spool.add(b"x"))]
                write_tsd(its, Header(title="T"), spool=spool)


def coding_stream(texts=(b"abc abc abc",), phrase=b"", order=(0,), width=1, literals=None,
                  copies=None, tail=b""):
    """Input of the coding mode; literals and copies: (value, length, code)."""
    if literals is None:
        literals = [(c, 8, c) for c in range(256)]
    if copies is None:
        copies = [(n, 8, n) for n in range(3, 67)] + [(n + 128, 8, n) for n in range(3, 67)]
    data = struct.pack("<I", 8 | 3)
    for t in texts:
        data += struct.pack("<I", len(t)) + t
    data += b"\xff\xff\xff\xff" + struct.pack("<I", len(phrase)) + phrase
    if order is None:
        return data
    data += struct.pack("<I", len(order)) + b"".join(struct.pack("<I", n) for n in order)
    data += struct.pack("<I", width)
    for table in (literals, copies):
        data += struct.pack("<I", len(table)) + b"".join(struct.pack("<IIQ", *c) for c in table)
    return data + tail


class RefusedTest(unittest.TestCase):
    def test_coding_streams_that_are_not_sound(self):
        no_a = [(c, 8, c) for c in range(256) if c != ord("a")]
        cases = [  # (what, input)
            ("texts without their end", struct.pack("<I", 8) + struct.pack("<I", 1) + b"a"),
            ("no order", coding_stream(order=None)),
            ("an item past the texts", coding_stream(order=(0, 1))),
            ("a text not UTF-8", coding_stream(texts=(b"ab\xc3",))),
            ("a phrase not UTF-8", coding_stream(phrase=b"\xff")),
            ("phrase width 0", coding_stream(width=0)),
            ("phrase width 33", coding_stream(width=33)),
            ("a literal past U+10FFFF", coding_stream(literals=[(0x110000, 8, 1)])),
            ("a copy of two", coding_stream(copies=[(2, 8, 1)])),
            ("a copy of 67", coding_stream(copies=[(67, 8, 1)])),
            ("a self copy of 67", coding_stream(copies=[(67 + 128, 8, 1)])),
            ("a code of no bits", coding_stream(literals=[(97, 0, 0)])),
            ("a code of 65 bits", coding_stream(literals=[(97, 65, 0)])),
            ("a code wider than its length", coding_stream(literals=[(97, 3, 8)])),
            ("a symbol coded twice", coding_stream(literals=[(97, 3, 1), (97, 3, 2)])),
            ("a character without a code", coding_stream(literals=no_a)),
            ("a copy without a code", coding_stream(copies=[])),
            ("input after the codes", coding_stream(tail=b"\x00")),
            ("codes cut short", coding_stream()[:-5]),
        ]
        for what, data in cases:
            done = subprocess.run([HELPER], input=data, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            self.assertEqual(done.returncode, 1, what)
        # The stream the cases damage is sound.
        done = subprocess.run([HELPER], input=coding_stream(), stdout=subprocess.PIPE)
        self.assertEqual(done.returncode, 0)

    def test_streams_that_are_not_texts(self):
        good = (1).to_bytes(4, "little") + (3).to_bytes(4, "little") + b"abc"
        cases = [  # (what, input)
            ("nothing", b""),
            ("flags only", (3).to_bytes(4, "little")),
            ("unknown flags", (16).to_bytes(4, "little") + bytes(4)),
            ("phrase cut short", (3).to_bytes(4, "little") + (9).to_bytes(4, "little") + b"abc"),
            ("text cut short", good + (5).to_bytes(4, "little") + b"ab"),
            ("length cut short", good + b"\x01\x00"),
            ("lone continuation byte", good + (1).to_bytes(4, "little") + b"\x80"),
            ("overlong slash", good + (2).to_bytes(4, "little") + b"\xc0\xaf"),
            ("surrogate", good + (3).to_bytes(4, "little") + b"\xed\xa0\x80"),
            ("past U+10FFFF", good + (4).to_bytes(4, "little") + b"\xf4\x90\x80\x80"),
            ("sequence cut at the end", good + (2).to_bytes(4, "little") + b"\xe2\x82"),
        ]
        for what, data in cases:
            done = subprocess.run([HELPER], input=data, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            self.assertEqual(done.returncode, 1, what)

    def test_writer_refuses_a_failing_helper(self):
        its = [Item("a", "the cat and the cat"), Item("b", "x")]
        for program in ("/bin/false", "/bin/true"):
            with self.assertRaises(ValueError):
                write_tsd(its, Header(title="T"), copy_helper=program)


if __name__ == "__main__":
    HELPER = sys.argv.pop(1)
    unittest.main(verbosity=2)
