"""Compiled dictionaries (.tsd): header, annotation, decoder tables,
articles and the bit-packed index pages."""

import multiprocessing
import os
import struct
import subprocess
import tempfile
from array import array
from collections import Counter
from contextlib import contextmanager
from itertools import chain
from dataclasses import dataclass, field

from .bits import BitWriter
from .coder import (CODING1, CODING2, SELF_FLAG, DecoderTables, NumberCoder,
                    article_frequencies, check_bmp, copies, literal_code, phrase_code,
                    self_code, stored_page, tokenize)
from .header import KIND_CODING1, KIND_CODING2, Header, decoder_sample_range
from .index import (PAGE_SIZE, Entry, IndexBuilder, common_prefix, describe_index,
                    node_prefix)

PAGE_BITS = PAGE_SIZE * 8
PAGE_HEADER_BITS = 88


@dataclass(slots=True)
class Item:
    """A heading with its article text, as the writers take them."""
    heading: str
    article: str = ""
    extended: list = field(default_factory=list)
    # For damaged articles: the codes to store instead of the text's own,
    # and the length field to store.
    tokens: list = None
    length: int = None


@dataclass
class Layout:
    header: Header
    image: bytes
    pages: list
    tables: DecoderTables = None
    article_offsets: dict = field(default_factory=dict)  # article text -> offset from B
    # With the articles spooled: the image's pieces, bytes or (file, size).
    parts: list = None

    def page_offset(self, number):
        return self.header.offset_c + PAGE_SIZE * number

    def write(self, f):
        """Writes the image into the file f, piece by piece."""
        if self.parts is None:
            f.write(self.image)
            return
        for part in self.parts:
            if isinstance(part, tuple):
                source, size = part
                source.seek(0)
                while size:
                    chunk = source.read(min(size, 1 << 20))
                    if not chunk:
                        raise ValueError("the articles' scratch file is cut short")
                    f.write(chunk)
                    size -= len(chunk)
            else:
                f.write(part)

    def close(self):
        """Lets go of the scratch files of the parts."""
        for part in self.parts or ():
            if isinstance(part, tuple):
                part[0].close()


def article_coding(header):
    """The article coding a header selects (kind 1 means coding 2)."""
    if header.major >= 19 and header.coding_kind == KIND_CODING2:
        return CODING2
    return CODING1


def set_coding(header, coding):
    if coding is None:
        return
    if header.major < 19:
        if coding != CODING1:
            raise ValueError("major versions below 19 have coding 1 only")
        return
    header.coding_kind = KIND_CODING2 if coding == CODING2 else KIND_CODING1


def _text(article):
    """An item's article text: the source reader may keep it as UTF-8."""
    return article.decode("utf-8") if isinstance(article, bytes) else article


def _check_items(items, compiled_articles=True):
    for item in items:
        if not item.heading:
            raise ValueError("empty heading")
        check_bmp(item.heading, "heading")
        if compiled_articles:
            # UTF-8 takes four bytes, the first F0 or above, past U+FFFF.
            if not isinstance(item.article, bytes) or item.article and max(item.article) >= 0xF0:
                check_bmp(_text(item.article), "article")
        previous = -1
        for n, (pos, ch) in enumerate(item.extended):
            # Each insertion must be reachable: at most the text and the
            # insertions before it stand in front of it.
            if not previous < pos <= min(255, len(item.heading) + n) or ord(ch) > 0xFFFF:
                raise ValueError("bad extended part of %r" % item.heading)
            previous = pos
        if len(item.extended) > 255:
            raise ValueError("extended part of %r too long" % item.heading)


