// The walk over every word stored in one dictionary part, in the part's
// own order (root entries, then each index node's arcs and each run of
// leaves as stored), with an action at every leaf; and the actions that
// fill a stem collector and count stems. A filtering action may keep the
// walk out of a branch: before the characters of an arc are taken, it
// narrows a 64-bit mask, and a mask of 0 skips the arc and all below it.
#ifndef MORPHOLOGY_DICTIONARYWALK_H
#define MORPHOLOGY_DICTIONARYWALK_H

#include "GString.h"
#include "MorphoDictionary.h"
#include "SourceBuffer.h"

namespace Morphology {

class CLanguageData;

// What the walk hands to its action at a leaf.
struct CDictionaryLeaf {
  const CGString& word;
  const BYTE* data;  // the leaf's first attribute word
  const CDictionaryPart& part;
  int position;  // index in its run of leaves, or of its arc in the node
  DWORD block;   // secondary block of the node
  const CMorphologicalLanguageModel* model;
  DWORD attributeWord;
  ULONGLONG mask;  // the filter's mask on the way to the leaf
};

// The filter of actions that see every leaf.
class CUnfilteredAction {
 public:
  // Narrows the mask by the word's characters from position from on;
  // false (and no descent) when nothing is left.
  bool Enter(ULONGLONG& mask, const CGString& word, int from) {
    (void)mask;
    (void)word;
    (void)from;
    return true;
  }
};

enum {
  // No stored word is longer: the builder writes at most 40 symbols, and a
  // longer one means the part's references loop.
  MaxWalkedWordLength = 512
};

template <class Action>
class CRecursiveDictionaryIterator {
 public:
  // Damage of the part raises ERR_MX_INVALID_DICTIONARY_FILE.
  static void Process(const CDictionaryPart& part, const CMorphologicalLanguageModel* model, Action& action) {
    CRecursiveDictionaryIterator walk(part, model, action);
    walk.run();
  }

 private:
  CRecursiveDictionaryIterator(const CDictionaryPart& part, const CMorphologicalLanguageModel* model, Action& action)
      : m_part(part), m_model(model), m_action(action), m_nodesLeft(0), m_mask(~0ull) {}

  static DWORD u32(const BYTE* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
  }
  static WORD u16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

  void run() {
    const BYTE* data = m_part.GetData();
    if (m_part.IsEmpty()) return;
    int roots = u16(data + 16);
    // Every node of a trie is reached once, and each takes more than four
    // bytes of zone 1: more visits mean shared or looping references.
    m_nodesLeft = static_cast<long long>(roots) + m_part.ZoneSize(1) / 4 + 1;
    for (int r = 0; r < roots; ++r) {
      const BYTE* entry = data + 18 + 8 * r;
      WORD symbol = u16(entry);
      DWORD reference = u32(entry + 2);
      m_word.Truncate(0);
      if (symbol) m_word.AppendSymbol(symbol);
      // Below the root stand nodes only.
      if ((reference & 3) != RefIndexNode && (reference & 3) != RefSmallNode) m_part.Refuse();
      m_mask = ~0ull;
      if (m_action.Enter(m_mask, m_word, 0)) follow(reference);
    }
  }

  void follow(DWORD reference) {
    if (--m_nodesLeft < 0 || m_word.GetLength() > MaxWalkedWordLength) m_part.Refuse();
    if ((reference & 3) == RefIndexNode) indexNode(reference & ~3u);
    else smallNode(reference & ~3u);
  }

  void leaf(const BYTE* data, int position, DWORD block) {
    CDictionaryLeaf leaf = {m_word, data, m_part, position, block, m_model, u32(data), m_mask};
    m_action(leaf);
  }

