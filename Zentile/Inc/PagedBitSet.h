// A bit set over 0..MaxValue in pages of PageBytes bytes (absent page =
// empty), the pages taken from an allocation tag. With MaxValue 65535 and
// 128-byte pages it has the layout of CUnicodeSet.
#ifndef ZENTILE_PAGEDBITSET_H
#define ZENTILE_PAGEDBITSET_H

#include <cstring>

#include "MemoryManager.h"

namespace Zent {

template <int MaxValue = 65535, int PageBytes = 128, class Allocator = CurrentMemoryManager>
class CPagedBitSet {
 public:
  enum {
    PageBits = PageBytes * 8,
    PageWords = PageBytes / 4,
    PageCount = (MaxValue + PageBits) / PageBits
  };

  CPagedBitSet() { std::memset(m_pages, 0, sizeof m_pages); }
  CPagedBitSet(const CPagedBitSet& other) {
    std::memset(m_pages, 0, sizeof m_pages);
    *this = other;
  }
  CPagedBitSet& operator=(const CPagedBitSet& other) {
    if (&other == this) return *this;
    for (int k = 0; k < PageCount; ++k) {
      if (!other.m_pages[k]) {
        freePage(k);
      } else {
        if (!m_pages[k]) m_pages[k] = allocPage();
        std::memcpy(m_pages[k], other.m_pages[k], PageBytes);
      }
    }
    return *this;
  }
  ~CPagedBitSet() {
    for (int k = 0; k < PageCount; ++k) freePage(k);
  }

  bool Has(int i) const {
    if (i < 0 || i > MaxValue) return false;
    const unsigned int* page = m_pages[i / PageBits];
    int bit = i % PageBits;
    return page && ((page[bit >> 5] >> (bit & 31)) & 1);
  }
  void Include(int i) {
    if (i < 0 || i > MaxValue) return;
    unsigned int*& page = m_pages[i / PageBits];
    if (!page) page = allocPage();
    int bit = i % PageBits;
    page[bit >> 5] |= 1u << (bit & 31);
  }
  void Exclude(int i) {
    if (i < 0 || i > MaxValue || !m_pages[i / PageBits]) return;
    int bit = i % PageBits;
    m_pages[i / PageBits][bit >> 5] &= ~(1u << (bit & 31));
  }
  // The PageWords words of a present page, null for an absent one.
  const unsigned int* GetPage(int page) const { return m_pages[page]; }
  int GetPageCount() const {
    int n = 0;
    for (int k = 0; k < PageCount; ++k)
      if (m_pages[k]) ++n;
    return n;
  }

 private:
  static unsigned int* allocPage() {
    unsigned int* page = static_cast<unsigned int*>(Allocator::Alloc(PageBytes));
    std::memset(page, 0, PageBytes);
    return page;
  }
  void freePage(int k) {
    if (m_pages[k]) Allocator::Free(m_pages[k]);
    m_pages[k] = 0;
  }

  unsigned int* m_pages[PageCount];
};

}  // namespace Zent

#endif