def write_tsd(items, header=None, annotation="", phrase=None, coding=None,
              min_index_offset=PAGE_SIZE, max_leaf_entries=0, max_node_entries=0,
              phrase_copies=True, self_copies=True, overrides=None, patches=(),
              page_hook=None, tables_hook=None, copy_helper=None, spool=None):
    """Lays out a compiled dictionary from items already in index order.

    header supplies title, languages, version and the other given fields;
    the writer fills in counts, offsets, page numbers and headings.  The
    articles region is padded so that C is at least min_index_offset (the
    reader refuses the neighbour field "none" when C < 512).  overrides are
    header fields set after layout (checksums are computed afterwards unless
    overridden too); patches are (offset, bytes) written over the result.
    page_hook(pages) may change the pages before they are written (an
    entry's prefix, a node entry's third element: a forced prefix length);
    tables_hook(tables) may change the decoder tables before they are stored
    (the pages and articles are already coded then).  copy_helper is a
    program that finds the articles' copies as copies() does and, with no
    phrase given, chooses it as default_phrase() does (the same file, sooner).
    spool is an ArticleSpool that holds the articles instead: each item's
    article is then its number there, and the helper codes them and chooses
    the phrase (the same file again; the image comes back as parts).
    """
    header = header or Header()
    set_coding(header, coding)
    coding = article_coding(header)
    _check_items(items, compiled_articles=spool is None)
    if spool:
        if phrase is not None or patches or not (phrase_copies and self_copies) or \
                any(i.tokens is not None for i in items):
            raise ValueError("spooled articles take the chosen phrase, every copy and no damage")
        literals, copy_counts, phrase, _ = spool.counts([i.article for i in items], annotation)
        damaged = {}
    else:
        texts = list(dict.fromkeys(i.article for i in items if i.tokens is None))
        spans = [(start, min(start + CHUNK, len(texts))) for start in range(0, len(texts), CHUNK)]
        workers = WORKERS if len(texts) >= PARALLEL_TEXTS else 1
        helper = copy_helper and texts
        if phrase is None and not helper:
            phrase = default_phrase(chain(map(_text, texts), [annotation]))
        # The copies wait in a scratch file for the codes; the literals between
        # them are the text's own characters.
        found = tempfile.TemporaryFile()
        if helper:
            try:
                literals, copy_counts, places, phrase = _helper_copies(
                    copy_helper, texts, spans, phrase, phrase_copies, self_copies, found, annotation)
            except BaseException:
                found.close()
                raise
        else:
            literals, copy_counts = Counter(), Counter()
            places = []
            _SHARED["first"] = texts, phrase, phrase_copies, self_copies
            with _mapper(workers) as each:
                for chunk_literals, chunk_copies, blob in each(_first_pass, spans):
                    literals.update(chunk_literals)
                    copy_counts.update(chunk_copies)
                    places.append((found.tell(), len(blob)))
                    found.write(blob)
            del _SHARED["first"]
        found.flush()
        damaged = {i: item.tokens for i, item in enumerate(items) if item.tokens is not None}
    annotation_tokens = tokenize(annotation, phrase, phrase_copies, self_copies)

    article_freqs = article_frequencies(coding, list(damaged.values()) + [annotation_tokens])
    for c, count in literals.items():
        article_freqs[literal_code(coding, ord(c))] += count
    for size, count in copy_counts.items():
        code = self_code(coding, size - SELF_FLAG) if size >= SELF_FLAG else phrase_code(coding, size)
        article_freqs[code] += count
    entries = [Entry(i.heading, list(i.extended) if i.extended else ()) for i in items]
    heading_freqs = Counter()
    for c, count in Counter("".join(e.text for e in entries)).items():
        heading_freqs[ord(c)] = count
    prefix_freqs, postfix_freqs = Counter(), Counter()
    previous = ""
    for e in entries:
        p = common_prefix(previous, e.text)
        prefix_freqs[p] += 1
        postfix_freqs[len(e.text) - p] += 1
        previous = e.text
    longest = max([1] + [len(e.text) for e in entries])
    prefix_freqs.setdefault(longest, 0)
    postfix_freqs.setdefault(longest, 0)

    tables = DecoderTables(coding, phrase, article_freqs, heading_freqs,
                           prefix_freqs, postfix_freqs, NumberCoder(2), NumberCoder(2))

    offsets = {}
    if spool:
        # The coded articles go from the helper into a scratch file.
        region = tempfile.TemporaryFile()
        try:
            at, size = spool.region(tables, region)
        except BaseException:
            region.close()
            raise
        for e, offset in zip(entries, at):
            e.article = offset
        del at
        articles = region, size
    else:
        articles = bytearray()
        _SHARED["second"] = texts, tables, found.fileno()
        with _mapper(workers) as each:
            for (start, end), (coded, lengths) in zip(spans, each(_second_pass, zip(spans, places))):
                at = len(articles)
                for text, n in zip(texts[start:end], lengths):
                    offsets[text] = at
                    at += n
                articles += coded
        del _SHARED["second"]
        found.close()
        del texts
        for i, article_tokens in damaged.items():
            offsets[i] = len(articles)
            articles += tables.encode_article(_text(items[i].article), article_tokens, items[i].length)
        for i, (e, item) in enumerate(zip(entries, items)):
            e.article = offsets[i if item.tokens is not None else item.article]
        size = len(articles)
    tables.offset_coder = NumberCoder.best_for(e.article for e in entries) if entries \
        else NumberCoder(2)

    pages = _pack(entries, tables, max_leaf_entries, max_node_entries)

    describe_index(header, entries, pages)
    if page_hook:
        page_hook(pages)
    page_bytes = b"".join(_page_bytes(p, tables) for p in pages)

    annotation_bytes = tables.encode_article(annotation, annotation_tokens)
    if tables_hook:
        tables_hook(tables)
    table_bytes = tables.store()
    h = header.measured_length()
    header.offset_a = h + len(annotation_bytes)
    header.offset_b = header.offset_a + len(table_bytes)
    header.offset_c = max(header.offset_b + size, min_index_offset)
    padding = bytes(header.offset_c - header.offset_b - size)
    if spool:
        parts = [None, annotation_bytes, table_bytes, articles, padding, page_bytes]
    else:
        articles += padding
        parts = [None, annotation_bytes, table_bytes, articles, page_bytes]
    del articles, padding, page_bytes
    header.header_length = h

    for name, value in (overrides or {}).items():
        if not hasattr(header, name):
            raise ValueError("no header field %r" % name)
        setattr(header, name, value)

    # The decoder sample is read from the file at the header's offsets A and B.
    if header.major >= 19 and header.coding_kind == KIND_CODING2:
        start, n = decoder_sample_range(header.offset_a, header.offset_b)
        if spool:
            parts[0] = bytes(h)
            header.decoder_sample = _read_parts(parts, max(0, start), n)
        else:
            image = bytes(h) + annotation_bytes + table_bytes
            if not 0 <= start <= start + n <= len(image):
                image += bytes(parts[3]) + parts[4]
            header.decoder_sample = image[start:start + n]
            del image
    else:
        header.decoder_sample = b""
    parts[0] = header.to_bytes()
    for i in damaged:
        del offsets[i]
    if spool:
        return Layout(header, None, pages, tables, offsets, parts)
    image = b"".join(parts)
    del parts
    if patches:
        image = bytearray(image)
        for offset, data in patches:
            image[offset:offset + len(data)] = data
    return Layout(header, bytes(image), pages, tables, offsets)


