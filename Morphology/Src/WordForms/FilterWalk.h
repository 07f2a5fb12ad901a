// The walk of one section's trie with a matcher carried down it: the matcher
// is copied for every arc and the copy stepped with the arc's symbols, so a
// branch's state is a value that nothing below it can change; a false step
// leaves the arc and everything below it out, and every leaf reached goes to
// the copy that reached it as its prefix-search record.
#ifndef MORPHOLOGY_FILTERWALK_H
#define MORPHOLOGY_FILTERWALK_H

#include <vector>

#include "DictionaryWalk.h"
#include "SectionData.h"

namespace Morphology {

// Filter: copyable, bool Step(WORD symbol), void ProcessLeaf(const
// CPrefixSearchResult&). Damage of the section raises the dictionary's
// check error.
template <class Filter>
class CFilterWalk {
 public:
  static void Process(const CDictionaryPart* part, const Filter& filter) {
    if (!part) return;
    CFilterWalk walk(part);
    walk.run(filter);
  }

 private:
  explicit CFilterWalk(const CDictionaryPart* part) : m_part(part), m_nodesLeft(0) {}

  void run(const Filter& initial) {
    CRootTableView root(m_part);
    // Every node is reached once and takes more than four bytes of its zone:
    // more visits mean shared or looping references.
    m_nodesLeft = static_cast<long long>(root.count) + m_part->ZoneSize(1) / 4 + 1;
    for (int r = 0; r < root.count; ++r) {
      WORD symbol = root.symbol(r);
      DWORD reference = root.reference(r);
      if (IsLeafReference(reference)) m_part->Refuse();
      Filter filter(initial);
      m_text.Truncate(0);
      if (symbol) {
        if (!filter.Step(symbol)) continue;
        m_text.AppendSymbol(symbol);
      }
      follow(reference, filter);
    }
  }

  void follow(DWORD reference, const Filter& filter) {
    if (--m_nodesLeft < 0 || m_text.GetLength() > MaxWalkedWordLength) m_part->Refuse();
    if ((reference & 3) == RefIndexNode) indexNode(ReferenceTarget(reference), filter);
    else smallNode(ReferenceTarget(reference), filter);
  }

  void indexNode(DWORD offset, const Filter& parent) {
    CIndexNodeView node(m_part, offset);
    if (node.count == 0) m_part->Refuse();
    int p = m_text.GetLength();
    for (int j = 0; j < node.count; ++j) {
      int length = node.labelLength(j);
      DWORD reference = node.reference(j);
      // A node below consumes a symbol: the walk cannot loop in place.
      if (!IsLeafReference(reference) && length == 0) m_part->Refuse();
      m_text.Truncate(p);
      Filter filter(parent);
      // Most arcs die at their first symbol: the text grows only for those
      // that live.
      WORD label[2];
      bool alive = true;
      for (int i = 0; i < length && alive; ++i) {
        label[i] = node.symbol(j, i);
        alive = filter.Step(label[i]);
      }
      if (!alive) continue;
      m_text.Append(label, length);
      if (IsLeafReference(reference)) leaf(LeafData(m_part, reference, node.referenceAt(j)), j, node.block, filter);
      else follow(reference, filter);
    }
    m_text.Truncate(p);
  }

  // The tails of a small node share their first symbols with the tail
  // before them: the states after those symbols are kept and reused.
  void smallNode(DWORD offset, const Filter& parent) {
    int p = m_text.GetLength();
    m_states.clear();
    m_states.push_back(parent);
    m_previous.clear();
    int dead = -1;  // the previous tail's state died at this symbol
    const BYTE* head = m_part->Zone(1, offset, 4);
    DWORD block = head[1] | head[2] << 8 | static_cast<DWORD>(head[3]) << 16;
    ForEachTail(m_part, offset, [&](int e, const WORD* symbols, int length, const BYTE* at) {
      int shared = 0;
      int previous = static_cast<int>(m_previous.size());
      while (shared < length && shared < previous && m_previous[shared] == symbols[shared]) ++shared;
      m_previous.assign(symbols, symbols + length);
      if (dead >= 0 && dead < shared) return true;
      dead = -1;
      if (static_cast<int>(m_states.size()) > shared + 1) m_states.resize(shared + 1, parent);
      for (int i = shared; i < length; ++i) {
        Filter next(m_states[i]);
        if (!next.Step(symbols[i])) {
          dead = i;
          return true;
        }
        m_states.push_back(next);
      }
      DWORD reference = SectionU32(at);
      if (!IsLeafReference(reference)) m_part->Refuse();
      m_text.Truncate(p);
      m_text.Append(symbols, length);
      Filter filter(m_states[length]);
      leaf(LeafData(m_part, reference, at), e, block, filter);
      return true;
    });
    m_text.Truncate(p);
  }

  void leaf(const BYTE* data, int position, DWORD block, Filter& filter) {
    CPrefixSearchResult result(m_part, position, m_text, data, block);
    filter.ProcessLeaf(result);
  }

  const CDictionaryPart* m_part;
  CGString m_text;
  long long m_nodesLeft;
  std::vector<Filter> m_states;
  std::vector<WORD> m_previous;
};

}  // namespace Morphology

#endif
