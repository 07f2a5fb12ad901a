// The walk of one section's trie with a matcher carried down it: each arc
// steps its own copy of the matcher from the node's with the arc's symbols,
// so a branch's state is a value that nothing below it can change; a false
// step leaves the arc and everything below it out, and every leaf reached
// goes to the copy that reached it as its prefix-search record.
#ifndef MORPHOLOGY_FILTERWALK_H
#define MORPHOLOGY_FILTERWALK_H

#include <vector>

#include "DictionaryWalk.h"
#include "SectionData.h"

namespace Morphology {

// Filter: copyable and assignable; bool Step(WORD symbol); bool
// StepFrom(const Filter& parent, WORD symbol), which makes this filter's
// matcher the parent's stepped with the symbol and writes nothing else (the
// filters of one walk are copies of the first and differ only in their
// matchers; most arcs die at their first symbol, and a whole copy for each
// cost more than the step); Filter::CArcSteps(const Filter& parent) with
// bool Step(Filter& arc, WORD symbol), the same for every arc of one node,
// made once per node; void ProcessLeaf(const CPrefixSearchResult&). Damage
// of the section raises the dictionary's check error.
template <class Filter>
class CFilterWalk {
 public:
  static void Process(const CDictionaryPart* part, const Filter& filter) {
    if (!part) return;
    CFilterWalk walk(part);
    walk.run(filter);
  }

 private:
  explicit CFilterWalk(const CDictionaryPart* part) : m_part(part), m_length(0), m_nodesLeft(0) {}

  void run(const Filter& initial) {
    CRootTableView root(m_part);
    // Every node is reached once and takes more than four bytes of its zone:
    // more visits mean shared or looping references.
    m_nodesLeft = static_cast<long long>(root.count) + m_part->ZoneSize(1) / 4 + 1;
    Filter filter(initial);
    typename Filter::CArcSteps steps(initial);
    for (int r = 0; r < root.count; ++r) {
      WORD symbol = root.symbol(r);
      DWORD reference = root.reference(r);
      if (IsLeafReference(reference)) m_part->Refuse();
      m_length = 0;
      if (symbol) {
        if (!steps.Step(filter, symbol)) continue;
        m_path[m_length++] = symbol;
      } else {
        filter = initial;
      }
      follow(reference, filter);
    }
  }

  void follow(DWORD reference, const Filter& filter) {
    if (--m_nodesLeft < 0 || m_length > MaxWalkedWordLength) m_part->Refuse();
    if ((reference & 3) == RefIndexNode) indexNode(ReferenceTarget(reference), filter);
    else smallNode(ReferenceTarget(reference), filter);
  }

  void indexNode(DWORD offset, const Filter& parent) {
    CIndexNodeView node(m_part, offset);
    if (node.count == 0) m_part->Refuse();
    int p = m_length;
    Filter filter(parent);
    typename Filter::CArcSteps steps(parent);
    for (int j = 0; j < node.count; ++j) {
      // The label's first symbol first: most arcs go no further.
      WORD label[2] = {node.symbol(j, 0), 0};
      int length = 0;
      if (label[0] == 0) {
        // A node below consumes a symbol: the walk cannot loop in place.
        if (!IsLeafReference(node.reference(j))) m_part->Refuse();
        filter = parent;
      } else {
        if (!steps.Step(filter, label[0])) continue;
        length = 1;
        if (node.width == 2) label[1] = node.symbol(j, 1);
        if (label[1]) {
          if (!filter.Step(label[1])) continue;
          length = 2;
        }
      }
      DWORD reference = node.reference(j);
      // The text grows only for the arcs that live.
      for (int i = 0; i < length; ++i) m_path[p + i] = label[i];
      m_length = p + length;
      if (IsLeafReference(reference)) leaf(LeafData(m_part, reference, node.referenceAt(j)), j, node.block, filter);
      else follow(reference, filter);
    }
    m_length = p;
  }

  // The tails of a small node share their first symbols with the tail
  // before them: the states after those symbols are kept and reused, and a
  // tail that shares the symbol the state died at dies there too, so its own
  // symbols are not read (each tail's extent is checked all the same).
  void smallNode(DWORD offset, const Filter& parent) {
    const BYTE* head = m_part->Zone(1, offset, 4);
    int count = head[0];
    DWORD block = head[1] | head[2] << 8 | static_cast<DWORD>(head[3]) << 16;
    if (count < 1 || count > MaximumSmallNodeTails) m_part->Refuse();
    const BYTE* references = m_part->Zone(1, offset, 4 + 4 * count) + 4;
    DWORD position = offset + 4 + 4 * count;
    int p = m_length;
    // m_states[i + 1]: the state after symbols[0, i], for i below known.
    if (m_states.empty()) m_states.push_back(parent);
    else m_states[0] = parent;
    int known = 0;
    int dead = -1;  // the last tail read died at this symbol
    int previous = 0;
    for (int e = 0; e < count; ++e) {
      const BYTE* tail = m_part->Zone(1, position, 2);
      int stored = tail[0], shared = tail[1];
      // A tail shares at most what the one before it has.
      if (shared > previous) m_part->Refuse();
      const BYTE* stream = m_part->Zone(1, position + 2, 2 * stored);
      position += 2 + 2 * stored;
      previous = shared + stored;
      if (dead >= 0 && dead < shared) continue;
      for (int i = 0; i < stored; ++i) m_symbols[shared + i] = SectionU16(stream + 2 * i);
      if (known > shared) known = shared;
      int length = shared + stored;
      dead = -1;
      for (int i = known; i < length; ++i) {
        if (static_cast<int>(m_states.size()) <= i + 1) m_states.push_back(parent);
        if (!m_states[i + 1].StepFrom(m_states[i], m_symbols[i])) {
          dead = i;
          break;
        }
      }
      if (dead >= 0) {
        known = dead;
        continue;
      }
      known = length;
      const BYTE* at = references + 4 * e;
      DWORD reference = SectionU32(at);
      if (!IsLeafReference(reference)) m_part->Refuse();
      for (int i = 0; i < length; ++i) m_path[p + i] = m_symbols[i];
      m_length = p + length;
      Filter filter(m_states[length]);
      leaf(LeafData(m_part, reference, at), e, block, filter);
    }
    m_length = p;
  }

  void leaf(const BYTE* data, int position, DWORD block, Filter& filter) {
    m_text.Assign(m_path, m_length);
    CPrefixSearchResult result(m_part, position, m_text, data, block);
    filter.ProcessLeaf(result);
  }

  const CDictionaryPart* m_part;
  // The symbols walked down to here; a leaf's record gets them as its text.
  WORD m_path[MaxWalkedWordLength + 2 + 512];
  int m_length;
  CGString m_text;
  long long m_nodesLeft;
  std::vector<Filter> m_states;
  WORD m_symbols[512];
};

}  // namespace Morphology

#endif