def _read_parts(parts, start, n):
    """Bytes start..start+n of the parts joined, as far as they reach."""
    out = bytearray()
    at = 0
    for part in parts:
        if n <= 0:
            break
        if isinstance(part, tuple):
            source, size = part
        else:
            source, size = None, len(part)
        if start < at + size:
            skip = max(0, start - at)
            take = min(size - skip, n)
            if source is None:
                out += part[skip:skip + take]
            else:
                out += os.pread(source.fileno(), take, skip)
            start += take
            n -= take
        at += size
    return bytes(out)


# Large dictionaries split their articles' work among processes (forked, so
# that the texts and tables are theirs without copying), in chunks whose
# results are put together in order: the file is the same either way.
WORKERS = max(1, min(4, os.cpu_count() or 1))
PARALLEL_TEXTS = 20000
CHUNK = 2000
_SHARED = {}


@contextmanager
def _mapper(workers):
    if workers <= 1:
        yield map
        return
    with multiprocessing.get_context("fork").Pool(workers) as pool:
        yield pool.imap


def _first_pass(span):
    """Copies of a chunk of texts (packed, each after its count) and the
    counts of their literals and copies."""
    texts, phrase, phrase_copies, self_copies = _SHARED["first"]
    literals, copy_counts = Counter(), Counter()
    blob = bytearray()
    for text in map(_text, texts[span[0]:span[1]]):
        flat = copies(text, phrase, phrase_copies, self_copies)
        at = 0
        gaps = []
        for k in range(0, len(flat), 3):
            i, size = flat[k], flat[k + 2]
            gaps.append(text[at:i])
            copy_counts[size] += 1
            at = i + (size - SELF_FLAG if size >= SELF_FLAG else size)
        gaps.append(text[at:])
        literals.update("".join(gaps))
        blob += len(flat).to_bytes(4, "little")
        blob += array("I", flat).tobytes()
    return literals, copy_counts, bytes(blob)


