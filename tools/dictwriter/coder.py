"""Decoder tables and the codings of headings, lengths, numbers and articles
of compiled dictionaries."""

from bisect import bisect_left
from collections import Counter
from functools import lru_cache
from itertools import compress, repeat
from operator import add, le, or_

from .bits import BitWriter, bit_length
from .huffman import HuffmanTree, dense_frequencies

CODING1 = 1
CODING2 = 2
LARGEST_ARTICLE_CODE = 0x1007F
LARGEST_HEADING_CHAR = 0xFFFF
MIN_COPY = 3
MAX_COPY = 66
LONG_LENGTH = 0xFFFF  # a stored length of 65535 announces a 32-bit length
SELF_FLAG = 128  # marks a self copy in the lists of copies()


def literal_code(coding, ch):
    return ch if coding == CODING1 else ch + 0x80


def phrase_code(coding, n):
    return (0x10000 if coding == CODING1 else 0) + n - MIN_COPY


def self_code(coding, n):
    return (0x10040 if coding == CODING1 else 0x40) + n - MIN_COPY


def check_bmp(text, what):
    if text and max(text) > "\uffff":
        raise ValueError("%s holds a character above U+FFFF: %r" % (what, text))


@lru_cache(maxsize=16)
def _grams(phrase):
    return frozenset(phrase[i:i + MIN_COPY] for i in range(len(phrase) - MIN_COPY + 1))


def _extend(find, text, i, n, pos, end):
    # The longest match grows from the shortest: a longer one starts no
    # earlier than the first place of a shorter one.
    limit = len(text)
    while n < MAX_COPY and i + n < limit:
        p = find(text[i:i + n + 1], pos, end)
        if p < 0:
            break
        pos = p
        n += 1
    return pos, n


def copies(text, phrase, phrase_copies=True, self_copies=True):
    """The copies of the greedy split as a flat list: position in the text,
    start in the source, length (plus SELF_FLAG for a self copy).  The
    characters between them are literals."""
    out = []
    count = len(text) - MIN_COPY + 1
    if count <= 0:
        return out
    grams = [text[j:j + MIN_COPY] for j in range(count)]
    in_phrase = _grams(phrase) if phrase_copies and phrase else frozenset()
    # Only where the next three characters stand in the phrase or earlier in
    # the text can a copy start; the rest are literals.
    # (in iterators of builtins: this test runs for every character).
    positions = range(count)
    starts = map(in_phrase.__contains__, grams)
    if self_copies:
        first = dict(zip(reversed(grams), range(count - 1, -1, -1)))
        earlier = map(le, map(add, map(first.__getitem__, grams), repeat(MIN_COPY)), positions)
        starts = map(or_, starts, earlier)
    starts = compress(positions, starts)
    pfind = phrase.find
    find = text.find
    plen = len(phrase)
    at = 0
    for i in starts:
        if i < at:
            continue
        gram = grams[i]
        size = 0
        if gram in in_phrase:
            start, size = _extend(pfind, text, i, MIN_COPY, pfind(gram), plen)
            flag = 0
        if self_copies:
            pos = first[gram]
            if pos + MIN_COPY <= i:
                pos, n = _extend(find, text, i, MIN_COPY, pos, i)
                if n >= size:
                    start, size, flag = pos, n, SELF_FLAG
        out += (i, start, size + flag)
        at = i + size
    return out


def tokenize(text, phrase, phrase_copies=True, self_copies=True):
    """Greedy split of an article into characters ('c', char), phrase copies
    ('p', start, n) and self copies ('s', start, n).  A self copy takes only
    text already decoded: the source ends at or before the copy's start."""
    tokens = []
    at = 0
    found = copies(text, phrase, phrase_copies, self_copies)
    for k in range(0, len(found), 3):
        i, start, n = found[k:k + 3]
        tokens += [("c", ord(c)) for c in text[at:i]]
        if n >= SELF_FLAG:
            n -= SELF_FLAG
            tokens.append(("s", start, n))
        else:
            tokens.append(("p", start, n))
        at = i + n
    tokens += [("c", ord(c)) for c in text[at:]]
    return tokens


