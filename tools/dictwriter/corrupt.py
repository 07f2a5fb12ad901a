"""Named damages for test files: each is a defect that the engine's reader
must refuse, made on top of an otherwise sound file."""

import struct

from .tsd import Item

HYPHEN = "-"


def _wide_node(pages):
    for page in pages:
        if not page.leaf and len(page.entries) >= 3:
            return page
    raise ValueError("this damage needs a node of three children or more "
                     "(use --leaf-entries)")


def _first_leaf(pages):
    leaf = pages[0]
    if not leaf.entries:
        raise ValueError("this damage needs a heading")
    return leaf


def _leaf_prefix(pages):
    # The first entry of a page has no previous heading to share.
    _first_leaf(pages).entries[0].prefix = 1


def _node_postfix_zero(pages):
    node = _wide_node(pages)
    previous = node.entries[0][1]
    node.entries[1] = (node.entries[1][0], previous, len(previous))


def _child_cycle(pages):
    # Root to a node and back: the reader asserts against a node naming
    # itself, so the loop needs two nodes.
    root = pages[-1]
    below = [] if root.leaf else [pages[child] for child, *_ in root.entries]
    nodes = [p for p in below if not p.leaf]
    if not nodes:
        raise ValueError("this damage needs three levels of pages "
                         "(use --leaf-entries and --node-entries)")
    nodes[0].entries[0] = (root.number,) + tuple(nodes[0].entries[0][1:])


def _next_beyond_file(pages):
    leaves = [p for p in pages if p.leaf]
    leaves[-1].next = len(pages)


def _leaf_links_itself(side):
    def damage(pages):
        leaves = [p for p in pages if p.leaf]
        if len(leaves) < 2:
            raise ValueError("this damage needs two leaves (use --leaf-entries)")
        # The second leaf: a walk from the first heading meets it.
        setattr(leaves[1], side, leaves[1].number)
    return damage


def _extended_positions(pages):
    _first_leaf(pages).entries[0].extended = [(3, HYPHEN), (3, HYPHEN)]


def _duplicate_table_value(tables):
    tables.heading_chars.append(tables.heading_chars[0])


def _first_item(items, tokens, length):
    if not items:
        raise ValueError("this damage needs a heading")
    first = items[0]
    items[0] = Item(first.heading, first.article, first.extended, tokens, length)


# name -> (kind of hook, function, what the reader finds)
TSD = {
    "leaf-prefix": ("page", _leaf_prefix, "first leaf entry with prefix length 1"),
    "node-postfix-zero": ("page", _node_postfix_zero, "separator with postfix length 0"),
    "child-cycle": ("page", _child_cycle, "a node below the root leads back to the root"),
    "next-beyond-file": ("page", _next_beyond_file, "last leaf's next page lies past the end"),
    "next-self": ("page", _leaf_links_itself("next"), "second leaf's next page is itself"),
    "previous-self": ("page", _leaf_links_itself("previous"), "second leaf's previous page is itself"),
    "extended-positions": ("page", _extended_positions, "extended positions 3, 3"),
    "duplicate-table-value": ("tables", _duplicate_table_value, "heading table value twice"),
    "self-copy-ahead": ("items", lambda items: _first_item(items, [("s", 0, 3)], 3),
                        "first article starts with a self copy"),
    "article-overshoot": ("items", lambda items: _first_item(
        items, [("c", 0x61), ("c", 0x62), ("c", 0x63), ("s", 0, 3)], 4),
        "first article's last copy runs past its length"),
}


def apply_tsd(names, items):
    """Returns the items and the write_tsd hooks for the named damages."""
    items = list(items)
    page_fns, table_fns = [], []
    for name in names:
        if name not in TSD:
            raise ValueError("unknown damage %r for a .tsd (known: %s)" % (name, ", ".join(TSD)))
        kind, fn, _ = TSD[name]
        if kind == "items":
            fn(items)
        else:
            (page_fns if kind == "page" else table_fns).append(fn)

    def page_hook(pages):
        for fn in page_fns:
            fn(pages)

    def tables_hook(tables):
        for fn in table_fns:
            fn(tables)
    return items, page_hook, tables_hook


TUD = {
    "own-number": "first page names another page as its own",
    "record-size": "first leaf record one byte longer than its heading",
    "negative-length": "first article's 32-bit length is negative",
    "article-none": "first leaf record's article offset is FFFFFFFF",
    "article-past-end": "last article of the contents file one unit longer than the file holds",
    "contents-empty": "contents file of 0 bytes beside an index with headings",
}


def apply_tud(names, layout, contents):
    """Damages a written user dictionary; returns the .tud and .zdx bytes."""
    image, contents = bytearray(layout.image), bytearray(contents)
    c = layout.header.offset_c
    for name in names:
        if name not in TUD:
            raise ValueError("unknown damage %r for a .tud (known: %s)" % (name, ", ".join(TUD)))
        if not layout.pages[0].entries:
            raise ValueError("this damage needs a heading")
        if name == "own-number":
            image[c + 2:c + 4] = struct.pack("<H", 1)
        elif name == "record-size":
            size = struct.unpack_from("<H", image, c + 12)[0]
            image[c + 12:c + 14] = struct.pack("<H", size + 1)
        elif name == "article-none":
            length = image[c + 14]
            struct.pack_into("<i", image, c + 15 + 2 * length, -1)
        elif name == "article-past-end":
            last = max(e.article for p in layout.pages if p.leaf for e in p.entries)
            n = struct.unpack_from("<H", contents, last)[0]
            if n >= 65534:
                raise ValueError("this damage needs a short last article")
            struct.pack_into("<H", contents, last, n + 1)
        elif name == "contents-empty":
            contents = bytearray()
        else:
            length = image[c + 14]
            struct.pack_into("<i", image, c + 15 + 2 * length, len(contents))
            contents += b"\xff\xff\xff\xff\xff\xff"
    return bytes(image), bytes(contents)
