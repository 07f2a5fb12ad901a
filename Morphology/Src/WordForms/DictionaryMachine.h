// The positions of a dictionary machine state: the places inside one
// section's trie that the text read so far can have reached, how each
// advances on a set of alternative symbols, the bound on their number, their
// order and their dump.
#ifndef MORPHOLOGY_DICTIONARYMACHINE_H
#define MORPHOLOGY_DICTIONARYMACHINE_H

#include <new>

#include "GString.h"
#include "MemoryManager.h"
#include "SymbolSet.h"

namespace Zent {
class CTextStream;
}

namespace Morphology {

class CDictionaryPart;
struct CIndexNodeView;

// The flag value of a position at which a stem is completed.
enum { PositionStemCompleted = 2 };

struct CMachinePosition {
  const CDictionaryPart* part;
  const BYTE* data;  // the section's mapped data
  DWORD flags;
};

// The section's root, nothing read yet.
struct CInitialState : CMachinePosition {};

struct CIndexNodeState : CMachinePosition {
  DWORD node;  // offset of the index node in the node zone
  int first;
  int end;  // exclusive
  int k;    // symbols of the children's labels read so far
  // Found when the node was entered: its labels ascend and every empty one
  // is a leaf's, so one symbol's children are found by halving. Not part of
  // the position: false only costs the scan.
  bool sorted;
};

struct CSmallIndexNodeState : CMachinePosition {
  DWORD node;
};

struct CSmallIndexItemState : CMachinePosition {
  DWORD node;
  CGString tail;  // longer tails live on the general heap, not in the arena
  int consumed;
};

// A growable list whose buffers come from a memory manager (the machine's
// arena) and are never given back one by one; null means the general heap.
template <class T, int Inline, int Step>
class CPositionList {
 public:
  explicit CPositionList(Zent::IMemoryManager* memory)
      : m_data(inlineData()), m_count(0), m_capacity(Inline), m_memory(memory) {}
  ~CPositionList() { clear(); }

  int GetSize() const { return m_count; }
  const T& operator[](int i) const { return m_data[i]; }
  T& operator[](int i) { return m_data[i]; }
  void Add(const T& item) {
    if (m_count == m_capacity) grow();
    new (m_data + m_count) T(item);
    ++m_count;
  }
  // Keeps the items for which keep is true, in order.
  template <class F>
  void Filter(F keep) {
    int out = 0;
    for (int i = 0; i < m_count; ++i) {
      if (!keep(m_data[i])) continue;
      if (out != i) m_data[out] = m_data[i];
      ++out;
    }
    Truncate(out);
  }
  void Truncate(int count) {
    while (m_count > count) m_data[--m_count].~T();
  }

 private:
  CPositionList(const CPositionList&);
  CPositionList& operator=(const CPositionList&);
  T* inlineData() { return Inline ? reinterpret_cast<T*>(m_inline) : 0; }
  void clear() {
    Truncate(0);
    if (m_data != inlineData() && !m_memory) ::operator delete(m_data);
    m_data = inlineData();
    m_capacity = Inline;
  }
  void grow() {
    int step = m_capacity / 2 > Step ? m_capacity / 2 : Step;
    int capacity = m_capacity + step;
    T* data = static_cast<T*>(allocate(static_cast<int>(sizeof(T)) * capacity));
    for (int i = 0; i < m_count; ++i) {
      new (data + i) T(m_data[i]);
      m_data[i].~T();
    }
    if (m_data != inlineData() && !m_memory) ::operator delete(m_data);
    m_data = data;
    m_capacity = capacity;
  }
  void* allocate(int size) {
    if (!m_memory) return ::operator new(static_cast<size_t>(size));
    // The arena aligns to 4 bytes; positions hold pointers.
    char* p = static_cast<char*>(m_memory->Alloc(size + 8));
    return p + (8 - reinterpret_cast<size_t>(p) % 8) % 8;
  }

  alignas(8) char m_inline[(Inline ? Inline : 1) * sizeof(T)];
  T* m_data;
  int m_count;
  int m_capacity;
  Zent::IMemoryManager* m_memory;
};

class CDictionaryMachine {
 public:
  explicit CDictionaryMachine(Zent::IMemoryManager* memory);

  // Replaces the positions with copies of the other record's.
  void CopyFrom(const CDictionaryMachine& other);

  // The section's root advanced with the input set.
  static void AdvanceRoot(const CDictionaryPart* part, CDictionaryMachine& out, const CSymbolSet& input);
  static void Advance(const CInitialState& position, CDictionaryMachine& out, const CSymbolSet& input);
  static void Advance(const CIndexNodeState& position, CDictionaryMachine& out, const CSymbolSet& input);
  static void Advance(const CSmallIndexNodeState& position, CDictionaryMachine& out, const CSymbolSet& input);
  static void Advance(const CSmallIndexItemState& position, CDictionaryMachine& out, const CSymbolSet& input);
  // Every position advanced into out.
  void AdvanceAll(CDictionaryMachine& out, const CSymbolSet& input) const;

  // Adds a position and computes its flags.
  void AddInitial(const CDictionaryPart* part);
  void AddIndexNode(const CDictionaryPart* part, DWORD node, int first, int end, int k);
  void AddSmallNode(const CDictionaryPart* part, DWORD node);
  void AddSmallItem(const CDictionaryPart* part, DWORD node, const CGString& tail, int consumed);

  // Whether a record of more than limit positions is kept, after trimming.
  static bool Limit(CDictionaryMachine& record, int limit);
  static int Compare(const CDictionaryMachine& a, const CDictionaryMachine& b);
  static int Compare(const CIndexNodeState& a, const CIndexNodeState& b);
  static int Compare(const CSmallIndexNodeState& a, const CSmallIndexNodeState& b);
  static int Compare(const CSmallIndexItemState& a, const CSmallIndexItemState& b);
  static int Compare(const CInitialState& a, const CInitialState& b);

  void Dump(Zent::CTextStream& stream) const;

  DWORD GetFlags() const;
  int GetPositionCount() const;
  const CPositionList<CInitialState, 1, 1>& Initials() const { return m_initial; }
  const CPositionList<CIndexNodeState, 1, 1>& IndexNodes() const { return m_indexNodes; }
  const CPositionList<CSmallIndexNodeState, 1, 1>& SmallNodes() const { return m_smallNodes; }
  const CPositionList<CSmallIndexItemState, 0, 8>& SmallItems() const { return m_smallItems; }

 private:
  CDictionaryMachine(const CDictionaryMachine&);
  CDictionaryMachine& operator=(const CDictionaryMachine&);
  // The position of a node entered (all its children, nothing read), its
  // flags and order found in one pass; or a position whose flags and order
  // its maker already knows.
  void enterIndexNode(const CDictionaryPart* part, const BYTE* data, const CIndexNodeView& view, DWORD node);
  void addIndexNode(const CDictionaryPart* part, const BYTE* data, DWORD node, int first, int end, int k, DWORD flags,
                    bool sorted);

  CPositionList<CInitialState, 1, 1> m_initial;
  CPositionList<CIndexNodeState, 1, 1> m_indexNodes;
  CPositionList<CSmallIndexNodeState, 1, 1> m_smallNodes;
  CPositionList<CSmallIndexItemState, 0, 8> m_smallItems;
};

}  // namespace Morphology

#endif
