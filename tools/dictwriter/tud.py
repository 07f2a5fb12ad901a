"""User dictionaries: the index file (.tud) with byte-record pages and its
contents file (.zdx) with the article texts."""

import struct

from .coder import stored_page
from .header import Header
from .index import PAGE_SIZE, Entry, IndexBuilder, describe_index
from .tsd import Layout, _check_items, _text

PAGE_HEADER_SIZE = 12
LONG_LENGTH = 0xFFFF


def zdx_article(text):
    """A stored article of a contents file: little-endian length in UTF-16
    units (65535 announcing a 32-bit length), then the units."""
    data = text.encode("utf-16-le")
    n = len(data) // 2
    if n >= LONG_LENGTH:
        return struct.pack("<HI", LONG_LENGTH, n) + data
    return struct.pack("<H", n) + data


def leaf_record(entry):
    if len(entry.text) > 255:
        raise ValueError("user-dictionary heading longer than 255: %r" % entry.text)
    size = 7 + 2 * len(entry.text) + 3 * len(entry.extended)
    out = struct.pack("<HB", size, len(entry.text))
    out += b"".join(struct.pack("<H", ord(c)) for c in entry.text)
    out += struct.pack("<i", entry.article)
    out += b"".join(struct.pack("<BH", pos, ord(ch)) for pos, ch in entry.extended)
    return out


def node_record(child, key):
    out = struct.pack("<H", stored_page(child))
    if key is None:
        return out
    if len(key) > 255:
        raise ValueError("separator longer than 255: %r" % key)
    return out + bytes([len(key)]) + b"".join(struct.pack("<H", ord(c)) for c in key)


def page_bytes(page):
    if page.leaf:
        records = b"".join(leaf_record(e) for e in page.entries)
    else:
        records = b"".join(node_record(child, key) for child, key in page.entries)
    end = PAGE_HEADER_SIZE + len(records)
    if end > PAGE_SIZE:
        raise AssertionError("page %d overflows" % page.number)
    head = struct.pack("<HHHHHH", 1 if page.leaf else 0, page.number,
                       stored_page(page.previous), stored_page(page.parent),
                       stored_page(page.next), end)
    return head + records + bytes(PAGE_SIZE - end)


def write_tud(items, header=None, min_index_offset=0, max_leaf_entries=0,
              max_node_entries=0, overrides=None, patches=()):
    """Lays out a user dictionary from items already in index order; returns
    the layout of the .tud file and the bytes of its .zdx file."""
    header = header or Header()
    # Contents files hold UTF-16, so articles may use surrogate pairs.
    _check_items(items, compiled_articles=False)

    contents = bytearray()
    offsets = {}
    for item in items:
        if item.article not in offsets:
            offsets[item.article] = len(contents)
            contents += zdx_article(_text(item.article))
    entries = [Entry(i.heading, list(i.extended) if i.extended else (), offsets[i.article])
               for i in items]

    builder = IndexBuilder(
        PAGE_SIZE, PAGE_HEADER_SIZE,
        lambda previous, e: 7 + 2 * len(e.text) + 3 * len(e.extended),
        lambda previous, child, key: 2 if key is None else 3 + 2 * len(key),
        max_leaf_entries, max_node_entries)
    pages = builder.build(entries)

    describe_index(header, entries, pages)
    h = header.measured_length()
    header.header_length = h
    header.offset_a = header.offset_b = h
    header.offset_c = max(h, min_index_offset)
    for name, value in (overrides or {}).items():
        if not hasattr(header, name):
            raise ValueError("no header field %r" % name)
        setattr(header, name, value)
    header.decoder_sample = b""

    image = bytearray(header.to_bytes())
    image += bytes(max(0, header.offset_c - len(image)))
    for page in pages:
        image += page_bytes(page)
    for offset, data in patches:
        image[offset:offset + len(data)] = data
    return Layout(header, bytes(image), pages, None, offsets), bytes(contents)
