// The hash index shared by CMap and CHashTable, the key hashes and the
// prime bucket counts, and CHashTable itself.
//
// Index slots hold 0 (empty), an entry pointer (low bit 0) or a redirect
// (p * 2) | 1 to slot p. Slots below the hash size are primary; after them
// come overflow blocks of 4 slots, at most hash size / 2 rounded up to a
// multiple of 4 slots, beyond which the index is rebuilt larger. Slots are
// pointer-sized so that they can hold pointers on every target.
#ifndef ZENTILE_HASHTABLE_H
#define ZENTILE_HASHTABLE_H

#include <new>

#include "Array.h"
#include "Assert.h"
#include "Alloc.h"
#include "UnicodeString.h"
#include "ZentString.h"

namespace Zent {

// The first table prime strictly greater than n (31 ... 1610612741).
int UpperPrimeNumber(int n);

// h = h * 33 + unit, from 0, with 32-bit wrap-around.
unsigned int HashKey(const CUnicodeString& key);
unsigned int HashKey(const wchar_t* text, int length);
// 8-bit text: the bytes taken as signed values.
unsigned int HashKey(const char* text);
unsigned int HashKey(const CString& key);
// A byte block: 32-bit words in memory order, then the tail bytes.
unsigned int HashKeyBytes(const void* data, int size);

template <class K>
struct CDefaultHash {
  // Integer keys (also pointer-sized ones) are their own hash.
  static unsigned int Hash(const K& key) { return static_cast<unsigned int>(key); }
  static bool Equal(const K& a, const K& b) { return a == b; }
};

template <>
struct CDefaultHash<CUnicodeString> {
  static unsigned int Hash(const CUnicodeString& key) { return HashKey(key); }
  static bool Equal(const CUnicodeString& a, const CUnicodeString& b) { return a == b; }
};

template <>
struct CDefaultHash<CString> {
  static unsigned int Hash(const CString& key) { return HashKey(key); }
  static bool Equal(const CString& a, const CString& b) { return a == b; }
};

namespace HashDetail {

inline bool isRedirect(UINT_PTR slot) { return (slot & 1) != 0; }
inline int redirectTarget(UINT_PTR slot) { return static_cast<int>(slot >> 1); }
inline UINT_PTR makeRedirect(int p) { return (static_cast<UINT_PTR>(p) << 1) | 1; }

}  // namespace HashDetail

// Entry gives the stored record; Traits::Hash(entry) and
// Traits::Matches(entry, probe) find it.
template <class Entry, class Traits, class Allocator>
class CHashIndex {
 public:
  explicit CHashIndex(int hashSizeHint)
      : m_count(0), m_hashSize(0), m_initialHashSize(UpperPrimeNumber(hashSizeHint - 1)) {}
  ~CHashIndex() {
    DeleteAll();
    m_index.FreeBuffer();
  }

  int GetCount() const { return m_count; }
  int GetHashSize() const { return m_hashSize; }
  int GetIndexSize() const { return m_index.GetSize(); }
  UINT_PTR GetSlot(int p) const { return m_index[p]; }
  const CFixedSizeAllocator<sizeof(Entry), Allocator>& GetPool() const { return m_pool; }

  // Iteration over the slots in order, skipping empty slots and redirects.
  int GetFirst() const { return nextEntrySlot(-1); }
  int GetNext(int position) const { return nextEntrySlot(position); }
  Entry& EntryAt(int position) { return *reinterpret_cast<Entry*>(m_index[position]); }
  const Entry& EntryAt(int position) const { return *reinterpret_cast<const Entry*>(m_index[position]); }

  // The first slot of the chain of hash holding a matching entry, or -1.
  template <class Probe>
  int findFirst(unsigned int hash, const Probe& probe) const {
    if (m_index.GetSize() == 0) return -1;
    int p = static_cast<int>(hash % static_cast<unsigned int>(m_hashSize));
    if (HashDetail::isRedirect(m_index[p])) p = HashDetail::redirectTarget(m_index[p]);
    return scanFrom(p, probe);
  }

  // The next matching slot after position along its chain, or -1.
  template <class Probe>
  int findNext(int position, const Probe& probe) const {
    int p = stepChain(position);
    return p < 0 ? -1 : scanFrom(p, probe);
  }

  // Adds a new entry built by make (placement into raw storage); rebuilds
  // the index larger until it fits.
  template <class Make>
  Entry* addEntry(unsigned int hash, const Make& make) {
    void* raw = m_pool.Alloc();
    Entry* entry;
    try {
      entry = make(raw);
    } catch (...) {
      m_pool.Free(raw);
      throw;
    }
    while (!insertDataIntoIndex(hash, entry)) growIndex();
    ++m_count;
    return entry;
  }

  // Removes every matching entry of the chain of hash; true when one was found.
  template <class Probe>
  bool deleteMatching(unsigned int hash, const Probe& probe) {
    bool found = false;
    for (int p = findFirst(hash, probe); p >= 0; p = findNext(p, probe)) {
      destroyAt(p);
      found = true;
    }
    return found;
  }

  void DeleteAll() {
    for (int p = 0; p < m_index.GetSize(); ++p) {
      UINT_PTR slot = m_index[p];
      if (slot != 0 && !HashDetail::isRedirect(slot)) destroyAt(p);
      m_index[p] = 0;
    }
    m_count = 0;
  }