def _helper_copies(program, texts, spans, phrase, phrase_copies, self_copies, found, annotation=""):
    """The first pass by the copy helper: its lists go straight into the
    scratch file, its counts, the phrase and the lists' offsets follow them.
    A phrase of None is chosen as default_phrase() chooses it, the
    annotation counted after the texts."""
    flags = (1 if phrase_copies else 0) | (2 if self_copies else 0) | (4 if phrase is None else 0)
    data = (annotation if phrase is None else phrase).encode("utf-8")
    failed = None
    with subprocess.Popen([program], stdin=subprocess.PIPE, stdout=found) as helper:
        put = helper.stdin.write
        try:
            put(struct.pack("<II", flags, len(data)) + data)
            for text in texts:
                data = text if isinstance(text, bytes) else text.encode("utf-8")
                put(len(data).to_bytes(4, "little"))
                put(data)
            helper.stdin.close()
        except BrokenPipeError:
            failed = "stopped reading"
    if helper.returncode != 0 or failed:
        raise ValueError("copy helper %s failed (%s)" % (program, failed or helper.returncode))
    fd = found.fileno()
    size = os.fstat(fd).st_size
    tail = int.from_bytes(os.pread(fd, 4, size - 4), "little") if size >= 4 else 0
    counts = os.pread(fd, tail, size - tail) if 4 <= tail <= size else b""
    literals, copy_counts = Counter(), Counter()
    at = 0
    for into, key in ((literals, chr), (copy_counts, int)):
        n = int.from_bytes(counts[at:at + 4], "little")
        at += 4
        for value, count in struct.iter_unpack("<IQ", counts[at:at + 12 * n]):
            into[key(value)] = count
        at += 12 * n
    n = int.from_bytes(counts[at:at + 4], "little")
    phrase = counts[at + 4:at + 4 + n].decode("utf-8")
    at += 4 + n
    offsets = array("Q")
    offsets.frombytes(counts[at:at + 8 * len(texts)])
    if len(offsets) != len(texts) or at + 8 * len(texts) + 4 != len(counts):
        raise ValueError("copy helper %s gave back %d lists for %d texts"
                         % (program, len(offsets), len(texts)))
    offsets.append(size - tail)
    return literals, copy_counts, [(offsets[s], offsets[e] - offsets[s]) for s, e in spans], phrase


