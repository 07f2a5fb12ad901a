// A hash map whose keys may repeat (Set replaces, addValue adds).
#ifndef ZENTILE_MAP_H
#define ZENTILE_MAP_H

#include "HashTable.h"

namespace Zent {

// Hash map layered on CHashIndex: the keyed operations hash the key with HashT, and the index
// walks that hash's chain, comparing keys with HashT::Equal. Positions are slot numbers of the
// index, so adding an entry can invalidate them by moving an entry into an overflow block or
// rebuilding the index. The entries themselves stay where they were allocated, so a pointer to a
// value holds until its entry is deleted.
template <class K, class V>
struct CMapData {
  CMapData(const K& k, const V& v) : key(k), value(v) {}
  K key;
  V value;
};

template <class K, class V, class HashT = CDefaultHash<K>, class Allocator = CurrentMemoryManager>
class CMap {
 public:
  explicit CMap(int hashSizeHint = 31) : m_index(hashSizeHint) {}

  int GetCount() const { return m_index.GetCount(); }
  int GetHashSize() const { return m_index.GetHashSize(); }
  int GetIndexSize() const { return m_index.GetIndexSize(); }
  UINT_PTR GetIndexSlot(int p) const { return m_index.GetSlot(p); }

  // Removes every entry with an equal key, then adds one.
  void Set(const K& key, const V& value) {
    unsigned int hash = HashT::Hash(key);
    // The old entries are destroyed before key and value are copied, so neither argument may refer
    // into an entry with this key.
    m_index.deleteMatching(hash, key);
    addValue(hash, key, value);
  }

  // Adds without checking; returns the stored value.
  V* addValue(unsigned int hash, const K& key, const V& value) {
    // hash must equal HashT::Hash(key), because growth rehashes the stored key and lookups start
    // from its hash.
    CEntry* e = m_index.addEntry(hash, [&key, &value](void* raw) { return new (raw) CEntry(key, value); });
    return &e->value;
  }
  V* Add(const K& key, const V& value) { return addValue(HashT::Hash(key), key, value); }

  // Among duplicates this finds the first in chain order, not necessarily the oldest, since an
  // insertion refills a slot emptied by a deletion.
  int GetFirstPosition(const K& key) const { return m_index.findFirst(HashT::Hash(key), key); }
  int findKeyInIndex(const K& key, int position) const { return m_index.findNext(position, key); }

  bool Lookup(const K& key, V& value) const {
    int p = GetFirstPosition(key);
    // On a miss, value keeps what the caller had in it.
    if (p < 0) return false;
    value = m_index.EntryAt(p).value;
    return true;
  }
  V* Find(const K& key) {
    int p = GetFirstPosition(key);
    return p < 0 ? 0 : &m_index.EntryAt(p).value;
  }
  bool Has(const K& key) const { return GetFirstPosition(key) >= 0; }

  const V& Get(const K& key) const {
    ZENT_ASSERT_AT(m_index.GetCount() > 0, "Get", "Zentile/Inc/Map", 266);
    int p = GetFirstPosition(key);
    ZENT_ASSERT_AT(p >= 0, "Get", "Zentile/Inc/Map", 274);
    return m_index.EntryAt(p).value;
  }

  bool Delete(const K& key) { return m_index.deleteMatching(HashT::Hash(key), key); }
  void DeleteAll() { m_index.DeleteAll(); }

  int GetFirst() const { return m_index.GetFirst(); }
  // Deleting the entry at position does not disturb the walk, as a deletion zeroes slots without
  // moving other entries.
  int GetNext(int position) const { return m_index.GetNext(position); }
  const K& GetKeyAt(int position) const { return m_index.EntryAt(position).key; }
  V& GetValueAt(int position) { return m_index.EntryAt(position).value; }
  const V& GetValueAt(int position) const { return m_index.EntryAt(position).value; }

 private:
  typedef CMapData<K, V> CEntry;
  struct CTraits {
    static unsigned int Hash(const CEntry& e) { return HashT::Hash(e.key); }
    static bool Matches(const CEntry& e, const K& probe) { return HashT::Equal(e.key, probe); }
  };
  CHashIndex<CEntry, CTraits, Allocator> m_index;
};

}  // namespace Zent

#endif
