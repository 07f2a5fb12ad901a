"""A small reader written from the engine's reading rules, sharing no code
with the writer: it reads what the writer wrote the way the engine will,
and refuses what the engine refuses."""

import struct


class Refused(Exception):
    """The engine's reader would return false or raise a format error."""


class BitStream:
    def __init__(self, data, start, count):
        self.data = data
        self.start = start
        self.limit = count * 8
        self.pos = 0

    def read(self, n):
        if self.pos + n > self.limit:
            raise Refused("end of stream")
        value = 0
        for _ in range(n):
            byte = self.data[self.start + self.pos // 8] if self.start + self.pos // 8 < len(self.data) else 0
            value = (value << 1) | ((byte >> (7 - self.pos % 8)) & 1)
            self.pos += 1
        return value

    def align(self):
        self.pos += (-self.pos) % 8


def bit_length(v):
    return max(1, v.bit_length())


class Tree:
    """Loaded by the engine's rule: leaves placed left to right at the
    depth of the current path."""

    def __init__(self, bs):
        n = bs.read(32)
        w = bs.read(8)
        if n < 2 or w == 0 or w >= 32:
            raise Refused("tree parameters")
        s = bit_length(n)
        self.nodes = [[0, 0]]
        stack = [0]
        seen = set()
        for i in range(n):
            sym = bs.read(s)
            d = bs.read(w)
            if sym > n or sym in seen or d == 0 or d >= n:
                raise Refused("tree leaf")
            seen.add(sym)
            while d > len(stack):
                top = self.nodes[stack[-1]]
                self.nodes.append([0, 0])
                ref = len(self.nodes)
                if top[0] == 0:
                    top[0] = ref
                else:
                    top[1] = ref
                stack.append(len(self.nodes) - 1)
            top = self.nodes[stack[-1]]
            if top[0] == 0:
                top[0] = ~sym
            else:
                top[1] = ~sym
                while stack and self.nodes[stack[-1]][1] != 0:
                    stack.pop()
            if i + 1 < n and not stack:
                raise Refused("tree complete too early")
        if stack or len(self.nodes) != n - 1:
            raise Refused("tree incomplete")

    def get(self, bs):
        node = 0
        for _ in range(len(self.nodes)):
            ref = self.nodes[node][bs.read(1)]
            if ref < 0:
                return ~ref
            node = ref - 1
        raise AssertionError("walk too deep")

    def codes(self):
        out = {}

        def walk(node, prefix):
            for bit, ref in enumerate(self.nodes[node]):
                if ref < 0:
                    out[~ref] = prefix + str(bit)
                else:
                    walk(ref - 1, prefix + str(bit))
        walk(0, "")
        return out


def load_coder(bs):
    v = bs.read(32)
    if v % 3 or v == 0:
        raise Refused("number coder")
    k = bit_length(v)
    if v != 3 << (k - 2):
        raise Refused("number coder")
    return k


def read_number(bs, k):
    t = bs.read(2)
    if t == 3:
        return bs.read(32)
    value = t << (k - 2)
    if k > 2:
        value += bs.read(k - 2)
    return value


def _table(bs, largest):
    count = bs.read(32)
    if count == 0 or count >= 1 << 31:
        raise Refused("table count")
    if bs.read(8) != bit_length(largest):
        raise Refused("table width")
    values = [bs.read(bit_length(largest)) for _ in range(count)]
    if any(v > largest for v in values) or len(set(values)) != len(values):
        raise Refused("table values")
    return values


class Decoder:
    def __init__(self, bs, coding):
        self.coding = coding
        p = bs.read(32)
        if p < 1 or p >= 1 << 31:
            raise Refused("phrase length")
        self.phrase = "".join(chr(bs.read(16)) for _ in range(p))
        self.phrase_width = bit_length(p)
        self.articles = _table(bs, 0x1007F)
        self.headings = _table(bs, 0xFFFF)
        self.article_tree, self.heading_tree, self.prefix_tree, self.postfix_tree = (
            Tree(bs) for _ in range(4))
        self.page_width = load_coder(bs)
        self.offset_width = load_coder(bs)

    def heading(self, bs, count):
        return "".join(chr(self.headings[self.heading_tree.get(bs)]) for _ in range(count))

    def child_page(self, bs):
        v = read_number(bs, self.page_width)
        return -1 if v == 65535 else v

    def article(self, bs, length, limit=0):
        text = []
        target = limit if 0 < limit < length else length
        width = bit_length(length)
        base = 0x10000 if self.coding == 1 else 0
        literal = 0 if self.coding == 1 else 0x80
        while len(text) < target:
            sym = self.article_tree.get(bs)
            if sym >= len(self.articles):
                raise Refused("article symbol")
            code = self.articles[sym]
            if self.coding == 1 and code <= 0xFFFF or self.coding == 2 and code >= 0x80:
                text.append(chr(code - literal))
            elif code - base < 0x40:
                n = code - base + 3
                s = bs.read(self.phrase_width)
                if s + n > len(self.phrase):
                    raise Refused("phrase copy")
                text.extend(self.phrase[s:s + n])
            else:
                n = code - base - 0x40 + 3
                s = bs.read(width)
                if s + n > len(text):
                    raise Refused("self copy")
                text.extend(text[s:s + n])
        if limit > 0 and len(text) > limit:
            del text[limit:]
        if len(text) != target:
            raise Refused("article overshoots")
        return "".join(text)

    def stored_article(self, bs, limit=0):
        n = bs.read(16)
        if n == 65535:
            n = bs.read(32)
        return "" if n == 0 else self.article(bs, n, limit)


def _short(data, pos):
    n = data[pos]
    units = struct.unpack_from("<%dH" % n, data, pos + 1)
    return bytes(b for u in units for b in struct.pack("<H", u)).decode("utf-16-le"), pos + 1 + 2 * n


def _archive_string(data, pos):
    n = data[pos]
    pos += 1
    if n == 255:
        n = struct.unpack_from("<I", data, pos)[0]
        pos += 4
    return data[pos:pos + 2 * n].decode("utf-16-le"), pos + 2 * n


def read_header(data):
    if data[:7] != b"TaviMo\0":
        raise Refused("signature")
    f = {}
    (f["version"], f["checksum"], f["revision"], f["count"], f["length"], f["A"], f["B"],
     f["C"], f["root"], f["first_leaf"], f["last_leaf"], f["user_page"], f["lang_h"],
     f["lang_c"]) = struct.unpack_from("<IIIiIIIIHHHHHH", data, 8)
    major = f["major"] = f["version"] >> 16
    kind = f["kind"] = (f["version"] >> 12) & 15
    minor = f["version"] & 0xFFF
    if major >= 19 and (kind not in (1, 2, 3) or minor > 1):
        raise Refused("version word")
    if major >= 20 and kind == 1:
        raise Refused("coding kind 1 above major 19")
    pos = 52
    f["title"], pos = _short(data, pos)
    if major == 9:
        f["second"], pos = _short(data, pos)
        f["third"], pos = _short(data, pos)
    f["first"], pos = _short(data, pos)
    f["last"], pos = _short(data, pos)
    k = struct.unpack_from("<i", data, pos)[0]
    if k < 0:
        raise Refused("alphabet count")
    f["alphabet"] = "".join(chr(c) for c in struct.unpack_from("<%dH" % k, data, pos + 4))
    pos += 4 + 2 * k
    if major >= 18:
        n = struct.unpack_from("<H", data, pos)[0]
        f["extra"] = data[pos + 2:pos + 2 + n]
        pos += 2 + n
        f["tail1"], f["tail2"], f["tail_checksum"] = struct.unpack_from("<III", data, pos)
        pos += 12
        f["tail_string"], pos = _archive_string(data, pos)
        if major == 18:
            f["number"] = struct.unpack_from("<H", data, pos)[0]
            pos += 2
        else:
            if data[pos] != 1:
                raise Refused("identifier block version")
            f["number"], f["id2"], f["id3"], f["id64"] = struct.unpack_from("<HHHQ", data, pos + 1)
            pos += 15
        if data[pos] > 1:
            raise Refused("own-dictionary flag")
        f["own"] = data[pos]
        pos += 1
        if major >= 19:
            f["sound"], pos = _archive_string(data, pos)
    elif 10 <= major <= 17:
        pos += 2
    f["measured"] = pos
    return f


def valid_layout(f, size):
    h, a, b, c = f["length"], f["A"], f["B"], f["C"]
    return h == f["measured"] and h + 2 <= a < size and a < b < size and b < c < size


class Compiled:
    """A .tsd read the engine's way."""

    def __init__(self, data):
        self.data = data
        self.f = read_header(data)
        if not valid_layout(self.f, len(data)):
            raise Refused("layout")
        coding = 1
        if self.f["major"] >= 19:
            if self.f["kind"] not in (1, 2):
                raise Refused("coding kind")
            coding = 2 if self.f["kind"] == 1 else 1
        a, b = self.f["A"], self.f["B"]
        self.decoder = Decoder(BitStream(data, a, b - a), coding)

    def valid_page(self, p):
        s = (self.f["C"] + 512 * p) & 0xFFFFFFFF
        return s < len(self.data) and s + 512 <= len(self.data)

    def page(self, p):
        if not self.valid_page(p):
            raise Refused("page number %d" % p)
        bs = BitStream(self.data, self.f["C"] + 512 * p, 512)
        leaf = bs.read(1)
        numbers = [bs.read(16) for _ in range(4)]
        numbers = [-1 if v == 65535 else v for v in numbers]
        for v in numbers:
            if not self.valid_page(v):
                raise Refused("page header number")
        n = bs.read(16)
        bs.align()
        page = {"leaf": bool(leaf), "own": numbers[0], "prev": numbers[1],
                "further": numbers[2], "next": numbers[3], "entries": []}
        d = self.decoder
        previous = ""
        for i in range(n):
            if leaf:
                p_len = d.prefix_tree.get(bs)
                if p_len > len(previous):
                    raise Refused("leaf prefix")
                text = previous[:p_len] + d.heading(bs, d.postfix_tree.get(bs))
                offset = read_number(bs, d.offset_width)
                ext = []
                if bs.read(1):
                    k = bs.read(8)
                    if k == 0:
                        raise Refused("empty extended part")
                    for _ in range(k):
                        pos, ch = bs.read(8), bs.read(16)
                        if ext and pos <= ext[-1][0]:
                            raise Refused("extended positions")
                        ext.append((pos, chr(ch)))
                page["entries"].append((text, offset, ext))
                previous = text
            else:
                child = d.child_page(bs)
                if not self.valid_page(child):
                    raise Refused("child page")
                if i == n - 1:
                    page["entries"].append((child, None))
                    continue
                p_len = d.prefix_tree.get(bs)
                if p_len > len(previous):
                    raise Refused("node prefix")
                post = d.postfix_tree.get(bs)
                if post == 0:
                    raise Refused("node postfix 0")
                key = previous[:p_len] + d.heading(bs, post)
                page["entries"].append((child, key))
                previous = key
        return page

    def article(self, offset, limit=0):
        b, c = self.f["B"], self.f["C"]
        if offset == -1 or b + 2 + offset > c:
            raise Refused("article offset")
        return self.decoder.stored_article(BitStream(self.data, b + offset, c - b - offset), limit)

    def annotation(self):
        h, a = self.f["length"], self.f["A"]
        return self.decoder.stored_article(BitStream(self.data, h, a - h))

    def pages_count(self):
        return (len(self.data) - self.f["C"]) // 512


class User:
    """A .tud with its .zdx read the engine's way."""

    def __init__(self, data, contents):
        self.data = data
        self.contents = contents
        self.f = read_header(data)
        c = self.f["C"]
        if len(data) <= c or (len(data) - c) % 512:
            raise Refused("index layout")
        if self.f["count"] > 0 and len(contents) < 2:
            raise Refused("empty contents file")

    def pages_count(self):
        return (len(self.data) - self.f["C"]) // 512

    def page(self, p):
        base = self.f["C"] + 512 * p
        raw = self.data[base:base + 512]
        flags, own, prev, further, nxt, end = struct.unpack_from("<6H", raw)
        if own != p:
            raise Refused("own page number")

        def num(v):
            return -1 if v == 65535 else v
        page = {"leaf": bool(flags & 1), "own": own, "prev": num(prev),
                "further": num(further), "next": num(nxt), "entries": []}
        pos = 12
        while pos < end:
            rest = raw[pos:end]
            if page["leaf"]:
                size, length = struct.unpack_from("<HB", rest)
                k3 = size - 7 - 2 * length
                if k3 < 0 or k3 % 3 or len(rest) < size:
                    raise Refused("leaf record")
                text = "".join(chr(u) for u in struct.unpack_from("<%dH" % length, rest, 3))
                offset = struct.unpack_from("<i", rest, 3 + 2 * length)[0]
                ext = [(rest[i], chr(struct.unpack_from("<H", rest, i + 1)[0]))
                       for i in range(7 + 2 * length, size, 3)]
                page["entries"].append((text, offset, ext))
                pos += size
            else:
                child = struct.unpack_from("<H", rest)[0]
                if len(rest) == 2:
                    page["entries"].append((child, None))
                    pos += 2
                    continue
                length = rest[2]
                if len(rest) - 3 < 2 * length:
                    raise Refused("node record")
                page["entries"].append((child, rest[3:3 + 2 * length].decode("utf-16-le")))
                pos += 3 + 2 * length
        if pos != end:
            raise AssertionError("records do not end at end")
        return page

    def article(self, offset, limit=0):
        if offset < 0 or offset + 2 > len(self.contents):
            raise Refused("article offset")
        n = struct.unpack_from("<H", self.contents, offset)[0]
        pos = offset + 2
        if n == 65535:
            n = struct.unpack_from("<i", self.contents, pos)[0]
            pos += 4
            if n < 0:
                raise Refused("negative length")
        # The whole article lies in the file, also when only its start is read.
        if pos + 2 * n > len(self.contents):
            raise Refused("end of contents file")
        if limit >= 1 and n > limit:
            n = limit
        raw = self.contents[pos:pos + 2 * n]
        return raw.decode("utf-16-le")


def find_leaf(reader, key, less):
    """Descends from the root as the word index does: child i holds the
    headings before separator i and not before separator i-1."""
    p = reader.f["root"]
    for _ in range(reader.pages_count() + 1):
        page = reader.page(p)
        if page["leaf"]:
            return p
        entries = page["entries"]
        i = len(entries) - 1
        if len(entries) > 1:
            for j, (_, sep) in enumerate(entries[:-1]):
                if less(key, sep):
                    i = j
                    break
        p = entries[i][0]
    raise Refused("index loops")


def leaf_chain(reader):
    """All headings, following the leaves from the first to the last."""
    out = []
    p = reader.f["first_leaf"]
    previous = -1
    while p != -1:
        page = reader.page(p)
        if not page["leaf"] or page["prev"] != previous:
            raise Refused("leaf chain")
        out.extend(page["entries"])
        previous, p = p, page["next"]
    if previous != reader.f["last_leaf"]:
        raise Refused("last leaf")
    return out
