import struct
import unittest

import crcmod

from dictwriter import crc
from dictwriter.header import Header, archive_string, decoder_sample_range, packed_count
from dictwriter.tests import reader

REFERENCE_CRC = crcmod.mkCrcFun(0x1DB710641, initCrc=0, rev=True, xorOut=0)


def crc_input(h):
    """The checksum's input sequence, spelled out field by field."""
    out = b"TaviMo\0\0"
    for v in (h.version_word, h.revision, h.heading_count, h.header_length,
              h.offset_a, h.offset_b, h.offset_c):
        out += struct.pack("<I", v & 0xFFFFFFFF)
    for v in (h.root_page, h.first_leaf_page, h.last_leaf_page, h.user_page,
              h.headings_language, h.contents_language):
        out += struct.pack("<H", v)
    strings = [h.title]
    if 9 <= h.major <= 17:
        strings += [h.second_string, h.third_string]
    strings += [h.first_heading, h.last_heading]
    for s in strings:
        out += b"".join(struct.pack("<I", ord(c)) for c in s)
    out += b"".join(struct.pack("<HH", ord(c), 0) for c in h.alphabet)
    if h.major >= 18:
        out += struct.pack("<IIII", h.tail_value1, h.tail_value2, h.dictionary_number,
                           h.own_dictionary)
        if h.major >= 19 and h.coding_kind == 1:
            out += h.decoder_sample
    return out


def sample_header(major, **fields):
    h = Header(major=major, title="Sample", first_heading="apple", last_heading="zebra",
               alphabet=list("az"), revision=7, heading_count=12, offset_a=300,
               offset_b=900, offset_c=1024, root_page=3, last_leaf_page=2,
               tail_value1=0x01020304, tail_value2=9, dictionary_number=4711,
               second_string="two" if major == 9 else "", third_string="3" if major == 9 else "")
    for name, value in fields.items():
        setattr(h, name, value)
    h.header_length = h.measured_length()
    return h


class ChecksumTest(unittest.TestCase):
    def test_table(self):
        self.assertEqual(crc.TABLE[0], 0)
        self.assertEqual(crc.TABLE[1], 0xA9D3E6A6)
        self.assertEqual(crc.TABLE[2], 0x5766D0FB)

    def test_equals_reference_crc_over_the_field_sequence(self):
        for major, fields in ((9, {}), (16, {}), (17, {"title": "Ab\u0416"}), (18, {"own_dictionary": 1}),
                              (19, {"coding_kind": 1, "decoder_sample": b"\x01\x02\xff"}),
                              (19, {"coding_kind": 2, "decoder_sample": b"\x01\x02\xff"}),
                              (20, {"coding_kind": 3})):
            h = sample_header(major, **fields)
            expected = REFERENCE_CRC(crc_input(h))
            if major <= 17:
                expected &= ~4
            self.assertEqual(h.calculate_crc(), expected, (major, fields))

    def test_majors_up_to_17_clear_bit_2_and_store_it_at_offset_12(self):
        seen_bit = False
        for major in (16, 17):
            for n in range(40):
                h = sample_header(major, revision=n)
                raw = REFERENCE_CRC(crc_input(h))
                seen_bit |= bool(raw & 4)
                data = h.to_bytes()
                self.assertEqual(struct.unpack_from("<I", data, 12)[0], raw & ~4)
        self.assertTrue(seen_bit, "no case had bit 2 set before clearing")

    def test_major_18_tail_checksum(self):
        h = sample_header(18)
        f = reader.read_header(h.to_bytes())
        self.assertEqual(f["tail_checksum"], REFERENCE_CRC(crc_input(h)))

    def test_checksum_knobs(self):
        h = sample_header(16, checksum=0x12345678)
        self.assertEqual(reader.read_header(h.to_bytes())["checksum"], 0x12345678)
        h = sample_header(18, tail_checksum=5)
        self.assertEqual(reader.read_header(h.to_bytes())["tail_checksum"], 5)


