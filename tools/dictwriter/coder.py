"""Decoder tables and the codings of headings, lengths, numbers and articles
of compiled dictionaries."""

from collections import Counter

from .bits import BitWriter, bit_length
from .huffman import HuffmanTree, dense_frequencies

CODING1 = 1
CODING2 = 2
LARGEST_ARTICLE_CODE = 0x1007F
LARGEST_HEADING_CHAR = 0xFFFF
MIN_COPY = 3
MAX_COPY = 66
LONG_LENGTH = 0xFFFF  # a stored length of 65535 announces a 32-bit length


def literal_code(coding, ch):
    return ch if coding == CODING1 else ch + 0x80


def phrase_code(coding, n):
    return (0x10000 if coding == CODING1 else 0) + n - MIN_COPY


def self_code(coding, n):
    return (0x10040 if coding == CODING1 else 0x40) + n - MIN_COPY


def check_bmp(text, what):
    for c in text:
        if ord(c) > 0xFFFF:
            raise ValueError("%s holds a character above U+FFFF: %r" % (what, text))


def _longest(text, i, source):
    n = 0
    while n < MAX_COPY and i + n < len(text) and text[i:i + n + 1] in source:
        n += 1
    return n


def tokenize(text, phrase, phrase_copies=True, self_copies=True):
    """Greedy split of an article into characters ('c', char), phrase copies
    ('p', start, n) and self copies ('s', start, n).  A self copy takes only
    text already decoded: the source ends at or before the copy's start."""
    tokens = []
    i = 0
    while i < len(text):
        best = ("c", ord(text[i]))
        size = 1
        if phrase_copies and phrase:
            n = _longest(text, i, phrase)
            if n >= MIN_COPY:
                best, size = ("p", phrase.find(text[i:i + n]), n), n
        if self_copies and i >= MIN_COPY:
            n = _longest(text, i, text[:i])
            if n >= MIN_COPY and n >= size:
                best, size = ("s", text[:i].find(text[i:i + n]), n), n
        tokens.append(best)
        i += size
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

    def size(self, value):
        return self.width if 0 <= value < self.limit else 34

    def encode(self, writer, value):
        if 0 <= value < self.limit:
            writer.write(value, self.width)
        else:
            writer.write(3, 2)
            writer.write(value & 0xFFFFFFFF, 32)

    @classmethod
    def best_for(cls, values):
        values = list(values)
        return min((cls(k) for k in range(2, 33)),
                   key=lambda c: (sum(c.size(v) for v in values), c.width))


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

    def heading_size(self, text):
        return sum(self.heading_tree.code_size(self.heading_index[ord(c)]) for c in text)

    def encode_heading(self, w, text):
        for c in text:
            self.heading_tree.encode(w, self.heading_index[ord(c)])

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