  void indexNode(DWORD offset) {
    const BYTE* node = m_part.Zone(1, offset, 6);
    DWORD head = u32(node);
    int width = static_cast<int>(head & 3);
    DWORD block = head >> 2;
    int count = u16(node + 4);
    if ((width != 1 && width != 2) || count == 0) m_part.Refuse();
    m_part.Zone(1, offset, 6 + 2 * width * count + 4 * count);
    const BYTE* labels = node + 6;
    const BYTE* references = labels + 2 * width * count;
    int p = m_word.GetLength();
    for (int j = 0; j < count; ++j) {
      WORD a = u16(labels + 2 * width * j);
      WORD b = width == 2 ? u16(labels + 2 * width * j + 2) : 0;
      m_word.Truncate(p);
      if (a) {
        m_word.AppendSymbol(a);
        if (b) m_word.AppendSymbol(b);
      }
      // Siblings start again from the parent's mask.
      ULONGLONG parent = m_mask;
      if (!m_action.Enter(m_mask, m_word, p)) {
        m_mask = parent;
        continue;
      }
      DWORD reference = u32(references + 4 * j);
      switch (reference & 3) {
        case RefIndexNode:
        case RefSmallNode:
          // A node below consumes a symbol.
          if (!a) m_part.Refuse();
          follow(reference);
          break;
        case RefInlineLeaf: leaf(references + 4 * j, j, block); break;
        default: leaf(m_part.Zone(2, reference & ~3u, 4), j, block); break;
      }
      m_mask = parent;
    }
    m_word.Truncate(p);
  }

  void smallNode(DWORD offset) {
    const BYTE* node = m_part.Zone(1, offset, 4);
    int count = node[0];
    DWORD block = node[1] | node[2] << 8 | static_cast<DWORD>(node[3]) << 16;
    if (count < 1 || count > 20) m_part.Refuse();
    m_part.Zone(1, offset, 4 + 4 * count);
    const BYTE* references = node + 4;
    int p = m_word.GetLength();
    // Each entry keeps some symbols of the entry before it and adds a tail.
    WORD rest[2 * 255];
    int previous = 0;
    DWORD at = offset + 4 + 4 * count;
    for (int e = 0; e < count; ++e) {
      const BYTE* tail = m_part.Zone(1, at, 2);
      int length = tail[0], shared = tail[1];
      if (shared > previous) m_part.Refuse();
      const BYTE* symbols = m_part.Zone(1, at + 2, 2 * length);
      at += 2 + 2 * length;
      for (int i = 0; i < length; ++i) rest[shared + i] = u16(symbols + 2 * i);
      previous = shared + length;
      m_word.Truncate(p);
      m_word.Append(rest, previous);
      DWORD reference = u32(references + 4 * e);
      if ((reference & 3) != RefInlineLeaf && (reference & 3) != RefHomonyms) m_part.Refuse();
      ULONGLONG parent = m_mask;
      if (m_action.Enter(m_mask, m_word, p)) {
        if ((reference & 3) == RefInlineLeaf) leaf(references + 4 * e, e, block);
        else leaf(m_part.Zone(2, reference & ~3u, 4), e, block);
      }
      m_mask = parent;
    }
    m_word.Truncate(p);
  }

  const CDictionaryPart& m_part;
  const CMorphologicalLanguageModel* m_model;
  Action& m_action;
  CGString m_word;
  long long m_nodesLeft;
  ULONGLONG m_mask;
};

// Adds every stem variant of each leaf to a collector.
class CCollectorFiller : public CUnfilteredAction {
 public:
  explicit CCollectorFiller(CSourceBuffer& buffer) : m_buffer(buffer) {}
  void operator()(const CDictionaryLeaf& leaf) {
    CPrefixSearchResult result(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block);
    for (int i = 0; i < result.GetStemCount(); ++i) m_buffer.Add(result.GetStem(i));
  }

 private:
  CSourceBuffer& m_buffer;
};

// Counts the stem variants of the leaves.
class CStemCounter : public CUnfilteredAction {
 public:
  CStemCounter() : count(0) {}
  void operator()(const CDictionaryLeaf& leaf) {
    count += CPrefixSearchResult(&leaf.part, leaf.position, leaf.word, leaf.data, leaf.block).GetStemCount();
  }
  int count;
};

// Every stem of the part into the collector.
void CollectPartStems(const CDictionaryPart& part, CSourceBuffer& buffer);
// The stems of a part, as one sorted stream.
std::unique_ptr<CSortedStream> SortedStemsOfPart(const CDictionaryPart& part);
// The number of stems in the processor's part of a kind; 0 without one.
int CountStems(const CLanguageData& processor, int kind);

}  // namespace Morphology

#endif
