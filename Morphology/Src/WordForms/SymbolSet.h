// The alternatives of one input step of the dictionary machine: 16-bit
// symbols kept in a short list while there are few of them, in pages of
// 1,024 bits once there are many.
#ifndef MORPHOLOGY_SYMBOLSET_H
#define MORPHOLOGY_SYMBOLSET_H

#include "UnicodeSet.h"
#include "WinTypes.h"

namespace Morphology {

class CSymbolSet {
 public:
  enum { PageCount = 64, PageWords = 32, ListCapacity = 16 };

  // listForm: the set starts with the short list.
  explicit CSymbolSet(bool listForm = true);
  CSymbolSet(const CSymbolSet& other);
  CSymbolSet& operator=(const CSymbolSet& other);
  ~CSymbolSet();

  void Add(WORD symbol);
  // Asked for every child a step reads: inline, the pages only when the
  // set has any.
  bool Has(WORD symbol) const {
    for (int i = 0; i < m_count; ++i) {
      if (m_list[i] == symbol) return true;
    }
    if (m_pageCount == 0) return false;
    const unsigned int* p = m_pages[symbol >> 10];
    return p && (p[(symbol & 1023) >> 5] >> (symbol & 31) & 1) != 0;
  }
  // Every member of the character set joins; the list moves into the pages.
  void Join(const Zent::CUnicodeSet& set);
  static bool Intersects(const CSymbolSet& a, const CSymbolSet& b);

  bool IsListForm() const { return m_listForm; }
  int GetListCount() const { return m_count; }
  WORD GetListSymbol(int index) const { return m_list[index]; }
  bool IsPagePresent(int page) const { return m_pageCount != 0 && m_pages[page] != 0; }

 private:
  void moveListToPages();
  unsigned int* page(int index);
  void freePages();

  // Read only while m_pageCount is not 0: the slots are cleared when the
  // set takes its first page.
  unsigned int* m_pages[PageCount];
  WORD m_list[ListCapacity];
  int m_count;
  bool m_listForm;
  // Pages held: most sets of a step are a letter or two in the list and
  // never take one, so neither making nor going looks at the 64 slots.
  int m_pageCount;
};

}  // namespace Morphology

#endif
