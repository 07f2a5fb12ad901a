import os
import struct
import tempfile
import unittest

from dictwriter import cli

SMALL = os.path.join(os.path.dirname(__file__), "..", "..", "..", "TavimoEngine", "Tests", "data", "small.txt")


def build(*argv):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "x." + argv[0])
        return cli.build(cli.parser().parse_args(list(argv[:1]) + [SMALL, "-o", out] + list(argv[1:]))), out


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


class HeaderOptions(unittest.TestCase):
    """The values the collection compares, read back by plain offsets."""

    def test_values_at_offsets_8_and_16(self):
        cases = [
            (("--revision", "1"), (19 << 16) | (2 << 12), 1),
            (("--revision", "6"), (19 << 16) | (2 << 12), 6),
            (("--minor", "3", "--revision", "0xfffffffe"), (19 << 16) | (2 << 12) | 3, 0xFFFFFFFE),
            (("--major", "20", "--minor", "0xfff", "--revision", "5"), (20 << 16) | (2 << 12) | 0xFFF, 5),
        ]
        for options, version, revision in cases:
            outputs, out = build("tsd", *options)
            data = outputs[out]
            self.assertEqual(version, u32(data, 8), options)
            self.assertEqual(revision, u32(data, 16), options)

    def test_own_flag_and_sound_archive_end_the_header(self):
        outputs, out = build("tsd", "--own", "--sound-archive", "En")
        data = outputs[out]
        length = u32(data, 24)
        # ... own flag (one byte), then the archive name as a packed count and UTF-16 units.
        self.assertEqual(b"\x01\x02E\x00n\x00", data[length - 6:length])
        outputs, out = build("tsd")
        data = outputs[out]
        self.assertEqual(b"\x00\x00", data[u32(data, 24) - 2:u32(data, 24)])


class Garbage(unittest.TestCase):
    def test_deterministic_and_never_a_dictionary(self):
        for seed in range(1, 40):
            a = cli.garbage(64, seed)
            self.assertEqual(a, cli.garbage(64, seed))
            self.assertEqual(64, len(a))
            self.assertFalse(a.startswith(b"TaviMo"))
        self.assertNotEqual(cli.garbage(64, 1), cli.garbage(64, 2))

    def test_command_writes_only_the_output(self):
        outputs, out = build("garbage", "--size", "10", "--seed", "3")
        self.assertEqual([out], list(outputs))
        self.assertEqual(cli.garbage(10, 3), outputs[out])


if __name__ == "__main__":
    unittest.main()
