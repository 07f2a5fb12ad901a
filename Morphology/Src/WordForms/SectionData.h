// The trie of a morphological dictionary section as the word-form services
// read it in place: root table, index nodes and small nodes, every read
// checked against its zone (damage is the dictionary's check error).
#ifndef MORPHOLOGY_SECTIONDATA_H
#define MORPHOLOGY_SECTIONDATA_H

#include "MorphoDictionary.h"

namespace Morphology {

// Root entries, labels and references are not aligned: read byte by byte.
inline DWORD SectionU32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
inline WORD SectionU16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

enum { RootCountOffset = 16, RootTableOffset = 18, RootEntrySize = 8, MaximumSmallNodeTails = 20 };

inline bool IsLeafReference(DWORD reference) {
  return (reference & 3) == RefInlineLeaf || (reference & 3) == RefHomonyms;
}
inline DWORD ReferenceTarget(DWORD reference) { return reference & ~3u; }

// The root table of a mapped section: its extent was checked when the
// section was mapped.
struct CRootTableView {
  explicit CRootTableView(const CDictionaryPart* part) : data(part->GetData()), count(0) {
    if (!part->IsEmpty()) count = SectionU16(data + RootCountOffset);
  }
  WORD symbol(int entry) const { return SectionU16(data + RootTableOffset + RootEntrySize * entry); }
  DWORD reference(int entry) const { return SectionU32(data + RootTableOffset + RootEntrySize * entry + 2); }
  const BYTE* data;
  int count;
};

// An index node of the node zone, its whole extent checked once.
struct CIndexNodeView {
  CIndexNodeView(const CDictionaryPart* part, DWORD offset) {
    const BYTE* head = part->Zone(1, offset, 6);
    width = head[0] & 3;
    block = SectionU32(head) >> 2;
    count = SectionU16(head + 4);
    if (width != 1 && width != 2) part->Refuse();
    labels = part->Zone(1, offset, 6 + (2u * width + 4u) * count) + 6;
    references = labels + 2 * width * count;
  }
  WORD symbol(int child, int i) const { return i < width ? SectionU16(labels + 2 * (width * child + i)) : 0; }
  int labelLength(int child) const {
    if (symbol(child, 0) == 0) return 0;
    if (width == 1 || symbol(child, 1) == 0) return 1;
    return 2;
  }
  DWORD reference(int child) const { return SectionU32(references + 4 * child); }
  // Where an inline leaf's attribute word stands.
  const BYTE* referenceAt(int child) const { return references + 4 * child; }

  int width;
  DWORD block;
  int count;
  const BYTE* labels;
  const BYTE* references;
};

// Calls visit (entry, symbols, length, where its reference stands) for
// every tail of a small node, rebuilt from its front coding, until visit
// returns false. Returns the node's secondary block number.
template <class F>
DWORD ForEachTail(const CDictionaryPart* part, DWORD offset, F visit) {
  const BYTE* head = part->Zone(1, offset, 4);
  int count = head[0];
  DWORD block = head[1] | head[2] << 8 | static_cast<DWORD>(head[3]) << 16;
  if (count < 1 || count > MaximumSmallNodeTails) part->Refuse();
  const BYTE* references = part->Zone(1, offset, 4 + 4 * count) + 4;
  DWORD position = offset + 4 + 4 * count;
  WORD symbols[512];
  int previous = 0;
  for (int e = 0; e < count; ++e) {
    const BYTE* tail = part->Zone(1, position, 2);
    int stored = tail[0], shared = tail[1];
    // A tail shares at most what the one before it has.
    if (shared > previous) part->Refuse();
    const BYTE* stream = part->Zone(1, position + 2, 2 * stored);
    position += 2 + 2 * stored;
    for (int i = 0; i < stored; ++i) symbols[shared + i] = SectionU16(stream + 2 * i);
    previous = shared + stored;
    if (!visit(e, static_cast<const WORD*>(symbols), previous, references + 4 * e)) break;
  }
  return block;
}

// The leaf data a leaf reference names: inline at its own place, or a
// homonym list in the leaf zone.
inline const BYTE* LeafData(const CDictionaryPart* part, DWORD reference, const BYTE* at) {
  return (reference & 3) == RefInlineLeaf ? at : part->Zone(2, ReferenceTarget(reference), 4);
}

}  // namespace Morphology

#endif
