"""The word index: a B-tree of 512-byte pages.  Leaves are numbered first,
left to right, then each level of nodes; the root is the last page."""

from dataclasses import dataclass, field

PAGE_SIZE = 512


@dataclass(slots=True)
class Entry:
    """One heading: its stored (sort) text, the insertions of its extended
    part as (position, character) and its article reference."""
    text: str
    extended: list = field(default_factory=list)
    article: int = -1
    prefix: int = None  # a forced front-coding prefix length (damaged pages)


@dataclass
class Page:
    number: int
    leaf: bool
    entries: list  # leaf: Entry; node: (child page, key or None for the last)
    previous: int = -1
    next: int = -1
    parent: int = -1


def common_prefix(a, b):
    n = min(len(a), len(b))
    if a[:n] == b[:n]:
        return n
    i = 0
    while a[i] == b[i]:
        i += 1
    return i


def node_prefix(previous_key, key):
    """Front coding of a separator: its postfix must not be empty, so equal
    neighbour keys share all but their last character."""
    return min(common_prefix(previous_key, key), len(key) - 1)


class IndexBuilder:
    """Packs pages greedily.  The cost functions measure in the caller's unit
    (bits or bytes) against the page capacity."""

    def __init__(self, capacity, header_cost, leaf_cost, node_cost,
                 max_leaf_entries=0, max_node_entries=0):
        self.capacity = capacity
        self.header_cost = header_cost
        self.leaf_cost = leaf_cost          # (previous text, entry) -> cost
        self.node_cost = node_cost          # (previous key, child, key or None) -> cost
        self.max_leaf_entries = max_leaf_entries
        self.max_node_entries = max_node_entries

    def build(self, entries, leaves=None):
        """The pages over the entries; leaves: those of an earlier build with
        the same leaf costs, reused."""
        pages = list(leaves) if leaves is not None else self._leaves(entries)
        level = [(p.number, p.entries[0].text if p.entries else "") for p in pages]
        while len(level) > 1:
            nodes = self._nodes(level, len(pages))
            for node in nodes:
                for child, _ in node.entries:
                    pages[child].parent = node.number
            pages.extend(nodes)
            level = [(n.number, _first_heading(pages, n)) for n in nodes]
        if len(pages) > 0xFFFF:
            raise ValueError("more pages than 16-bit page numbers can name")
        return pages

    def _leaves(self, entries):
        pages = [Page(0, True, [])]
        used = self.header_cost
        previous = ""
        for entry in entries:
            page = pages[-1]
            cost = self.leaf_cost(previous, entry)
            full = self.max_leaf_entries and len(page.entries) >= self.max_leaf_entries
            if page.entries and (full or used + cost > self.capacity):
                pages.append(Page(len(pages), True, []))
                page = pages[-1]
                used = self.header_cost
                cost = self.leaf_cost("", entry)
            if used + cost > self.capacity:
                raise ValueError("heading %r does not fit a page" % entry.text)
            page.entries.append(entry)
            used += cost
            previous = entry.text
        for i, page in enumerate(pages):
            page.previous = i - 1
            page.next = i + 1 if i + 1 < len(pages) else -1
        return pages

    def _nodes(self, level, first_number):
        groups = [[]]
        # The group's total but for its last child, whose cost changes when
        # a key follows it: each trial costs two entries, not the group.
        fixed = self.header_cost
        for child in level:
            group = groups[-1]
            full = self.max_node_entries and len(group) >= self.max_node_entries
            if group:
                previous = group[-1][1] if len(group) >= 2 else ""
                keyed = self.node_cost(previous, group[-1][0], child[1])
                total = fixed + keyed + self.node_cost(child[1], child[0], None)
            if len(group) >= 2 and (full or total > self.capacity):
                groups.append([])
                group = groups[-1]
                fixed = self.header_cost
            if group:
                fixed += keyed
            else:
                total = fixed + self.node_cost("", child[0], None)
            group.append(child)
            if total > self.capacity:
                raise ValueError("separator %r does not fit a page" % child[1])
        nodes = []
        for i, group in enumerate(groups):
            entries = [(child, group[j + 1][1] if j + 1 < len(group) else None)
                       for j, (child, _) in enumerate(group)]
            nodes.append(Page(first_number + i, False, entries))
        return nodes


def _first_heading(pages, page):
    while not page.leaf:
        page = pages[page.entries[0][0]]
    return page.entries[0].text if page.entries else ""


def describe_index(header, entries, pages):
    """The header fields that name the index and its end headings."""
    header.heading_count = len(entries)
    header.root_page = pages[-1].number
    header.first_leaf_page = 0
    header.last_leaf_page = max(p.number for p in pages if p.leaf)
    header.first_heading = entries[0].text if entries else ""
    header.last_heading = entries[-1].text if entries else ""
    header.header_length = None
