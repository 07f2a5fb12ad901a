import unittest

import bitstring

from dictwriter.bits import BitWriter, bit_length
from dictwriter.coder import NumberCoder
from dictwriter.huffman import HuffmanTree, code_lengths
from dictwriter.tests import reader


def stream(data):
    return reader.BitStream(data, 0, len(data))


class BitWriterTest(unittest.TestCase):
    def test_most_significant_bit_first(self):
        w = BitWriter()
        w.write(11, 4)
        w.write(0x50F, 12)
        self.assertEqual(w.to_bytes(), b"\xb5\x0f")
        bs = bitstring.BitStream(w.to_bytes())
        self.assertEqual(bs.read("uint:4"), 11)
        self.assertEqual(bs.read("uint:12"), 0x50F)

    def test_padding_and_widths(self):
        cases = [  # (writes, expected bytes)
            ([(1, 1)], b"\x80"),
            ([(1, 1), (0, 7), (0xFFFFFFFF, 32)], b"\x80\xff\xff\xff\xff"),
            ([(5, 3), (0, 0), (1, 2)], b"\xa8"),
            ([(0x1007F, 17)], b"\x80\x3f\x80"),
        ]
        for writes, expected in cases:
            w = BitWriter()
            for value, width in writes:
                w.write(value, width)
            self.assertEqual(w.to_bytes(), expected, writes)

    def test_refuses_values_that_do_not_fit(self):
        w = BitWriter()
        for value, width in ((2, 1), (-1, 8), (1 << 16, 16)):
            with self.assertRaises(ValueError):
                w.write(value, width)

    def test_bit_length(self):
        for value, expected in ((0, 1), (1, 1), (2, 2), (255, 8), (256, 9), (0xFFFF, 16),
                                (0x1007F, 17), (0xFFFFFFFF, 32)):
            self.assertEqual(bit_length(value), expected, value)


class HuffmanTest(unittest.TestCase):
    def test_stored_form_of_the_three_leaf_tree(self):
        tree = HuffmanTree({1: 1, 0: 2, 2: 2})
        self.assertEqual(tree.store().to_bytes(), bytes.fromhex("00000003 0252A0"))
        loaded = reader.Tree(stream(tree.store().to_bytes()))
        self.assertEqual(loaded.codes(), {1: "0", 0: "10", 2: "11"})
        self.assertEqual(tree.codes, {1: "0", 0: "10", 2: "11"})

    def test_two_leaf_tree(self):
        tree = HuffmanTree({0: 1, 1: 1})
        # N = 2 (S = 2 bits), W = 1: leaves 00 1, 01 1.
        self.assertEqual(tree.store().to_bytes(), bytes.fromhex("00000002 01 2c"))
        self.assertEqual(reader.Tree(stream(tree.store().to_bytes())).codes(), {0: "0", 1: "1"})

    def test_code_lengths_from_frequencies(self):
        cases = [
            ({"a": 5, "b": 2, "c": 1, "d": 1}, {"a": 1, "b": 2, "c": 3, "d": 3}),
            ({0: 1, 1: 1, 2: 1, 3: 1}, {0: 2, 1: 2, 2: 2, 3: 2}),
            ({0: 0, 1: 9}, {0: 1, 1: 1}),
            ({0: 10, 1: 1, 2: 2, 3: 4}, {0: 1, 1: 3, 2: 3, 3: 2}),
        ]
        for freqs, lengths in cases:
            self.assertEqual(code_lengths(freqs), lengths, freqs)

    def test_loaded_codes_equal_written_codes(self):
        # Skewed and even frequencies, symbol sets with gaps, many leaves.
        for freqs in ({i: 1 << i for i in range(12)},
                      {i: 1 for i in range(37)},
                      {0: 7, 2: 1, 3: 1, 4: 30, 5: 2},  # a gap, and the symbol N
                      {i: (i * 7919) % 101 for i in range(300)}):
            tree = HuffmanTree.from_frequencies(freqs)
            loaded = reader.Tree(stream(tree.store().to_bytes()))
            self.assertEqual(loaded.codes(), tree.codes)
            # Decoding a message written with the codes gives it back.
            message = sorted(freqs)[::3] * 2
            w = BitWriter()
            for sym in message:
                tree.encode(w, sym)
            bs = stream(w.to_bytes())
            self.assertEqual([loaded.get(bs) for _ in message], message)

    def test_depth_list_is_left_to_right(self):
        # The loader does not check declared depths against the path, so the
        # list must be in code order: depths never shrink except after a
        # completed subtree, and codes increase.
        tree = HuffmanTree.from_frequencies({i: (i % 5) + 1 for i in range(20)})
        codes = [tree.codes[sym] for sym, _ in tree.leaves]
        self.assertEqual(codes, sorted(codes))
        self.assertTrue(all(d < 20 for _, d in tree.leaves))

    def test_refuses_trees_the_loader_refuses(self):
        for lengths in ({0: 1}, {0: 2, 1: 2, 2: 2}, {0: 1, 1: 1, 2: 1}):
            with self.assertRaises(ValueError):
                HuffmanTree(lengths)
        with self.assertRaises(ValueError):  # symbol 3 above the leaf count 2
            HuffmanTree({0: 1, 3: 1}).store()


