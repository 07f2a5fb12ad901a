// The two table classes of the language information: a read-only hash map
// over constant rows and a table of 256-character pages.
#ifndef LANGINFO_LOCALDEF_H
#define LANGINFO_LOCALDEF_H

#include <type_traits>

#include "LangInfoAssert.h"

// One bucket: the rows of a bucket lie next to each other.
template <class Row>
struct CStaticMapBucket {
  const Row* First;
  unsigned Count;
};

// Read-only hash map; a key's bucket is key mod bucket count. The first member
// of Row is its key.
template <class Key, class Row>
class CStaticMap {
  static_assert(std::is_standard_layout<Row>::value, "the key must be the row's first member");

 public:
  // constexpr so that maps over constant rows are ready before any static
  // initialisation runs.
  constexpr CStaticMap(const CStaticMapBucket<Row>* buckets, unsigned count) : m_buckets(buckets), m_count(count) {
    LANGINFO_ASSERT(buckets != 0, "CStaticMap::CStaticMap", "LangInfo/SRC/localdef", 201);
    LANGINFO_ASSERT(count >= 1, "CStaticMap::CStaticMap", "LangInfo/SRC/localdef", 202);
  }

  // The first row of the key's bucket with an equal key, or null.
  const Row* Lookup(Key key) const {
    const CStaticMapBucket<Row>& bucket = m_buckets[static_cast<unsigned>(key) % m_count];
    for (unsigned i = 0; i < bucket.Count; ++i) {
      const Row* row = bucket.First + i;
      if (*reinterpret_cast<const Key*>(row) == key) return row;
    }
    return 0;
  }

  unsigned BucketCount() const { return m_count; }
  const CStaticMapBucket<Row>& Bucket(unsigned i) const { return m_buckets[i]; }

 private:
  const CStaticMapBucket<Row>* m_buckets;
  unsigned m_count;
};

// 256 pages of 256 entries for the characters below 0x10000; a null page means
// the default value of every character of that page, chosen by the user.
template <class T>
class CPagedTable {
 public:
  constexpr explicit CPagedTable(const T* const* pages) : m_pages(pages) {
    LANGINFO_ASSERT(pages != 0, "CPagedTable::CPagedTable", "LangInfo/SRC/localdef", 246);
  }

  // The page of 256 entries, or null.
  const T* Page(unsigned page) const { return page < 256 ? m_pages[page] : 0; }

  // The entry of c, or null when its page is absent or c lies above the BMP.
  const T* Find(unsigned c) const {
    if (c >= 0x10000) return 0;
    const T* page = m_pages[c >> 8];
    return page ? page + (c & 0xFF) : 0;
  }

  // Copies the entry of c into out; false (out untouched) where Find gives null.
  bool Lookup(unsigned c, T& out) const {
    const T* entry = Find(c);
    if (!entry) return false;
    out = *entry;
    return true;
  }

 private:
  const T* const* m_pages;
};

#endif