class ArticleSpool:
    """The articles handed to the copy helper as the source is read: the
    writer keeps each article's number, the helper the texts; it counts
    their literals and copies, chooses the phrase (with none given) and,
    with the codes made of those counts, writes the articles region."""

    def __init__(self, program, phrase=None):
        self.program = program
        self.phrase = phrase
        self.count = 0
        self._helper = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._put(struct.pack("<I", 8 | 3 | (4 if phrase is None else 0)))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self._helper.poll() is None:
            self._helper.kill()
        self._helper.wait()
        for pipe in (self._helper.stdin, self._helper.stdout):
            try:
                pipe.close()
            except OSError:
                pass

    def _fail(self, what=None):
        self.close()
        raise ValueError("copy helper %s failed (%s)" % (self.program, what or self._helper.returncode))

    def _put(self, data):
        try:
            self._helper.stdin.write(data)
        except (BrokenPipeError, ValueError):
            self._fail("stopped reading")

    def _get(self, n):
        data = self._helper.stdout.read(n)
        if len(data) != n:
            self._fail()
        return data

    def _number(self, size=4):
        return int.from_bytes(self._get(size), "little")

    def add(self, article):
        """Spools an article (UTF-8 bytes); returns its number."""
        # UTF-8 takes four bytes, the first F0 or above, past U+FFFF.
        if article and max(article) >= 0xF0:
            check_bmp(article.decode("utf-8"), "article")
        self._put(len(article).to_bytes(4, "little"))
        self._put(article)
        self.count += 1
        return self.count - 1

    def counts(self, order, annotation=""):
        """Ends the texts and gives the items' article numbers in file order;
        returns the literals' and copies' counts, the phrase and the number
        of distinct articles."""
        data = (annotation if self.phrase is None else self.phrase).encode("utf-8")
        self._put(b"\xff\xff\xff\xff" + struct.pack("<I", len(data)) + data)
        self._items = len(order)
        self._put(struct.pack("<I", len(order)) + array("I", order).tobytes())
        try:
            self._helper.stdin.flush()
        except BrokenPipeError:
            self._fail("stopped reading")
        literals, copy_counts = Counter(), Counter()
        for into, key in ((literals, chr), (copy_counts, int)):
            n = self._number()
            for value, count in struct.iter_unpack("<IQ", self._get(12 * n)):
                into[key(value)] = count
        phrase = self._get(self._number()).decode("utf-8")
        return literals, copy_counts, phrase, self._number()

    def region(self, tables, into):
        """Sends the articles' codes; the coded region goes into the file
        into.  Returns each item's offset there and the region's size."""
        literal, phrase, own = tables._article_codes()
        data = bytearray(struct.pack("<I", tables.phrase_width))
        for codes in (literal, {**phrase, **{n + SELF_FLAG: c for n, c in own.items()}}):
            data += struct.pack("<I", len(codes))
            for value, bits in sorted(codes.items()):
                data += struct.pack("<IIQ", value, len(bits), int(bits, 2))
        self._put(bytes(data))
        try:
            self._helper.stdin.close()
        except BrokenPipeError:
            self._fail("stopped reading")
        offsets = array("Q")
        offsets.frombytes(self._get(8 * self._items))
        size = self._number(8)
        left = size
        while left:
            chunk = self._helper.stdout.read(min(left, 1 << 20))
            if not chunk:
                self._fail()
            into.write(chunk)
            left -= len(chunk)
        into.flush()
        if self._helper.stdout.read(1) or self._helper.wait() != 0:
            self._fail()
        return offsets, size

def _second_pass(job):
    """The coded articles of a chunk of texts, and their lengths."""
    (start, end), (offset, size) = job
    texts, tables, fd = _SHARED["second"]
    blob = os.pread(fd, size, offset)
    coded = bytearray()
    lengths = []
    at = 0
    for text in texts[start:end]:
        n = int.from_bytes(blob[at:at + 4], "little")
        flat = array("I")
        flat.frombytes(blob[at + 4:at + 4 + 4 * n])
        at += 4 + 4 * n
        code = tables.encode_copies(_text(text), flat)
        lengths.append(len(code))
        coded += code
    return bytes(coded), lengths