def token_code(coding, token):
    kind = token[0]
    if kind == "c":
        return literal_code(coding, token[1])
    if kind == "p":
        return phrase_code(coding, token[2])
    return self_code(coding, token[2])


class NumberCoder:
    """Numbers below V = 3 * 2^(k-2) take k bits; others take 2 + 32."""

    def __init__(self, width):
        if not 2 <= width <= 32:
            raise ValueError("number coder width must be 2..32")
        self.width = width
        self.limit = 3 << (width - 2)
        self._format = "0%db" % width

    def size(self, value):
        return self.width if 0 <= value < self.limit else 34

    def total(self, ordered):
        """The sum of size() over sorted values."""
        inside = bisect_left(ordered, self.limit) - bisect_left(ordered, 0)
        return self.width * inside + 34 * (len(ordered) - inside)

    def bits(self, value):
        """encode() as a string of '0' and '1'."""
        if 0 <= value < self.limit:
            return format(value, self._format)
        return "11{:032b}".format(value & 0xFFFFFFFF)

    def encode(self, writer, value):
        if 0 <= value < self.limit:
            writer.write(value, self.width)
        else:
            writer.write(3, 2)
            writer.write(value & 0xFFFFFFFF, 32)

    @classmethod
    def best_for(cls, values):
        values = sorted(values)
        return min((cls(k) for k in range(2, 33)), key=lambda c: (c.total(values), c.width))


def stored_page(page):
    """A page number as stored: none (-1) is 65535."""
    return 0xFFFF if page is None or page < 0 else page


