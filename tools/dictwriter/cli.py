"""Command line: dictwriter {tsd,tud} SOURCE -o OUTPUT [options]."""

import argparse
import gc
import json
import os
import sys

from . import corrupt, order, source
from .header import Header
from .languages import langid
from .tsd import ArticleSpool, Layout, write_tsd
from .tud import write_tud


def _number(text):
    return int(text, 0)


def _setting(text):
    name, sep, value = text.partition("=")
    if not sep:
        raise argparse.ArgumentTypeError("expected FIELD=VALUE: %r" % text)
    try:
        return name, int(value, 0)
    except ValueError:
        return name, value


def _patch(text):
    offset, sep, data = text.partition(":")
    if not sep:
        raise argparse.ArgumentTypeError("expected OFFSET:HEX: %r" % text)
    return int(offset, 0), bytes.fromhex(data)


def parser():
    p = argparse.ArgumentParser(prog="dictwriter", description=(
        "Writes compiled (.tsd) or user (.tud with .zdx) dictionaries from a plain "
        "text source, as test data for the dictionary engine."))
    p.add_argument("kind", choices=("tsd", "tud", "garbage"),
                   help="garbage: SOURCE is ignored; bytes that no reader takes for a dictionary")
    p.add_argument("source")
    p.add_argument("-o", "--output", required=True)
    p.add_argument("--zdx", help="contents file of a .tud (default: beside it)")
    p.add_argument("--title")
    p.add_argument("--index-language")
    p.add_argument("--contents-language")
    p.add_argument("--major", type=int)
    p.add_argument("--coding", type=int, choices=(1, 2))
    p.add_argument("--revision", type=_number)
    p.add_argument("--annotation")
    p.add_argument("--minor", type=_number, help="low 12 bits of the version word (offset 8)")
    p.add_argument("--own", action="store_true", help="set the own-dictionary flag (major 18 and above)")
    p.add_argument("--sound-archive", help="name of the sound archive (major 19 and above)")
    p.add_argument("--size", type=_number, default=600, help="garbage: length of the file")
    p.add_argument("--seed", type=_number, default=1, help="garbage: seed of the bytes")
    p.add_argument("--presorted", action="store_true",
                   help="the headings stand in index order (no sorting)")
    p.add_argument("--sort-helper", metavar="PROGRAM",
                   help="sort with PROGRAM LANGID: headings in on stdin, sorted out on stdout")
    p.add_argument("--copy-helper", metavar="PROGRAM",
                   help="choose the phrase and find the articles' copies with PROGRAM (the same file, sooner)")
    p.add_argument("--min-index-offset", type=_number,
                   help="pad so that the index starts at this offset or later")
    p.add_argument("--leaf-entries", type=int, default=0, help="at most N headings per leaf")
    p.add_argument("--node-entries", type=int, default=0, help="at most N children per node")
    p.add_argument("--set", type=_setting, action="append", default=[], metavar="FIELD=VALUE",
                   help="set a header field after layout (corrupt files)")
    p.add_argument("--patch", type=_patch, action="append", default=[], metavar="OFFSET:HEX",
                   help="write bytes over the result (corrupt files)")
    p.add_argument("--corrupt", action="append", default=[], metavar="NAME",
                   help="damage the file in a named way: for .tsd %s; for .tud %s" % (
                       ", ".join(corrupt.TSD), ", ".join(corrupt.TUD)))
    p.add_argument("--layout", metavar="JSON",
                   help="also write the offsets of the regions, pages and articles")
    return p


def garbage(size, seed):
    """Deterministic bytes (a 32-bit LCG) that never start with the signature."""
    out = bytearray()
    state = seed & 0xFFFFFFFF
    while len(out) < size:
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(state >> 24)
    if out[:1] == b"T":
        out[0] = 0
    return bytes(out)


def build(args):
    if args.kind == "garbage":
        return {args.output: garbage(args.size, args.seed)}
    spool = None
    if args.kind == "tsd" and args.copy_helper and not args.corrupt and not args.patch:
        # The articles go to the helper as they are read: the writer keeps
        # the headings, and the helper codes the articles.
        spool = ArticleSpool(args.copy_helper)
    try:
        return _build(args, spool)
    finally:
        if spool:
            spool.close()


