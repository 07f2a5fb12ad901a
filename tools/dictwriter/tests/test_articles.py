import random
import unittest
from collections import Counter

from dictwriter.coder import (CODING1, CODING2, DecoderTables, NumberCoder, article_frequencies,
                              literal_code, phrase_code, self_code, tokenize)
from dictwriter.tests import reader


def tables_for(coding, phrase, texts, **kw):
    token_lists = [tokenize(t, phrase, **kw) for t in texts]
    return DecoderTables(coding, phrase, article_frequencies(coding, token_lists),
                         Counter(ord(c) for c in "ab"), Counter({0: 1}), Counter({1: 1}),
                         NumberCoder(3), NumberCoder(4))


def decode(tables, data, limit=0):
    dec = reader.Decoder(reader.BitStream(tables.store(), 0, len(tables.store())), tables.coding)
    return dec.stored_article(reader.BitStream(data, 0, len(data)), limit)


class TokenTest(unittest.TestCase):
    def test_worked_example(self):
        # Phrase abcdef; xcdefcde is x, a phrase copy of 4 from 2, a self copy
        # of 3 from 1.
        self.assertEqual(tokenize("xcdefcde", "abcdef"),
                         [("c", ord("x")), ("p", 2, 4), ("s", 1, 3)])

    def test_worked_example_bits(self):
        tables = tables_for(CODING1, "abcdef", ["xcdefcde"])
        self.assertEqual(tables.article_codes, [0x78, 0x10001, 0x10040])
        self.assertEqual(tables.phrase_width, 3)
        data = tables.encode_article("xcdefcde")
        codes = tables.article_tree.codes
        bits = "0000000000001000" + codes[0] + codes[1] + "010" + codes[2] + "0001"
        self.assertEqual(data, int(bits.ljust(-(-len(bits) // 8) * 8, "0"), 2)
                         .to_bytes(-(-len(bits) // 8), "big"))
        self.assertEqual(decode(tables, data), "xcdefcde")

    def test_self_copies_never_overlap(self):
        for text in ("aaaaaaaaaa", "abababababab", "abcabcabcabcabc", "xyzxyz"):
            decoded = []
            for token in tokenize(text, "-"):
                if token[0] == "s":
                    start, n = token[1], token[2]
                    self.assertLessEqual(start + n, len(decoded), (text, token))
                    decoded.extend(decoded[start:start + n])
                elif token[0] == "c":
                    decoded.append(chr(token[1]))
            self.assertEqual("".join(decoded), text)

    def test_copy_lengths_stay_in_range(self):
        text = "q" * 3 + "abcdefghij" * 20
        for token in tokenize(text, "abcdefghij" * 10):
            if token[0] != "c":
                self.assertTrue(3 <= token[2] <= 66, token)

    def test_codes_of_both_codings(self):
        cases = [  # (coding, kind, argument, code)
            (CODING1, literal_code, 0x41, 0x41), (CODING1, literal_code, 0xFFFF, 0xFFFF),
            (CODING1, phrase_code, 3, 0x10000), (CODING1, phrase_code, 66, 0x1003F),
            (CODING1, self_code, 3, 0x10040), (CODING1, self_code, 66, 0x1007F),
            (CODING2, literal_code, 0, 0x80), (CODING2, literal_code, 0xFFFF, 0x1007F),
            (CODING2, phrase_code, 3, 0), (CODING2, phrase_code, 66, 0x3F),
            (CODING2, self_code, 3, 0x40), (CODING2, self_code, 66, 0x7F),
        ]
        for coding, kind, argument, code in cases:
            self.assertEqual(kind(coding, argument), code, (coding, kind.__name__, argument))


def plain_split(text, phrase, phrase_copies=True, self_copies=True):
    """The greedy split by its definition: at each place the longest copy of
    three or more from the phrase or from the text before it (the text's
    own on a tie), else one character."""
    def longest(source, i):
        n = 0
        while n < 66 and i + n < len(text) and text[i:i + n + 1] in source:
            n += 1
        return n

    tokens, i = [], 0
    while i < len(text):
        best, size = ("c", ord(text[i])), 1
        n = longest(phrase, i) if phrase_copies and phrase else 0
        if n >= 3:
            best, size = ("p", phrase.find(text[i:i + n]), n), n
        n = longest(text[:i], i) if self_copies and i >= 3 else 0
        if n >= 3 and n >= size:
            best, size = ("s", text[:i].find(text[i:i + n]), n), n
        tokens.append(best)
        i += size
    return tokens


class SplitTest(unittest.TestCase):
    def test_same_split_as_the_definition(self):
        rnd = random.Random(7)
        texts = ["", "ab", "abc", "abcabc", "aaaa", "aaaaaaaaaaa", "abababab", "xcdefcde",
                 "the cat and the hat and the bat", "x" * 200 + "y" + "x" * 70,
                 "[m1][trn]\u044f\u0431\u043b\u043e\u043a\u043e[/trn][/m]\n[m1][ex]an apple[/ex][/m]"]
        # Small alphabets make many overlapping, tied and long copies.
        texts += ["".join(rnd.choice(letters) for _ in range(rnd.randint(0, 150)))
                  for letters in ("ab", "abc ", "abcdefgh") for _ in range(150)]
        for phrase in ("the and [trn] [/trn] cat", "abc cab", "abcabcabc", "ab", ""):
            for kw in ({}, {"phrase_copies": False}, {"self_copies": False},
                       {"phrase_copies": False, "self_copies": False}):
                for text in texts:
                    self.assertEqual(tokenize(text, phrase, **kw), plain_split(text, phrase, **kw),
                                     (text, phrase, kw))


class RoundTripTest(unittest.TestCase):
    TEXTS = ["", "a", "[m1][trn]\u044f\u0431\u043b\u043e\u043a\u043e[/trn][/m]",
             "the cat and the hat and the bat", "\u0000\uffff\u00e9",
             "abc" * 40, "word " * 30 + "\n[ex]example[/ex]"]

    def test_both_codings_decode_every_text(self):
        for coding in (CODING1, CODING2):
            for kw in ({}, {"self_copies": False}, {"phrase_copies": False}):
                tables = tables_for(coding, "the and [trn] [/trn]", self.TEXTS, **kw)
                for text in self.TEXTS:
                    data = tables.encode_article(text, tokenize(text, tables.phrase, **kw))
                    self.assertEqual(decode(tables, data), text, (coding, kw, text))

    def test_length_field(self):
        tables = tables_for(CODING1, "x", ["ab"])
        self.assertEqual(tables.encode_article("")[:2], b"\x00\x00")
        self.assertEqual(tables.encode_article("ab")[:2], b"\x00\x02")
        long_text = "ab" * 40000
        tables = tables_for(CODING2, "x", [long_text])
        data = tables.encode_article(long_text)
        self.assertEqual(data[:6], b"\xff\xff" + (80000).to_bytes(4, "big"))
        self.assertEqual(decode(tables, data), long_text)
        edge = "a" * 65535  # 65535 itself must take the long form
        tables = tables_for(CODING1, "x", [edge])
        self.assertEqual(tables.encode_article(edge)[:6], b"\xff\xff\x00\x00\xff\xff")

    def test_limit_cuts_after_a_copy(self):
        tables = tables_for(CODING1, "abcdef", ["xcdefcde"])
        self.assertEqual(decode(tables, tables.encode_article("xcdefcde"), limit=5), "xcdef")

    def test_refuses_characters_above_the_basic_plane(self):
        tables = tables_for(CODING1, "x", ["a"])
        with self.assertRaises(ValueError):
            tables.encode_article("\U0001F600")


if __name__ == "__main__":
    unittest.main()