  // Places entry into the chain of hash; false when the overflow area is full.
  bool insertDataIntoIndex(unsigned int hash, Entry* entry) {
    if (m_index.GetSize() == 0) layOut(m_initialHashSize);
    int s = static_cast<int>(hash % static_cast<unsigned int>(m_hashSize));
    int p = s;
    if (HashDetail::isRedirect(m_index[p])) p = HashDetail::redirectTarget(m_index[p]);
    if (m_index[p] == 0) {
      m_index[p] = reinterpret_cast<UINT_PTR>(entry);
      return true;
    }
    int last = p;
    for (;;) {
      if (m_index[p] != 0) {
        ZENT_ASSERT_AT(!HashDetail::isRedirect(m_index[p]), "insertDataIntoIndex", "Zentile/Inc/Map",
                       509);
        last = p;
      }
      if (p < m_hashSize || isBlockEnd(p)) break;
      int q = p + 1;
      if (HashDetail::isRedirect(m_index[q])) q = HashDetail::redirectTarget(m_index[q]);
      if (m_index[q] == 0) {
        m_index[q] = reinterpret_cast<UINT_PTR>(entry);
        return true;
      }
      p = q;
    }
    int size = m_index.GetSize();
    int half = m_hashSize / 2;
    if (size + 3 >= m_hashSize + 4 * ((half + 3) / 4)) return false;
    m_index.SetSize(size + 4);  // zero slots
    m_index[size] = m_index[last];
    m_index[size + 1] = reinterpret_cast<UINT_PTR>(entry);
    m_index[last] = HashDetail::makeRedirect(size);
    return true;
  }

  void growIndex() {
    CArray<Entry*, Allocator> saved;
    for (int p = 0; p < m_index.GetSize(); ++p) {
      UINT_PTR slot = m_index[p];
      if (slot != 0 && !HashDetail::isRedirect(slot)) saved.Add(reinterpret_cast<Entry*>(slot));
    }
    int hashSize = m_hashSize;
    for (;;) {
      hashSize = UpperPrimeNumber(hashSize);
      layOut(hashSize);
      bool fits = true;
      for (int i = 0; i < saved.GetSize() && fits; ++i)
        fits = insertDataIntoIndex(Traits::Hash(*saved[i]), saved[i]);
      if (fits) return;
    }
  }

 private:
  CHashIndex(const CHashIndex&);
  CHashIndex& operator=(const CHashIndex&);

  bool isBlockEnd(int p) const { return (p - m_hashSize + 1) % 4 == 0; }

  void layOut(int hashSize) {
    m_hashSize = hashSize;
    m_index.SetSize(0);
    m_index.SetSize(hashSize);
  }

  // The slot after p in its chain (following a redirect), or -1 at its end.
  int stepChain(int p) const {
    if (p < m_hashSize || isBlockEnd(p)) return -1;
    int q = p + 1;
    if (HashDetail::isRedirect(m_index[q])) q = HashDetail::redirectTarget(m_index[q]);
    return q;
  }

  template <class Probe>
  int scanFrom(int p, const Probe& probe) const {
    for (; p >= 0; p = stepChain(p)) {
      UINT_PTR slot = m_index[p];
      if (slot != 0 && !HashDetail::isRedirect(slot) &&
          Traits::Matches(*reinterpret_cast<const Entry*>(slot), probe))
        return p;
    }
    return -1;
  }

  int nextEntrySlot(int position) const {
    for (int p = position + 1; p < m_index.GetSize(); ++p) {
      UINT_PTR slot = m_index[p];
      if (slot != 0 && !HashDetail::isRedirect(slot)) return p;
    }
    return -1;
  }

  void destroyAt(int p) {
    Entry* entry = reinterpret_cast<Entry*>(m_index[p]);
    entry->~Entry();
    m_pool.Free(entry);
    m_index[p] = 0;
    --m_count;
  }

  CArray<UINT_PTR, Allocator> m_index;
  int m_count;
  int m_hashSize;
  int m_initialHashSize;
  CFixedSizeAllocator<sizeof(Entry), Allocator> m_pool;
};

// A hash set of values.
template <class T, class HashT = CDefaultHash<T>, class Allocator = CurrentMemoryManager>
class CHashTable {
 public:
  explicit CHashTable(int hashSizeHint = 31) : m_index(hashSizeHint) {}
  CHashTable(const T* values, int count, int hashSizeHint = 31) : m_index(hashSizeHint) {
    ZENT_ASSERT_AT(values != 0, "CHashTable", "Zentile/Inc/HashTable", 262);
    ZENT_ASSERT_AT(count >= 1, "CHashTable", "Zentile/Inc/HashTable", 263);
    for (int i = 0; i < count; ++i) Set(values[i]);
  }

  int GetCount() const { return m_index.GetCount(); }
  int GetHashSize() const { return m_index.GetHashSize(); }

  // An equal value already present is replaced, else the value is added.
  void Set(const T& value) {
    unsigned int hash = HashT::Hash(value);
    int p = m_index.findFirst(hash, value);
    if (p >= 0) {
      m_index.EntryAt(p).value = value;
      return;
    }
    m_index.addEntry(hash, [&value](void* raw) { return new (raw) CEntry(value); });
  }
  bool Has(const T& value) const { return m_index.findFirst(HashT::Hash(value), value) >= 0; }
  bool Delete(const T& value) { return m_index.deleteMatching(HashT::Hash(value), value); }
  void DeleteAll() { m_index.DeleteAll(); }

  int GetFirst() const { return m_index.GetFirst(); }
  int GetNext(int position) const { return m_index.GetNext(position); }
  const T& GetAt(int position) const { return m_index.EntryAt(position).value; }

 private:
  struct CEntry {
    explicit CEntry(const T& v) : value(v) {}
    T value;
  };
  struct CTraits {
    static unsigned int Hash(const CEntry& e) { return HashT::Hash(e.value); }
    static bool Matches(const CEntry& e, const T& probe) { return HashT::Equal(e.value, probe); }
  };
  CHashIndex<CEntry, CTraits, Allocator> m_index;
};

}  // namespace Zent

#endif
