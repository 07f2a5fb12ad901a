"""Huffman trees as the engine loads them: code lengths from symbol
frequencies, codes assigned canonically, and the stored leaf list."""

import heapq

from .bits import BitWriter, bit_length


def code_lengths(freqs):
    """Code length of every symbol of freqs (symbol -> count, counts may be 0).
    Needs at least two symbols."""
    if len(freqs) < 2:
        raise ValueError("a tree needs at least two symbols")
    heap = [(count, i, [sym]) for i, (sym, count) in enumerate(sorted(freqs.items()))]
    heapq.heapify(heap)
    lengths = {sym: 0 for sym in freqs}
    tie = len(heap)
    while len(heap) > 1:
        c1, _, s1 = heapq.heappop(heap)
        c2, _, s2 = heapq.heappop(heap)
        for sym in s1 + s2:
            lengths[sym] += 1
        heapq.heappush(heap, (c1 + c2, tie, s1 + s2))
        tie += 1
    return lengths


class HuffmanTree:
    """Leaves in left-to-right order; a 0 bit goes left."""

    def __init__(self, lengths):
        if len(lengths) < 2:
            raise ValueError("a tree needs at least two leaves")
        deepest = max(lengths.values())
        if min(lengths.values()) < 1 or \
                sum(1 << (deepest - d) for d in lengths.values()) != 1 << deepest:
            raise ValueError("code lengths do not form a full tree")
        self.leaves = sorted(lengths.items(), key=lambda item: (item[1], item[0]))
        self.codes = {}
        code = 0
        previous = self.leaves[0][1]
        for sym, depth in self.leaves:
            code <<= depth - previous
            previous = depth
            self.codes[sym] = format(code, "0%db" % depth)
            code += 1

    @classmethod
    def from_frequencies(cls, freqs):
        return cls(code_lengths(freqs))

    def encode(self, writer, symbol):
        writer.write_bits(self.codes[symbol])

    def code_size(self, symbol):
        return len(self.codes[symbol])

    def store(self, writer=None):
        """The stored form: leaf count, length width, then each leaf's symbol
        and depth, leaves from left to right."""
        writer = writer or BitWriter()
        n = len(self.leaves)
        width = bit_length(max(d for _, d in self.leaves))
        symbol_width = bit_length(n)
        if max(s for s, _ in self.leaves) > n:
            raise ValueError("tree symbols must not exceed the leaf count")
        writer.write(n, 32)
        writer.write(width, 8)
        for sym, depth in self.leaves:
            writer.write(sym, symbol_width)
            writer.write(depth, width)
        return writer


def dense_frequencies(counts, minimum):
    """Frequencies over the symbols 0..max: the length trees are indexed by
    the length itself and their symbols may not exceed the leaf count, so
    every value up to the largest must have a leaf."""
    top = max([minimum] + list(counts))
    return {sym: counts.get(sym, 0) for sym in range(top + 1)}
