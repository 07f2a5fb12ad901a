"""The header checksum: a reflected 32-bit CRC over constant 0x82608EDB,
no pre- or post-inversion, start value 0."""

POLY = 0x82608EDB


def _make_table():
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ POLY if c & 1 else c >> 1
        table.append(c)
    return table


TABLE = _make_table()


def crc32(data, crc=0):
    for b in data:
        crc = TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8)
    return crc