def default_phrase(texts, size=256):
    """Frequent words of the articles, so that phrase copies get used."""
    words = Counter()
    for text in texts:
        words.update([word for word in text.split() if len(word) >= 4])
    chosen = []
    length = 0
    # Words take five characters or more with their space: the loop ends
    # within the first size // 5 + 1 of them.
    for word, count in words.most_common(size // 5 + 1):
        if count < 2 or length + len(word) + 1 > size:
            break
        chosen.append(word)
        length += len(word) + 1
    return " ".join(chosen) or " "


def _pack(entries, tables, max_leaf_entries, max_node_entries):
    def leaf_cost(previous, e):
        p = common_prefix(previous, e.text)
        cost = tables.length_size(tables.prefix_tree, p) + \
            tables.length_size(tables.postfix_tree, len(e.text) - p) + \
            tables.heading_size(e.text[p:]) + tables.offset_coder.size(e.article) + 1
        return cost + (8 + 24 * len(e.extended) if e.extended else 0)

    def node_cost(previous_key, child, key):
        cost = tables.page_coder.size(child)
        if key is not None:
            p = node_prefix(previous_key, key)
            cost += tables.length_size(tables.prefix_tree, p) + \
                tables.length_size(tables.postfix_tree, len(key) - p) + \
                tables.heading_size(key[p:])
        return cost

    builder = IndexBuilder(PAGE_BITS, PAGE_HEADER_BITS, leaf_cost, node_cost,
                           max_leaf_entries, max_node_entries)
    estimate = 2 + sum(leaf_cost("", e) for e in entries) // (PAGE_BITS - PAGE_HEADER_BITS)
    tables.page_coder = NumberCoder.best_for(range(estimate * 2))
    pages = builder.build(entries)
    best = NumberCoder.best_for(c for p in pages if not p.leaf for c, _ in p.entries)
    if best.width != tables.page_coder.width and len(pages) > 1:
        # Page numbers cost nothing in a leaf: only the nodes change.
        tables.page_coder = best
        pages = builder.build(entries, [p for p in pages if p.leaf])
    return pages


def _page_bytes(page, tables):
    w = BitWriter()
    w.write(1 if page.leaf else 0, 1)
    for number in (page.number, page.previous, page.parent, page.next):
        w.write(stored_page(number), 16)
    w.write(len(page.entries), 16)
    w.align()
    if page.leaf:
        # A leaf's bits as one string of its codes, made a number once.
        prefix_codes = tables.prefix_tree.codes
        postfix_codes = tables.postfix_tree.codes
        offset_bits = tables.offset_coder.bits
        bits = []
        put = bits.append
        previous = ""
        for e in page.entries:
            text = e.text
            p = common_prefix(previous, text) if e.prefix is None else e.prefix
            put(prefix_codes[p])
            put(postfix_codes[max(0, len(text) - p)])
            put(tables.heading_bits(text[p:]))
            put(offset_bits(e.article))
            if e.extended:
                if len(e.extended) > 255:
                    raise ValueError("extended part of %r too long" % text)
                put("1{:08b}".format(len(e.extended)))
                for pos, ch in e.extended:
                    if not 0 <= pos <= 255 or ord(ch) > 0xFFFF:
                        raise ValueError("bad extended part of %r" % text)
                    put("{:08b}{:016b}".format(pos, ord(ch)))
            else:
                put("0")
            previous = text
        w.write_bits("".join(bits))
    else:
        previous = ""
        for child, key, *forced in page.entries:
            tables.page_coder.encode(w, stored_page(child))
            if key is not None:
                p = forced[0] if forced else node_prefix(previous, key)
                tables.prefix_tree.encode(w, p)
                tables.postfix_tree.encode(w, len(key) - p)
                tables.encode_heading(w, key[p:])
                previous = key
    data = w.to_bytes()
    if len(data) > PAGE_SIZE:
        raise AssertionError("page %d overflows" % page.number)
    return data + bytes(PAGE_SIZE - len(data))