def _build(args, spool):
    src = source.read(args.source, compact=True, spool=spool and spool.add)
    f = dict(src.fields)
    for key in ("title", "index_language", "contents_language", "major", "coding",
                "revision", "annotation"):
        value = getattr(args, key)
        if value is not None:
            f[key] = value
    header = Header()
    header.title = f.get("title", os.path.splitext(os.path.basename(args.source))[0])
    header.headings_language = langid(f.get("index_language", "English"))
    header.contents_language = langid(f.get("contents_language", "Russian"))
    header.major = f.get("major", 19)
    header.revision = f.get("revision", 1)
    header.sound_archive_name = f.get("sound_archive_name", "")
    header.dictionary_number = f.get("dictionary_number", 0)
    header.own_dictionary = f.get("own_dictionary", 0)
    if args.own:
        header.own_dictionary = 1
    if args.sound_archive is not None:
        header.sound_archive_name = args.sound_archive
    if args.minor is not None:
        header.minor = args.minor

    items = src.items
    if args.sort_helper:
        items = order.sort_with_helper(items, header.headings_language, args.sort_helper)
    elif not (args.presorted or f.get("sorted")):
        items = sorted(items, key=lambda i: order.sort_key(i.heading, header.headings_language))
    header.alphabet = order.default_alphabet([i.heading for i in items],
                                             header.headings_language)
    overrides = dict(args.set)
    # Text fields shape the header's length and so the layout: they are set
    # before it, so that --set title=... or sound_archive_name=... gives a
    # sound file; the other fields are set over the finished layout.
    for name in [n for n, v in overrides.items() if isinstance(v, str)]:
        if isinstance(getattr(header, name, None), str):
            setattr(header, name, overrides.pop(name))
    if args.kind == "tsd":
        items, page_hook, tables_hook = corrupt.apply_tsd(args.corrupt, items)
        layout = write_tsd(items, header, annotation=f.get("annotation", ""),
                           coding=f.get("coding"),
                           min_index_offset=args.min_index_offset
                           if args.min_index_offset is not None else 512,
                           max_leaf_entries=args.leaf_entries,
                           max_node_entries=args.node_entries,
                           overrides=overrides, patches=args.patch,
                           page_hook=page_hook, tables_hook=tables_hook,
                           copy_helper=args.copy_helper, spool=spool)
        outputs = {args.output: layout if spool else layout.image}
    else:
        layout, contents = write_tud(items, header,
                                     min_index_offset=args.min_index_offset or 0,
                                     max_leaf_entries=args.leaf_entries,
                                     max_node_entries=args.node_entries,
                                     overrides=overrides, patches=args.patch)
        image, contents = corrupt.apply_tud(args.corrupt, layout, contents)
        zdx = args.zdx or os.path.splitext(args.output)[0] + ".zdx"
        outputs = {args.output: image, zdx: contents}
        if f.get("annotation"):
            # A user dictionary's annotation is the text file beside it.
            ann = os.path.splitext(args.output)[0] + ".ann"
            outputs[ann] = b"\xff\xfe" + f["annotation"].encode("utf-16-le")
    if args.layout:
        outputs[args.layout] = json.dumps(describe(layout), indent=1,
                                          ensure_ascii=False).encode("utf-8")
    return outputs


def describe(layout):
    """Where everything stands, for tests that damage files by offset."""
    h = layout.header
    pages = []
    for p in layout.pages:
        entry = {"number": p.number, "offset": layout.page_offset(p.number), "leaf": p.leaf,
                 "previous": p.previous, "next": p.next, "parent": p.parent}
        if p.leaf:
            entry["headings"] = [{"text": e.text, "article": e.article} for e in p.entries]
        else:
            entry["children"] = [{"page": c, "key": k} for c, k, *_ in p.entries]
        pages.append(entry)
    return {"header_length": h.header_length, "offset_a": h.offset_a, "offset_b": h.offset_b,
            "offset_c": h.offset_c, "root_page": h.root_page, "heading_count": h.heading_count,
            "pages": pages}


def main(argv=None):
    args = parser().parse_args(argv)
    # Nothing the writer makes refers to itself, and collections over
    # hundreds of thousands of entries cost seconds.
    gc.disable()
    try:
        outputs = build(args)
    except (ValueError, OSError) as error:
        print("dictwriter: %s" % error, file=sys.stderr)
        return 1
    for path, data in outputs.items():
        with open(path, "wb") as f:
            if isinstance(data, Layout):
                data.write(f)
                data.close()
            else:
                f.write(data)
    return 0
