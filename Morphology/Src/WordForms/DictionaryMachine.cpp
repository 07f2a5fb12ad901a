/*
 * Follows words through the stored index of dictionary parts symbol by symbol, keeping many
 * alternative positions at once. A machine is four lists of positions: at a root, on a range of
 * children in an index node, at a small node, and inside one tail of a small node. AdvanceAll
 * takes a set of offered symbols and adds the positions reached to another machine, while
 * positions that accept none of them simply leave no successor. PositionStemCompleted marks a
 * position where a stem ends, and GetFlags gathers it over the lists. Limit thins out a machine,
 * and Compare gives machines a total order.
 */
#include "DictionaryMachine.h"

#include "MorphoDictionary.h"
#include "SectionData.h"
#include "TextStream.h"
#include "ZentString.h"

namespace Morphology {

namespace {

// Compares instead of subtracting, since the difference of two unsigned values would wrap around.
template <class T>
int compareValues(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// The address of the data stands for the part, so the order between parts depends on where their
// sections lie in memory and should not be stored.
int compareCommon(const CMachinePosition& a, const CMachinePosition& b) {
  if (int d = compareValues(a.flags, b.flags)) return d;
  return compareValues(a.data, b.data);
}

// The shorter list comes first, whatever it holds; lists of equal size are decided by their first
// differing element. The same positions added in another order therefore compare as different.
template <class List>
int compareLists(const List& a, const List& b) {
  if (int d = compareValues(a.GetSize(), b.GetSize())) return d;
  for (int i = 0; i < a.GetSize(); ++i) {
    if (int d = CDictionaryMachine::Compare(a[i], b[i])) return d;
  }
  return 0;
}

// The two lists must be distinct: truncating the target first would otherwise empty the source.
template <class List>
void copyList(const List& from, List& to) {
  to.Truncate(0);
  for (int i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
}

void dumpFlags(Zent::CTextStream& stream, DWORD flags) {
  Zent::CString line;
  line.Format("\t\tTrmRsn = %x%s\r\n", static_cast<unsigned>(flags),
              (flags & PositionStemCompleted) ? ", Stem completed" : "");
  stream.Write(line);
}

void dumpLine(Zent::CTextStream& stream, const char* text) { stream.Write(Zent::CString(text)); }

}  // namespace

CDictionaryMachine::CDictionaryMachine(Zent::IMemoryManager* memory)
    : m_initial(memory), m_indexNodes(memory), m_smallNodes(memory), m_smallItems(memory) {}

// Replaces the four lists. The copied positions still point to the same parts and their data,
// which must outlive both machines.
void CDictionaryMachine::CopyFrom(const CDictionaryMachine& other) {
  copyList(other.m_initial, m_initial);
  copyList(other.m_indexNodes, m_indexNodes);
  copyList(other.m_smallNodes, m_smallNodes);
  copyList(other.m_smallItems, m_smallItems);
}

// A root position has read no symbol and is never marked as a completed stem.
void CDictionaryMachine::AddInitial(const CDictionaryPart* part) {
  CInitialState p;
  p.part = part;
  p.data = part->GetData();
  p.flags = 0;
  m_initial.Add(p);
}

// Takes up the children from first up to, but not including, end, with k symbols of their labels
// already read. The end may exceed the number of children; it is clipped on use.
void CDictionaryMachine::AddIndexNode(const CDictionaryPart* part, DWORD node, int first, int end, int k) {
  // The data first: reading it maps the section the view reads.
  const BYTE* data = part->GetData();
  CIndexNodeView view(part, node);
  // A leaf whose label is read to its end completes a stem here.
  DWORD flags = 0;
  for (int i = first; i < end && i < view.count; ++i) {
    if (view.labelLength(i) == k && IsLeafReference(view.reference(i))) {
      flags = PositionStemCompleted;
      break;
    }
  }
  // The order of the labels was not checked here, so the position is marked unsorted and Advance
  // will scan its children one by one.
  addIndexNode(part, data, node, first, end, k, flags, false);
}

// Enters a node at its beginning, with its full range of children and k = 0. A single pass over
// the labels finds both whether a stem ends here and whether the labels ascend, which later allows
// a binary search.
void CDictionaryMachine::enterIndexNode(const CDictionaryPart* part, const BYTE* data, const CIndexNodeView& view,
                                        DWORD node) {
  DWORD flags = 0;
  bool sorted = true;
  DWORD previous = 0;
  const BYTE* labels = view.labels;
  for (int i = 0; i < view.count; ++i) {
    // The label's symbols as one number, the first in the high half.
    DWORD label = static_cast<DWORD>(SectionU16(labels)) << 16;
    // The symbols 0x0061 and 0x0062 give 0x00610062. In a node of width 1 the low half stays zero,
    // so comparing the numbers compares the labels symbol by symbol.
    if (view.width == 2) label |= SectionU16(labels + 2);
    // Moved on before the test for an empty label, because that test may skip the rest of the loop
    // body.
    labels += 2 * view.width;
    // Equal neighbours still count as ascending. One step down costs only speed: Advance then
    // falls back to the scan.
    if (label < previous) sorted = false;
    previous = label;
    if (label >> 16 != 0) continue;
    // An empty label: a leaf's completes a stem here; any other is damage
    // that only the scan reports, in its turn.
    if (IsLeafReference(view.reference(i))) flags = PositionStemCompleted;
    else sorted = false;
  }
  addIndexNode(part, data, node, 0, view.count, 0, flags, sorted);
}

void CDictionaryMachine::addIndexNode(const CDictionaryPart* part, const BYTE* data, DWORD node, int first, int end,
                                      int k, DWORD flags, bool sorted) {
  CIndexNodeState p;
  p.part = part;
  p.data = data;
  p.flags = flags;
  p.node = node;
  p.first = first;
  p.end = end;
  p.k = k;
  p.sorted = sorted;
  m_indexNodes.Add(p);
}

// The callback stops after the first tail, so an empty tail marks a completed stem only when it
// stands first in the node.
void CDictionaryMachine::AddSmallNode(const CDictionaryPart* part, DWORD node) {
  CSmallIndexNodeState p;
  p.part = part;
  p.data = part->GetData();
  p.flags = 0;
  p.node = node;
  ForEachTail(part, node, [&](int, const WORD*, int length, const BYTE*) {
    if (length == 0) p.flags = PositionStemCompleted;
    return false;
  });
  m_smallNodes.Add(p);
}

void CDictionaryMachine::AddSmallItem(const CDictionaryPart* part, DWORD node, const CGString& tail, int consumed) {
  CSmallIndexItemState p;
  p.part = part;
  p.data = part->GetData();
  p.node = node;
  p.tail = tail;
  p.consumed = consumed;
  // A tail of three symbols is completed once consumed reaches 3.
  p.flags = consumed == tail.GetLength() ? PositionStemCompleted : 0;
  m_smallItems.Add(p);
}

// Does the work of a machine holding a single root position, without building its lists.
void CDictionaryMachine::AdvanceRoot(const CDictionaryPart* part, CDictionaryMachine& out, const CSymbolSet& input) {
  CInitialState root;
  root.part = part;
  root.data = part->GetData();
  root.flags = 0;
  Advance(root, out, input);
}

void CDictionaryMachine::Advance(const CInitialState& position, CDictionaryMachine& out, const CSymbolSet& input) {
  const CDictionaryPart* part = position.part;
  if (part->IsEmpty()) return;
  const BYTE* data = position.data;
  int count = SectionU16(data + RootCountOffset);
  const BYTE* table = data + RootTableOffset;
  auto follow = [&](int entry) {
    // An entry starts with its 16-bit symbol; the 32-bit reference follows two bytes on, and its
    // low two bits tell the kind of target.
    DWORD reference = SectionU32(table + RootEntrySize * entry + 2);
    // Below the root stand only nodes: a leaf there is a damaged section.
    if ((reference & 3) == RefIndexNode) {
      CIndexNodeView view(part, ReferenceTarget(reference));
      out.enterIndexNode(part, data, view, ReferenceTarget(reference));
    } else if ((reference & 3) == RefSmallNode) {
      out.AddSmallNode(part, ReferenceTarget(reference));
    } else {
      part->Refuse();
    }
  };
  // Few symbols: each is looked up by binary search, which relies on the table ascending by
  // symbol. An empty table makes high -1 and the search ends at once. Positions are added in the
  // order of the list here, but in table order in the scan below.
  if (input.IsListForm()) {
    for (int i = 0; i < input.GetListCount(); ++i) {
      WORD s = input.GetListSymbol(i);
      int low = 0, high = count - 1;
      while (low <= high) {
        int middle = low + (high - low) / 2;
        WORD m = SectionU16(table + RootEntrySize * middle);
        if (m == s) {
          follow(middle);
          break;
        }
        if (m < s) low = middle + 1;
        else high = middle - 1;
      }
    }
    return;
  }
  // Many alternatives: one bit test per root entry, and only the entries
  // whose symbol was offered are followed.
  for (int entry = 0; entry < count; ++entry) {
    if (input.Has(SectionU16(table + RootEntrySize * entry))) follow(entry);
  }
}

// Neighbouring children that accept a symbol stay together as one position with k + 1; only a
// child node whose label is now read to its end is entered on its own. This keeps the number of
// positions small while labels still share their beginning.
void CDictionaryMachine::Advance(const CIndexNodeState& position, CDictionaryMachine& out, const CSymbolSet& input) {
  const CDictionaryPart* part = position.part;
  const BYTE* data = position.data;
  CIndexNodeView view(part, position.node);
  int k = position.k;
  int end = position.end < view.count ? position.end : view.count;
  int pending = -1;
  // Whether a leaf whose label the symbol completes stands in the pending
  // run: the run's position is then a completed stem, found without reading
  // the run again.
  bool completed = false;
  // Closes the pending run just before current: if children 3, 4 and 5 accepted a symbol and 6 did
  // not, flush(6) adds the range from 3 up to 6. Part of an ascending range ascends too, so sorted
  // is passed on.
  auto flush = [&](int current) {
    if (pending < 0) return;
    out.addIndexNode(part, data, position.node, pending, current, k + 1, completed ? PositionStemCompleted : 0,
                     position.sorted);
    pending = -1;
    completed = false;
  };
  auto follow = [&](DWORD reference) {
    if ((reference & 3) == RefIndexNode) {
      CIndexNodeView child(part, ReferenceTarget(reference));
      out.enterIndexNode(part, data, child, ReferenceTarget(reference));
    } else {
      // No leaf gets here, as the only call comes after a test for it.
      out.AddSmallNode(part, ReferenceTarget(reference));
    }
  };
  int from = position.first, to = end;
  // Second symbols ascend only among children with the same first symbol. As whole labels ascend,
  // equal first symbols at both ends of the range prove that those between are equal too.
  if (position.sorted && input.IsListForm() && input.GetListCount() == 1 && from < to && k < view.width &&
      (k == 0 || (view.symbol(from, 0) != 0 && view.symbol(from, 0) == view.symbol(to - 1, 0)))) {
    // One symbol over children whose labels ascend and agree before k: its
    // children stand together, and every other child would only flush.
    WORD s = input.GetListSymbol(0);
    // The first search finds the first child whose symbol is not below s, the second the first
    // child above it. For symbols 2, 5, 5, 9 and s = 5 the range becomes 1 up to 3; when s is
    // absent it is empty and the loop below does nothing.
    int low = from, high = to;
    while (low < high) {
      int middle = low + (high - low) / 2;
      if (view.symbol(middle, k) < s) low = middle + 1;
      else high = middle;
    }
    from = low;
    high = to;
    while (low < high) {
      int middle = low + (high - low) / 2;
      if (view.symbol(middle, k) <= s) low = middle + 1;
      else high = middle;
    }
    to = low;
  }
  for (int i = from; i < to; ++i) {
    // Most children go on past k with a symbol not offered: a symbol there
    // (and, past the first, the one before it) says the label is longer
    // than k, so neither the leaf test nor the damage check applies.
    WORD s = view.symbol(i, k);
    if (s != 0 && (k == 0 || view.symbol(i, 0) != 0) && !input.Has(s)) {
      flush(i);
      continue;
    }
    int m = view.labelLength(i);
    DWORD reference = view.reference(i);
    // Such a leaf has no symbols left, and its stem was already reported by the flag of this
    // position. It must be passed over before the check below, which would refuse it.
    if (IsLeafReference(reference) && m == k) {
      flush(i);
      continue;
    }
    // A child whose label is read to its end must be a leaf.
    if (k >= m) part->Refuse();
    if (!input.Has(s)) {
      flush(i);
      continue;
    }
    // This symbol ends the label and leads to another node. The run is closed first, so that new
    // positions keep the order of the children.
    if (k + 1 == m && !IsLeafReference(reference)) {
      flush(i);
      follow(reference);
      continue;
    }
    if (pending < 0) pending = i;
    // Only a leaf can reach this with its label at an end, since a node was followed above.
    if (k + 1 == m) completed = true;
  }
  // A run that lasts to the final child has no refusing neighbour to close it.
  flush(to);
}

// From here on tails are no longer grouped: each tail whose first symbol is offered becomes a
// position of its own with one symbol read. Empty tails have nothing to read and are passed over.
void CDictionaryMachine::Advance(const CSmallIndexNodeState& position, CDictionaryMachine& out,
                                 const CSymbolSet& input) {
  ForEachTail(position.part, position.node, [&](int, const WORD* symbols, int length, const BYTE*) {
    if (length > 0 && input.Has(symbols[0])) out.AddSmallItem(position.part, position.node, CGString(symbols, length), 1);
    return true;
  });
}

void CDictionaryMachine::Advance(const CSmallIndexItemState& position, CDictionaryMachine& out,
                                 const CSymbolSet& input) {
  // A tail read to its end takes no further symbol, so the position leaves no successor.
  if (position.flags & PositionStemCompleted) return;
  if (position.consumed < position.tail.GetLength() && input.Has(position.tail[position.consumed])) {
    out.AddSmallItem(position.part, position.node, position.tail, position.consumed + 1);
  }
}

// Adds to out without clearing it, so the caller decides whether results gather there. It must not
// be this machine: the loops ask for the size each time and would go on to advance the positions
// just added.
void CDictionaryMachine::AdvanceAll(CDictionaryMachine& out, const CSymbolSet& input) const {
  for (int i = 0; i < m_initial.GetSize(); ++i) Advance(m_initial[i], out, input);
  for (int i = 0; i < m_indexNodes.GetSize(); ++i) Advance(m_indexNodes[i], out, input);
  for (int i = 0; i < m_smallNodes.GetSize(); ++i) Advance(m_smallNodes[i], out, input);
  for (int i = 0; i < m_smallItems.GetSize(); ++i) Advance(m_smallItems[i], out, input);
}

// The flags are joined, so one completed position is enough to report a completed stem; a machine
// without positions gives 0.
DWORD CDictionaryMachine::GetFlags() const {
  DWORD flags = 0;
  for (int i = 0; i < m_initial.GetSize(); ++i) flags |= m_initial[i].flags;
  for (int i = 0; i < m_indexNodes.GetSize(); ++i) flags |= m_indexNodes[i].flags;
  for (int i = 0; i < m_smallNodes.GetSize(); ++i) flags |= m_smallNodes[i].flags;
  for (int i = 0; i < m_smallItems.GetSize(); ++i) flags |= m_smallItems[i].flags;
  return flags;
}

// A range of children counts as one position, however many children it spans.
int CDictionaryMachine::GetPositionCount() const {
  return m_initial.GetSize() + m_indexNodes.GetSize() + m_smallNodes.GetSize() + m_smallItems.GetSize();
}

// Small nodes and small items are never removed, so a record with seven items stays above a limit
// of 5. True says that a limiting branch was taken; in the first one this does not prove that a
// position was removed.
bool CDictionaryMachine::Limit(CDictionaryMachine& record, int limit) {
  int completedIndexNodes = 0;
  for (int i = 0; i < record.m_indexNodes.GetSize(); ++i) {
    if (record.m_indexNodes[i].flags & PositionStemCompleted) ++completedIndexNodes;
  }
  int r = completedIndexNodes + record.m_smallNodes.GetSize() + record.m_smallItems.GetSize();
  if (r >= limit) {
    record.m_initial.Truncate(0);
    record.m_indexNodes.Filter([](const CIndexNodeState& p) { return (p.flags & PositionStemCompleted) == 0; });
    return true;
  }
  // With limit 10, one completed index node and three small items, r is 4 and room is 6; of eight
  // index nodes the first six stay, provided there are at most six root positions. When the index
  // nodes number no more than room, nothing changes.
  int room = limit - r;
  if (room < record.m_initial.GetSize() || room >= record.m_indexNodes.GetSize()) return false;
  record.m_indexNodes.Truncate(room);
  return true;
}

int CDictionaryMachine::Compare(const CInitialState& a, const CInitialState& b) { return compareCommon(a, b); }

// The sorted mark is left out, since it decides only how the children are searched and not which
// positions follow.
int CDictionaryMachine::Compare(const CIndexNodeState& a, const CIndexNodeState& b) {
  if (int d = compareCommon(a, b)) return d;
  if (int d = compareValues(a.node, b.node)) return d;
  if (int d = compareValues(a.first, b.first)) return d;
  if (int d = compareValues(a.end, b.end)) return d;
  return compareValues(a.k, b.k);
}

int CDictionaryMachine::Compare(const CSmallIndexNodeState& a, const CSmallIndexNodeState& b) {
  if (int d = compareCommon(a, b)) return d;
  return compareValues(a.node, b.node);
}

// Tails are compared in full, including the symbols already read, and a tail that begins another
// comes before it. The same tail with a different number of symbols read is a different position.
int CDictionaryMachine::Compare(const CSmallIndexItemState& a, const CSmallIndexItemState& b) {
  if (int d = compareCommon(a, b)) return d;
  if (int d = compareValues(a.node, b.node)) return d;
  int n = a.tail.GetLength() < b.tail.GetLength() ? a.tail.GetLength() : b.tail.GetLength();
  for (int i = 0; i < n; ++i) {
    if (int d = compareValues(a.tail[i], b.tail[i])) return d;
  }
  if (int d = compareValues(a.tail.GetLength(), b.tail.GetLength())) return d;
  return compareValues(a.consumed, b.consumed);
}

// Zero means the same positions in the same sequence in the four lists.
int CDictionaryMachine::Compare(const CDictionaryMachine& a, const CDictionaryMachine& b) {
  if (int d = compareLists(a.m_initial, b.m_initial)) return d;
  if (int d = compareLists(a.m_indexNodes, b.m_indexNodes)) return d;
  if (int d = compareLists(a.m_smallNodes, b.m_smallNodes)) return d;
  return compareLists(a.m_smallItems, b.m_smallItems);
}

void CDictionaryMachine::Dump(Zent::CTextStream& stream) const {
  for (int i = 0; i < m_initial.GetSize(); ++i) {
    dumpLine(stream, "\tInitial state, StemLength = 0\r\n");
    dumpFlags(stream, m_initial[i].flags);
  }
  for (int i = 0; i < m_indexNodes.GetSize(); ++i) {
    Zent::CString line;
    // The number printed is k, the symbols read within this node's labels, not the length of the
    // stem from the root.
    line.Format("\tIndex node state, StemLength = %d\r\n", m_indexNodes[i].k);
    stream.Write(line);
    dumpFlags(stream, m_indexNodes[i].flags);
  }
  for (int i = 0; i < m_smallNodes.GetSize(); ++i) {
    dumpLine(stream, "\tSmall index node state\r\n");
    dumpFlags(stream, m_smallNodes[i].flags);
  }
  for (int i = 0; i < m_smallItems.GetSize(); ++i) {
    dumpLine(stream, "\tSmall index item state\r\n");
    dumpFlags(stream, m_smallItems[i].flags);
  }
}

}  // namespace Morphology