class LayoutTest(unittest.TestCase):
    def test_empty_major_19_header_is_91_plus_extra(self):
        for extra in (0, 1, 7, 300):
            h = Header(major=19, extra_data=bytes(range(256)) * 2 if extra == 300 else bytes(extra))
            if extra == 300:
                h.extra_data = h.extra_data[:300]
            self.assertEqual(h.measured_length(), 91 + extra)
            self.assertEqual(len(h.to_bytes()), 91 + extra)

    def test_measured_length_by_major(self):
        # title "T", headings "a" and "bc", alphabet of 2.
        base = 52 + 3 + 3 + 5 + 4 + 4
        cases = [(7, base), (9, base + 2), (10, base + 2), (15, base + 2), (17, base + 2),
                 (18, base + 2 + 12 + 1 + 2 + 1), (19, base + 2 + 12 + 1 + 15 + 1 + 1)]
        for major, expected in cases:
            h = Header(major=major, title="T", first_heading="a", last_heading="bc",
                       alphabet=["a", "b"], headings_language=1033, contents_language=1049)
            self.assertEqual(h.measured_length(), expected, major)
            data = h.to_bytes()
            self.assertEqual(len(data), expected, major)
            self.assertEqual(reader.read_header(data)["measured"], expected, major)

    def test_fixed_part_bytes(self):
        h = Header(major=16, revision=0x0A0B0C0D, heading_count=2, offset_a=0x100,
                   offset_b=0x200, offset_c=0x400, root_page=5, first_leaf_page=1,
                   last_leaf_page=4, headings_language=1033, contents_language=1049,
                   title="T", first_heading="a", last_heading="b")
        data = h.to_bytes()
        self.assertEqual(data[:12], b"TaviMo\0\0" + bytes.fromhex("00001000"))
        self.assertEqual(data[16:52], bytes.fromhex(
            "0D0C0B0A 02000000 43000000 00010000 00020000 00040000"
            "0500 0100 0400 FFFF 0904 1904"))
        self.assertEqual(data[52:], bytes.fromhex("015400 016100 016200 00000000 0000"))

    def test_version_word(self):
        cases = [(19, 1, 0, 0x00131000), (19, 2, 1, 0x00132001), (20, 3, 0, 0x00143000),
                 (18, 2, 0, 0x00120000), (7, 1, 0, 0x00070000)]
        for major, kind, minor, word in cases:
            h = Header(major=major, coding_kind=kind, minor=minor)
            self.assertEqual(struct.unpack_from("<I", h.to_bytes(), 8)[0], word)

    def test_old_versions_store_old_language_codes(self):
        cases = [(15, 1033, 1049, (1, 2)), (9, 1031, 32775, (3, 26)), (16, 1033, 1049, (1033, 1049))]
        for major, lang_h, lang_c, stored in cases:
            h = Header(major=major, headings_language=lang_h, contents_language=lang_c)
            self.assertEqual(struct.unpack_from("<HH", h.to_bytes(), 48), stored)
        with self.assertRaises(ValueError):
            Header(major=15, headings_language=1055).to_bytes()  # Turkish: old id 27

    def test_major_9_strings_and_tail_fields(self):
        f = reader.read_header(sample_header(9).to_bytes())
        self.assertEqual((f["title"], f["second"], f["third"], f["first"], f["last"]),
                         ("Sample", "two", "3", "apple", "zebra"))
        h = sample_header(19, first_tail_string="x" * 300, sound_archive_name="EnRu.tsa",
                          own_dictionary=1, id_second=2, id_third=3, id_value64=1 << 40,
                          extra_data=b"\xaa\xbb")
        f = reader.read_header(h.to_bytes())
        self.assertEqual((f["extra"], f["tail1"], f["tail2"], f["tail_string"], f["number"],
                          f["id2"], f["id3"], f["id64"], f["own"], f["sound"]),
                         (b"\xaa\xbb", 0x01020304, 9, "x" * 300, 4711, 2, 3, 1 << 40, 1, "EnRu.tsa"))
        self.assertEqual(f["measured"], len(h.to_bytes()))

    def test_strings(self):
        self.assertEqual(packed_count(254), b"\xfe")
        self.assertEqual(packed_count(255), b"\xff\xff\x00\x00\x00")
        self.assertEqual(archive_string("AB"), bytes.fromhex("0241004200"))
        self.assertEqual(archive_string("x" * 300)[:5], bytes.fromhex("FF2C010000"))
        for bad in (Header(title="x" * 256), Header(title="\U0001F600")):
            with self.assertRaises(ValueError):
                bad.to_bytes()

    def test_decoder_sample_range(self):
        cases = [((1000, 5000), (1000, 160)), ((100, 120), (104, 16)),
                 ((0, 300), (216, 84)), ((10, 10), (10, 0))]
        for (a, b), expected in cases:
            self.assertEqual(decoder_sample_range(a, b), expected, (a, b))


if __name__ == "__main__":
    unittest.main()
