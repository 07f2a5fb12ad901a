// Every entry of a dictionary section, depth first in index order, each as
// the prefix-search record of its leaf (text, stems, attribute word).
#ifndef MORPHOLOGY_DICTIONARYWALK_H
#define MORPHOLOGY_DICTIONARYWALK_H

#include "SectionData.h"

namespace Morphology {

template <class F>
class CDictionaryWalk {
 public:
  CDictionaryWalk(const CDictionaryPart* part, F& visit) : m_part(part), m_visit(visit), m_nodes(0), m_nodeLimit(0) {}

  void Process() {
    CRootTableView roots(m_part);
    if (roots.count == 0) return;
    // A trie reaches each node once; more visits mean a node is shared or
    // the data loops.
    m_nodeLimit = m_part->ZoneSize(1) / 4 + 1;
    CGString text;
    for (int i = 0; i < roots.count; ++i) {
      WORD symbol = roots.symbol(i);
      text.Assign(&symbol, 1);
      DWORD reference = roots.reference(i);
      if (IsLeafReference(reference)) m_part->Refuse();
      follow(reference, text);
    }
  }

 private:
  void follow(DWORD reference, CGString& text) {
    if (++m_nodes > m_nodeLimit) m_part->Refuse();
    if ((reference & 3) == RefIndexNode) indexNode(ReferenceTarget(reference), text);
    else smallNode(ReferenceTarget(reference), text);
  }

  void indexNode(DWORD offset, CGString& text) {
    CIndexNodeView node(m_part, offset);
    int length = text.GetLength();
    for (int j = 0; j < node.count; ++j) {
      text.Truncate(length);
      int m = node.labelLength(j);
      for (int i = 0; i < m; ++i) text.AppendSymbol(node.symbol(j, i));
      DWORD reference = node.reference(j);
      if (IsLeafReference(reference)) {
        m_visit(CPrefixSearchResult(m_part, j, text, LeafData(m_part, reference, node.referenceAt(j)), node.block));
        continue;
      }
      // A node below an empty label would read nothing.
      if (m == 0) m_part->Refuse();
      follow(reference, text);
    }
    text.Truncate(length);
  }

  void smallNode(DWORD offset, CGString& text) {
    int length = text.GetLength();
    DWORD block = 0;
    // The block number comes with the walk; the leaves are visited after it
    // so that every record knows it.
    struct CLeaf {
      int index;
      CGString text;
      const BYTE* leaf;
    };
    CLeaf leaves[MaximumSmallNodeTails];
    int count = 0;
    block = ForEachTail(m_part, offset, [&](int e, const WORD* symbols, int n, const BYTE* at) {
      DWORD reference = SectionU32(at);
      if (!IsLeafReference(reference)) m_part->Refuse();
      leaves[count].index = e;
      leaves[count].text = text;
      leaves[count].text.Append(symbols, n);
      leaves[count].leaf = LeafData(m_part, reference, at);
      ++count;
      return true;
    });
    for (int i = 0; i < count; ++i) {
      m_visit(CPrefixSearchResult(m_part, leaves[i].index, leaves[i].text, leaves[i].leaf, block));
    }
    text.Truncate(length);
  }

  const CDictionaryPart* m_part;
  F& m_visit;
  DWORD m_nodes;
  DWORD m_nodeLimit;
};

// Calls visit (const CPrefixSearchResult&) for every entry of the section.
template <class F>
void WalkDictionaryPart(const CDictionaryPart* part, F visit) {
  CDictionaryWalk<F> walk(part, visit);
  walk.Process();
}

}  // namespace Morphology

#endif
