/*
 * Stores a set of 16-bit symbols first in a short array and then, once the array fills or a whole
 * character set joins, as bits in pages from a shared pool. Only assignment can bring a set back
 * from pages to the array. While the page count is 0 the page slots hold nothing readable, so the
 * count is tested before they are looked at.
 */
#include "SymbolSet.h"

#include <cstring>

#include "Alloc.h"
#include "Singletons.h"
#include "Sync.h"

namespace Morphology {

namespace {

// Pages come from the character sets' page pool, like those of CUnicodeSet.
unsigned int* allocPage() {
  Zent::CCriticalSectionLock lock(Zent::GetCharacterSetLock());
  unsigned int* p = static_cast<unsigned int*>(Zent::GetUnicodeSetBlockManager().Alloc(128));
  // Callers set single bits in a page or copy over it, so the block has to start as zeros.
  std::memset(p, 0, 128);
  return p;
}

void freePage(unsigned int* p) {
  Zent::CCriticalSectionLock lock(Zent::GetCharacterSetLock());
  Zent::GetUnicodeSetBlockManager().Free(p);
}

}  // namespace

CSymbolSet::CSymbolSet(bool listForm) : m_count(0), m_listForm(listForm), m_pageCount(0) {}

// The page count must be 0 before the assignment runs, or freePages would read slots that were
// never set.
CSymbolSet::CSymbolSet(const CSymbolSet& other) : m_count(0), m_listForm(true), m_pageCount(0) { *this = other; }

CSymbolSet& CSymbolSet::operator=(const CSymbolSet& other) {
  if (this == &other) return *this;
  freePages();
  for (int p = 0; p < PageCount && other.m_pageCount != 0; ++p) {
    if (!other.m_pages[p]) continue;
    std::memcpy(page(p), other.m_pages[p], 128);
  }
  std::memcpy(m_list, other.m_list, sizeof m_list);
  m_count = other.m_count;
  m_listForm = other.m_listForm;
  return *this;
}

CSymbolSet::~CSymbolSet() { freePages(); }

void CSymbolSet::freePages() {
  if (m_pageCount == 0) return;
  for (int p = 0; p < PageCount; ++p) {
    if (m_pages[p]) freePage(m_pages[p]);
    m_pages[p] = 0;
  }
  m_pageCount = 0;
}

unsigned int* CSymbolSet::page(int index) {
  if (m_pageCount == 0) std::memset(m_pages, 0, sizeof m_pages);
  if (!m_pages[index]) {
    m_pages[index] = allocPage();
    ++m_pageCount;
  }
  return m_pages[index];
}

void CSymbolSet::moveListToPages() {
  for (int i = 0; i < m_count; ++i) {
    WORD s = m_list[i];
    // The top six bits choose the page, the next five the word, the last five the bit: 0x0416 goes
    // to page 1, word 0, bit 22.
    page(s >> 10)[(s & 1023) >> 5] |= 1u << (s & 31);
  }
  m_count = 0;
  m_listForm = false;
}

void CSymbolSet::Add(WORD symbol) {
  if (Has(symbol)) return;
  if (m_listForm) {
    m_list[m_count++] = symbol;
    // Converting as soon as the sixteenth symbol arrives means the list never stays full, so the
    // next write to m_list is in range.
    if (m_count == ListCapacity) moveListToPages();
    return;
  }
  page(symbol >> 10)[(symbol & 1023) >> 5] |= 1u << (symbol & 31);
}

void CSymbolSet::Join(const Zent::CUnicodeSet& set) {
  for (int p = 0; p < PageCount; ++p) {
    const unsigned int* other = set.GetPage(p);
    if (!other) continue;
    unsigned int* mine = page(p);
    for (int w = 0; w < PageWords; ++w) mine[w] |= other[w];
  }
  moveListToPages();
}

// A set in list form is probed symbol by symbol through the other's Has; only two sets in page
// form are compared word by word.
bool CSymbolSet::Intersects(const CSymbolSet& a, const CSymbolSet& b) {
  if (b.m_listForm) {
    for (int i = 0; i < b.m_count; ++i) {
      if (a.Has(b.m_list[i])) return true;
    }
    return false;
  }
  if (!a.m_listForm) {
    for (int p = 0; p < PageCount && a.m_pageCount != 0 && b.m_pageCount != 0; ++p) {
      if (!a.m_pages[p] || !b.m_pages[p]) continue;
      for (int w = 0; w < PageWords; ++w) {
        if (a.m_pages[p][w] & b.m_pages[p][w]) return true;
      }
    }
    return false;
  }
  for (int i = 0; i < a.m_count; ++i) {
    if (b.Has(a.m_list[i])) return true;
  }
  return false;
}

}  // namespace Morphology