class ReaderRulesTest(unittest.TestCase):
    """The test reader must refuse what the engine's loader refuses, or the
    round trips above prove nothing."""

    def stored(self, n, width, leaves):
        w = BitWriter()
        w.write(n, 32)
        w.write(width, 8)
        for sym, depth in leaves:
            w.write(sym, bit_length(n))
            w.write(depth, width)
        return w.to_bytes()

    def test_tree_rules(self):
        cases = [  # (N, W, leaves, loads)
            (3, 2, [(1, 1), (0, 2), (2, 2)], True),
            (2, 1, [(0, 1), (1, 1)], True),
            (3, 2, [(0, 2), (1, 2), (2, 2)], False),   # incomplete
            (3, 2, [(0, 1), (1, 1), (2, 1)], False),   # complete too early
            (3, 2, [(0, 1), (0, 2), (2, 2)], False),   # repeated symbol
            (3, 2, [(3, 1), (0, 2), (2, 2)], True),    # the symbol N itself
            (4, 2, [(5, 1), (0, 2), (1, 3), (2, 3)], False),  # above N
            (3, 2, [(0, 1), (1, 3), (2, 3)], False),   # depth not below N
            (1, 1, [(0, 1)], False),
            (2, 0, [], False),
        ]
        for n, width, leaves, loads in cases:
            data = self.stored(n, width, leaves)
            if loads:
                reader.Tree(stream(data))
            else:
                with self.assertRaises(reader.Refused, msg=(n, width, leaves)):
                    reader.Tree(stream(data))

    def test_number_coder_rules(self):
        for value, width in ((3, 2), (6, 3), (3072, 12), (9, None), (0, None), (5, None)):
            w = BitWriter()
            w.write(value, 32)
            if width:
                self.assertEqual(reader.load_coder(stream(w.to_bytes())), width)
            else:
                with self.assertRaises(reader.Refused):
                    reader.load_coder(stream(w.to_bytes()))

    def test_stream_end(self):
        bs = stream(b"\x01\x02\x03")
        self.assertEqual(bs.read(24), 0x010203)
        with self.assertRaises(reader.Refused):
            bs.read(1)


class NumberCoderTest(unittest.TestCase):
    def test_encodings(self):
        cases = [  # (width, value, bits)
            (2, 0, "00"), (2, 2, "10"), (2, 3, "11" + format(3, "032b")),
            (3, 5, "101"), (3, 6, "11" + format(6, "032b")),
            (12, 3071, format(3071, "012b")), (12, 3072, "11" + format(3072, "032b")),
            (18, 65535, format(65535, "018b")),
        ]
        for width, value, bits in cases:
            coder = NumberCoder(width)
            w = BitWriter()
            coder.encode(w, value)
            self.assertEqual(len(w), len(bits), (width, value))
            self.assertEqual(len(w), coder.size(value))
            w.align()
            self.assertEqual(w.to_bytes(), int(bits.ljust(len(w), "0"), 2).to_bytes(len(w) // 8, "big"))
            bs = stream(w.to_bytes())
            self.assertEqual(reader.read_number(bs, width), value)

    def test_stored_limit(self):
        for width, limit in ((2, 3), (3, 6), (12, 3072), (32, 0xC0000000)):
            coder = NumberCoder(width)
            self.assertEqual(coder.limit, limit)
            w = BitWriter()
            w.write(coder.limit, 32)
            self.assertEqual(reader.load_coder(stream(w.to_bytes())), width)

    def test_best_width(self):
        self.assertEqual(NumberCoder.best_for([0, 1, 2]).width, 2)
        self.assertEqual(NumberCoder.best_for(range(100)).width, 8)
        # One huge value among small ones is cheaper escaped.
        self.assertEqual(NumberCoder.best_for([1, 2, 1, 2, 1, 2, 1 << 30]).width, 2)


if __name__ == "__main__":
    unittest.main()
