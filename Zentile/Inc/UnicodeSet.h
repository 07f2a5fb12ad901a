// Character sets over U+0000-U+FFFF: 64 pages of 1,024 bits, an absent page
// being empty. Pages come from the process-wide character-set block manager
// under its lock, so sets may be built and destroyed on any thread; reading
// needs no lock.
#ifndef ZENTILE_UNICODESET_H
#define ZENTILE_UNICODESET_H

#include "WinTypes.h"

namespace Zent {

class CUnicodeSet {
 public:
  enum { PageCount = 64, PageBits = 1024, PageWords = 32, PageBytes = 128 };

  CUnicodeSet();
  explicit CUnicodeSet(const wchar_t* members);
  CUnicodeSet(const CUnicodeSet& other);
  CUnicodeSet& operator=(const CUnicodeSet& other);
  ~CUnicodeSet();

  // Characters outside U+0000-U+FFFF are never members and are not added.
  bool Has(wchar_t c) const {
    unsigned int u = static_cast<unsigned int>(c);
    if (u > 0xFFFF) return false;
    const unsigned int* page = m_pages[u >> 10];
    return page && ((page[(u & 1023) >> 5] >> (u & 31)) & 1);
  }
  bool HasAll(const wchar_t* text) const;
  bool HasAny(const wchar_t* text) const;
  void Include(wchar_t c);
  void Include(const wchar_t* text);
  void Exclude(wchar_t c);
  // Adds the members of one page given as PageBytes bytes, the lowest bit of
  // byte j standing for page * PageBits + 8 * j (constant tables are built
  // this way, a page at a time).
  void IncludePage(int page, const unsigned char* bits);

  CUnicodeSet& operator|=(const CUnicodeSet& other);
  CUnicodeSet& operator&=(const CUnicodeSet& other);
  CUnicodeSet operator-(const CUnicodeSet& other) const;

  // Pages allocated (present), for tests and diagnostics.
  int GetPageCount() const;
  bool IsPagePresent(int page) const { return m_pages[page] != 0; }
  // The 32 words of a present page, null for an absent one.
  const unsigned int* GetPage(int page) const { return m_pages[page]; }

 private:
  static unsigned int* allocPage();
  static void freePage(unsigned int* page);
  static bool hasBits(const unsigned int* page);
  void freeAll();

  unsigned int* m_pages[PageCount];
};

}  // namespace Zent

#endif
