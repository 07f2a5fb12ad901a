// The entry pool of hash maps and hash tables: entries of N bytes carved from
// pages whose payload doubles (16 entries first), freed entries reused.
#ifndef ZENTILE_ENTRYPOOL_H
#define ZENTILE_ENTRYPOOL_H

#include <cstring>

#include "MemoryManager.h"

namespace Zent {

// Hands out raw memory of one size, first from the list of freed entries, then by carving the
// newest page. No constructor or destructor runs here, so the user builds an entry after Alloc and
// destroys it before Free. Pages go back to Tag in FreeAll, which also ends the entries still in
// use.
template <int N, class Tag = CurrentMemoryManager>
class CEntryPool {
 public:
  CEntryPool() : m_pages(0), m_freeEntries(0), m_carveOffset(0) {}
  ~CEntryPool() { FreeAll(); }

  void* Alloc() {
    if (m_freeEntries) {
      void* entry = m_freeEntries;
      // The first bytes of a freed entry hold the link to the one freed before it.
      std::memcpy(&m_freeEntries, entry, sizeof(void*));
      return entry;
    }
    if (!m_pages || m_carveOffset + kEntry > m_pages->payloadSize) {
      // With kEntry 24 the payloads are 384, 768, then 1536 bytes. The older page is full by then,
      // so one carve offset is enough.
      int payloadSize = m_pages ? m_pages->payloadSize * 2 : 16 * kEntry;
      CPage* page = static_cast<CPage*>(Tag::Alloc(static_cast<int>(sizeof(CPage)) + payloadSize));
      page->next = m_pages;
      page->payloadSize = payloadSize;
      m_pages = page;
      m_carveOffset = 0;
    }
    void* entry = reinterpret_cast<char*>(m_pages + 1) + m_carveOffset;
    m_carveOffset += kEntry;
    return entry;
  }

  void Free(void* entry) {
    std::memcpy(entry, &m_freeEntries, sizeof(void*));
    m_freeEntries = entry;
  }

  void FreeAll() {
    m_freeEntries = 0;
    m_carveOffset = 0;
    while (m_pages) {
      CPage* next = m_pages->next;
      Tag::Free(m_pages);
      m_pages = next;
    }
  }

  int GetPageCount() const {
    int n = 0;
    for (CPage* p = m_pages; p; p = p->next) ++n;
    return n;
  }
  int GetNewestPayloadSize() const { return m_pages ? m_pages->payloadSize : 0; }

 private:
  // A free entry must have room for the link: with 8-byte pointers, N = 4 gives entries of 8.
  enum { kEntry = N < static_cast<int>(sizeof(void*)) ? static_cast<int>(sizeof(void*)) : N };
  struct CPage {
    CPage* next;
    int payloadSize;
  };
  CEntryPool(const CEntryPool&);
  CEntryPool& operator=(const CEntryPool&);
  CPage* m_pages;
  void* m_freeEntries;
  int m_carveOffset;
};

}  // namespace Zent

#endif