class DecoderTables:
    """Everything in region A..B, with the encoders that use it."""

    def __init__(self, coding, phrase, article_freqs, heading_freqs,
                 prefix_freqs, postfix_freqs, page_coder, offset_coder):
        if coding not in (CODING1, CODING2):
            raise ValueError("coding must be 1 or 2")
        if not phrase:
            raise ValueError("the phrase text must not be empty")
        check_bmp(phrase, "phrase text")
        self.coding = coding
        self.phrase = phrase
        self.phrase_width = bit_length(len(phrase))
        self.article_codes = _padded_table(article_freqs, LARGEST_ARTICLE_CODE)
        self.heading_chars = _padded_table(heading_freqs, LARGEST_HEADING_CHAR)
        self.article_index = {v: i for i, v in enumerate(self.article_codes)}
        self.heading_index = {v: i for i, v in enumerate(self.heading_chars)}
        self.article_tree = HuffmanTree.from_frequencies(
            {self.article_index[v]: article_freqs.get(v, 0) for v in self.article_codes})
        self.heading_tree = HuffmanTree.from_frequencies(
            {self.heading_index[v]: heading_freqs.get(v, 0) for v in self.heading_chars})
        self.prefix_tree = HuffmanTree.from_frequencies(dense_frequencies(prefix_freqs, 1))
        self.postfix_tree = HuffmanTree.from_frequencies(dense_frequencies(postfix_freqs, 1))
        self.page_coder = page_coder
        self.offset_coder = offset_coder
        self._heading_bits = self._heading_sizes = None
        self._article_bits = None

    def store(self):
        w = BitWriter()
        w.write(len(self.phrase), 32)
        for c in self.phrase:
            w.write(ord(c), 16)
        for table, largest in ((self.article_codes, LARGEST_ARTICLE_CODE),
                               (self.heading_chars, LARGEST_HEADING_CHAR)):
            width = bit_length(largest)
            w.write(len(table), 32)
            w.write(width, 8)
            for v in table:
                w.write(v, width)
        for tree in (self.article_tree, self.heading_tree, self.prefix_tree, self.postfix_tree):
            tree.store(w)
        w.write(self.page_coder.limit, 32)
        w.write(self.offset_coder.limit, 32)
        return w.to_bytes()

    # Headings and index entries

    def _heading_codes(self):
        # A heading's bits come out of str.translate: character -> its code.
        if self._heading_bits is None:
            codes = self.heading_tree.codes
            self._heading_bits = {v: codes[i] for v, i in self.heading_index.items()}
            self._heading_sizes = {chr(v): len(c) for v, c in self._heading_bits.items()}
        return self._heading_bits

    def heading_size(self, text):
        self._heading_codes()
        try:
            return sum(map(self._heading_sizes.__getitem__, text))
        except KeyError as error:
            raise KeyError(ord(error.args[0])) from None

    def heading_bits(self, text):
        table = self._heading_codes()
        for c in set(text):
            if ord(c) not in table:
                raise KeyError(ord(c))
        return text.translate(table)

    def encode_heading(self, w, text):
        w.write_bits(self.heading_bits(text))

    def length_size(self, tree, n):
        if n not in tree.codes:
            raise ValueError("length %d has no code" % n)
        return tree.code_size(n)

    # Articles

    def encode_article(self, text, tokens=None, length=None):
        """A stored article: its length (16 bits, or 65535 and 32 bits) and its
        codes; returns the bytes, starting on a byte boundary.  A given
        length is stored in place of the text's own (damaged articles)."""
        check_bmp(text, "article")
        if tokens is None:
            tokens = tokenize(text, self.phrase)
        w = BitWriter()
        n = len(text) if length is None else length
        if n >= LONG_LENGTH:
            w.write(LONG_LENGTH, 16)
            w.write(n, 32)
        else:
            w.write(n, 16)
        position_width = bit_length(n)
        for token in tokens:
            self.article_tree.encode(w, self.article_index[token_code(self.coding, token)])
            if token[0] == "p":
                w.write(token[1], self.phrase_width)
            elif token[0] == "s":
                w.write(token[1], position_width)
        return w.to_bytes()


    def _article_codes(self):
        """Literal character -> code bits (a str.translate table), and the
        code bits of phrase and self copies by their length."""
        if self._article_bits is None:
            codes = self.article_tree.codes
            literal, phrase, own = {}, {}, {}
            for v, i in self.article_index.items():
                if self.coding == CODING1:
                    if v <= 0xFFFF:
                        literal[v] = codes[i]
                    elif v < 0x10040:
                        phrase[v - 0x10000 + MIN_COPY] = codes[i]
                    else:
                        own[v - 0x10040 + MIN_COPY] = codes[i]
                elif v >= 0x80:
                    literal[v - 0x80] = codes[i]
                elif v < 0x40:
                    phrase[v + MIN_COPY] = codes[i]
                else:
                    own[v - 0x40 + MIN_COPY] = codes[i]
            self._article_bits = literal, phrase, own
        return self._article_bits

    def encode_copies(self, text, found):
        """encode_article for a text and its copies() list."""
        literal, phrase, own = self._article_codes()
        n = len(text)
        bits = ["{:016b}{:032b}".format(LONG_LENGTH, n) if n >= LONG_LENGTH else "{:016b}".format(n)]
        phrase_format = "{:0%db}" % self.phrase_width
        self_format = "{:0%db}" % bit_length(n)
        at = 0
        for k in range(0, len(found), 3):
            i, start, size = found[k], found[k + 1], found[k + 2]
            if i > at:
                bits.append(text[at:i].translate(literal))
            if size >= SELF_FLAG:
                size -= SELF_FLAG
                bits.append(own[size])
                bits.append(self_format.format(start))
            else:
                bits.append(phrase[size])
                bits.append(phrase_format.format(start))
            at = i + size
        if at < n:
            bits.append(text[at:].translate(literal))
        code = "".join(bits)
        pad = -len(code) % 8
        return int(code + "0" * pad, 2).to_bytes((len(code) + pad) // 8, "big")


def _padded_table(freqs, largest):
    """Sorted distinct values, at least two of them: a tree needs two leaves."""
    values = sorted(freqs)
    if any(v < 0 or v > largest for v in values):
        raise ValueError("table value out of range")
    filler = 0x20
    while len(values) < 2:
        if filler not in values:
            values.append(filler)
        filler += 1
    return sorted(values)


def article_frequencies(coding, token_lists):
    freqs = Counter()
    for tokens in token_lists:
        for token in tokens:
            freqs[token_code(coding, token)] += 1
    return freqs
