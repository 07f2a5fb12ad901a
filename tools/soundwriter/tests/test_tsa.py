import unittest

from soundwriter import corrupt
from soundwriter.tsa import Entry, index_bytes, packed, starts


class PackedCountTest(unittest.TestCase):
    def test_one_byte_below_255_else_marker_and_32_bits(self):
        cases = [(0, "00"), (254, "fe"), (255, "ff ff 00 00 00"), (70000, "ff 70 11 01 00"),
                 (-1, "ff ff ff ff ff"), (-3, "ff fd ff ff ff")]
        for value, hex_text in cases:
            self.assertEqual(bytes.fromhex(hex_text), packed(value), value)


class IndexTest(unittest.TestCase):
    # Typed from the layout by hand: signature, count, then per entry the
    # UTF-16LE name, the line end, start and count.
    def test_golden_index(self):
        golden = bytes.fromhex(
            "54 00 39 00 53 00 41 00"   # T9SA
            "02"                        # two entries
            "48 00 69 00 0d 00 0a 00"   # "Hi" CR LF
            "00 ff 2c 01 00 00"         # start 0, count 300
            "c3 00 0d 00 0a 00"         # "Ã" CR LF
            "ff 2c 01 00 00 05")        # start 300, count 5
        self.assertEqual(golden, index_bytes([Entry("Hi", 300), Entry("\u00c3", 5)]))

    def test_line_ends_and_stored_starts(self):
        plain = index_bytes([Entry("a", 1)], line_end="lf")
        self.assertEqual(bytes.fromhex("54003900530041000161000a000001"), plain)
        moved = index_bytes([Entry("a", 1, start=9)], line_end="cr")
        self.assertEqual(bytes.fromhex("54003900530041000161000d000901"), moved)

    def test_starts_are_running_totals(self):
        self.assertEqual([0, 100, 300], starts([Entry("a", 100), Entry("A", 200), Entry("b", 50)]))


class DamageTest(unittest.TestCase):
    def test_every_damage_differs_from_the_sound_archive(self):
        entries = [Entry("Hello", 300), Entry("Left", 200), Entry("Right", 100)]
        stream = b"OggS" + bytes(range(256)) * 8
        sound = index_bytes(entries) + stream
        for name in corrupt.DAMAGES:
            with self.subTest(name):
                self.assertNotEqual(sound, corrupt.damaged(name, entries, stream))
        self.assertEqual(7, len(corrupt.damaged("short", entries, stream)))


if __name__ == "__main__":
    unittest.main()
