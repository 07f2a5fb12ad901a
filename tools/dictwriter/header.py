"""The header shared by compiled (.tsd) and user (.tud) dictionaries."""

import struct
from dataclasses import dataclass, field

from . import crc
from .languages import old_code

SIGNATURE = b"TaviMo\0\0"

# Coding kinds of the version word (major 19 and above).
KIND_CODING2 = 1
KIND_CODING1 = 2
KIND_REFUSED = 3


def short_string(text):
    units = utf16_units(text, "short string")
    if len(units) > 255:
        raise ValueError("short string longer than 255 characters: %r" % text)
    return bytes([len(units)]) + b"".join(struct.pack("<H", u) for u in units)


def packed_count(n):
    return bytes([n]) if n <= 254 else b"\xff" + struct.pack("<I", n)


def archive_string(text):
    units = utf16_units(text, "archive string")
    return packed_count(len(units)) + b"".join(struct.pack("<H", u) for u in units)


def utf16_units(text, what):
    # The reader measures a header string by its characters and writes each
    # back as one unit, so a surrogate pair would break the length check.
    units = [ord(c) for c in text]
    if any(u > 0xFFFF for u in units):
        raise ValueError("%s holds a character above U+FFFF: %r" % (what, text))
    return units


@dataclass
class Header:
    major: int = 19
    coding_kind: int = KIND_CODING1
    minor: int = 0
    checksum: int = None  # None: computed
    revision: int = 1
    heading_count: int = 0
    header_length: int = None  # None: measured
    offset_a: int = 0
    offset_b: int = 0
    offset_c: int = 0
    root_page: int = 0
    first_leaf_page: int = 0
    last_leaf_page: int = 0
    user_page: int = 0xFFFF
    headings_language: int = 1033
    contents_language: int = 1049
    title: str = ""
    second_string: str = ""
    third_string: str = ""
    first_heading: str = ""
    last_heading: str = ""
    alphabet: list = field(default_factory=list)
    extra_data: bytes = b""
    tail_value1: int = 0
    tail_value2: int = 0
    tail_checksum: int = None  # None: computed
    first_tail_string: str = ""
    dictionary_number: int = 0
    id_version: int = 1
    id_second: int = 0
    id_third: int = 0
    id_value64: int = 0
    own_dictionary: int = 0
    sound_archive_name: str = ""
    decoder_sample: bytes = b""

    @property
    def version_word(self):
        kind = self.coding_kind if self.major >= 19 else 0
        return (self.major << 16) | ((kind & 15) << 12) | (self.minor & 0xFFF)

    def file_languages(self):
        """The two language fields as stored: old codes up to major 15."""
        if self.major <= 15:
            return old_code(self.headings_language), old_code(self.contents_language)
        return self.headings_language, self.contents_language

    def _variable_part(self, tail_checksum):
        out = bytearray()
        out += short_string(self.title)
        if self.major == 9:
            out += short_string(self.second_string)
            out += short_string(self.third_string)
        out += short_string(self.first_heading)
        out += short_string(self.last_heading)
        out += struct.pack("<i", len(self.alphabet))
        out += b"".join(struct.pack("<H", ord(c) if isinstance(c, str) else c)
                        for c in self.alphabet)
        if self.major >= 18:
            out += struct.pack("<H", len(self.extra_data)) + self.extra_data
            out += struct.pack("<III", self.tail_value1, self.tail_value2, tail_checksum)
            out += archive_string(self.first_tail_string)
            if self.major == 18:
                out += struct.pack("<H", self.dictionary_number)
            else:
                out += packed_count(self.id_version)
                out += struct.pack("<HHHQ", self.dictionary_number, self.id_second,
                                   self.id_third, self.id_value64)
            out += bytes([self.own_dictionary])
            if self.major >= 19:
                out += archive_string(self.sound_archive_name)
        elif 10 <= self.major <= 17:
            out += b"\0\0"  # counted by the header length, never read
        return bytes(out)

    def measured_length(self):
        """The header length the reader measures (and requires at offset 24)."""
        return 52 + len(self._variable_part(0))

    def calculate_crc(self):
        data = bytearray(SIGNATURE)
        hl = self.header_length if self.header_length is not None else self.measured_length()
        data += struct.pack("<IIiIIII", self.version_word, self.revision, self.heading_count,
                            hl, self.offset_a, self.offset_b, self.offset_c)
        # The reader checksums the languages after converting old codes, so
        # the LANGIDs go in whatever the major.
        data += struct.pack("<HHHHHH", self.root_page, self.first_leaf_page,
                            self.last_leaf_page, self.user_page,
                            self.headings_language, self.contents_language)

        def chars(text):
            return b"".join(struct.pack("<I", ord(c)) for c in text)

        data += chars(self.title)
        if 9 <= self.major <= 17:
            data += chars(self.second_string) + chars(self.third_string)
        data += chars(self.first_heading) + chars(self.last_heading)
        data += b"".join(struct.pack("<I", ord(c) if isinstance(c, str) else c)
                         for c in self.alphabet)
        if self.major >= 18:
            data += struct.pack("<IIII", self.tail_value1, self.tail_value2,
                                self.dictionary_number, self.own_dictionary)
            if self.major >= 19 and self.coding_kind == KIND_CODING2:
                data += self.decoder_sample
        value = crc.crc32(data)
        return value if self.major >= 18 else value & ~4

    def to_bytes(self):
        computed = self.calculate_crc()
        checksum = self.checksum if self.checksum is not None else computed
        tail = self.tail_checksum if self.tail_checksum is not None else computed
        hl = self.header_length if self.header_length is not None else self.measured_length()
        lang_h, lang_c = self.file_languages()
        fixed = SIGNATURE + struct.pack(
            "<IIIiIIIIHHHHHH", self.version_word, checksum, self.revision,
            self.heading_count, hl, self.offset_a, self.offset_b, self.offset_c,
            self.root_page, self.first_leaf_page, self.last_leaf_page, self.user_page,
            lang_h, lang_c)
        return fixed + self._variable_part(tail)


def decoder_sample_range(offset_a, offset_b):
    """Start and length of the bytes of region A..B that the reader adds to
    the checksum of a major-19 header of coding kind 1."""
    d = offset_b - offset_a
    q = int(d / 16)
    r = d - 16 * q
    p = offset_a + r * q
    m = d - 128 * int(d / 128)
    return p, max(0, min(offset_b - p, m + 128))
