"""The copy helper against the writer's own copy search and phrase, which
it replaces for large dictionaries: the same copies and counts for every
text, the same phrase, the same file, and refused streams.

    python3 check_copies.py COPYHELPER"""

import os
import random
import subprocess
import sys
import tempfile
import unittest
from array import array

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from dictwriter import tsd
from dictwriter.coder import copies
from dictwriter.header import Header
from dictwriter.tsd import Item, write_tsd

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


class RefusedTest(unittest.TestCase):
    def test_streams_that_are_not_texts(self):
        good = (1).to_bytes(4, "little") + (3).to_bytes(4, "little") + b"abc"
        cases = [  # (what, input)
            ("nothing", b""),
            ("flags only", (3).to_bytes(4, "little")),
            ("unknown flags", (8).to_bytes(4, "little") + bytes(4)),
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
