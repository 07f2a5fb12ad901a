/*
 * Keeps a set of characters from U+0000 to U+FFFF as a sparse bitmap, split into pages of 1024
 * characters. A null page pointer stands for a page without members, and a page is allocated when
 * its first member arrives. Removing members clears bits but keeps the page, so a page may be all
 * zero; copying and union check for that and allocate nothing for it. Pages come from an allocator
 * shared by all sets, which is entered under the character-set lock; the sets' own bits are
 * changed without it.
 */
#include "UnicodeSet.h"

#include <cstring>

#include "Singletons.h"
#include "UnicodeSetPages.h"

namespace Zent {

unsigned int* CUnicodeSet::allocPage() {
  CCriticalSectionLock lock(GetCharacterSetLock());
  unsigned int* page = static_cast<unsigned int*>(AllocUnicodeSetPage());
  // Members are added by OR, so a page has to start out clear.
  std::memset(page, 0, PageBytes);
  return page;
}

void CUnicodeSet::freePage(unsigned int* page) {
  CCriticalSectionLock lock(GetCharacterSetLock());
  FreeUnicodeSetPage(page);
}

bool CUnicodeSet::hasBits(const unsigned int* page) {
  for (int i = 0; i < PageWords; ++i)
    if (page[i]) return true;
  return false;
}

CUnicodeSet::CUnicodeSet() { std::memset(m_pages, 0, sizeof m_pages); }

CUnicodeSet::CUnicodeSet(const wchar_t* members) {
  // The pointers must be null before anything can throw: the destructor does not run for a
  // half-built object, and freeAll in the handler frees whatever is not null.
  std::memset(m_pages, 0, sizeof m_pages);
  try {
    Include(members);
  } catch (...) {
    freeAll();  // a failed page allocation returns the pages already taken
    throw;
  }
}

CUnicodeSet::CUnicodeSet(const CUnicodeSet& other) {
  std::memset(m_pages, 0, sizeof m_pages);
  try {
    for (int k = 0; k < PageCount; ++k)
      if (other.m_pages[k] && hasBits(other.m_pages[k])) {
        m_pages[k] = allocPage();
        std::memcpy(m_pages[k], other.m_pages[k], PageBytes);
      }
  } catch (...) {
    freeAll();
    throw;
  }
}

CUnicodeSet& CUnicodeSet::operator=(const CUnicodeSet& other) {
  if (&other == this) return *this;
  for (int k = 0; k < PageCount; ++k) {
    if (!other.m_pages[k]) {
      if (m_pages[k]) {
        freePage(m_pages[k]);
        m_pages[k] = 0;
      }
    } else if (!m_pages[k]) {
      if (hasBits(other.m_pages[k])) {
        m_pages[k] = allocPage();
        std::memcpy(m_pages[k], other.m_pages[k], PageBytes);
      }
    } else {
      // A page already owned is overwritten even if the source page is all zero, which saves a
      // free and a later allocation.
      std::memcpy(m_pages[k], other.m_pages[k], PageBytes);
    }
  }
  return *this;
}

CUnicodeSet::~CUnicodeSet() { freeAll(); }

void CUnicodeSet::IncludePage(int page, const unsigned char* bits) {
  if (page < 0 || page >= PageCount) return;
  unsigned int words[PageWords];
  bool any = false;
  for (int w = 0; w < PageWords; ++w) {
    const unsigned char* b = bits + 4 * w;
    // Byte 0 holds the lowest eight members whatever the byte order of the machine. The top byte
    // is cast first because shifting a value of 0x80 or more by 24 would overflow int.
    words[w] = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned int>(b[3]) << 24);
    any = any || words[w] != 0;
  }
  if (!any) return;  // no page for no members, as character by character
  if (!m_pages[page]) m_pages[page] = allocPage();
  for (int w = 0; w < PageWords; ++w) m_pages[page][w] |= words[w];
}

void CUnicodeSet::freeAll() {
  for (int k = 0; k < PageCount; ++k)
    if (m_pages[k]) {
      freePage(m_pages[k]);
      m_pages[k] = 0;
    }
}

// Empty text gives true here, but false in HasAny.
bool CUnicodeSet::HasAll(const wchar_t* text) const {
  for (; *text; ++text)
    if (!Has(*text)) return false;
  return true;
}

bool CUnicodeSet::HasAny(const wchar_t* text) const {
  for (; *text; ++text)
    if (Has(*text)) return true;
  return false;
}

void CUnicodeSet::Include(wchar_t c) {
  unsigned int u = static_cast<unsigned int>(c);
  if (u > 0xFFFF) return;
  unsigned int*& page = m_pages[u >> 10];
  if (!page) page = allocPage();
  // The top bits choose the page, the next five the word and the last five the bit: U+20AC is page
  // 8, word 5, bit 12.
  page[(u & 1023) >> 5] |= 1u << (u & 31);
}

void CUnicodeSet::Include(const wchar_t* text) {
  for (; *text; ++text) Include(*text);
}

void CUnicodeSet::Exclude(wchar_t c) {
  unsigned int u = static_cast<unsigned int>(c);
  // A missing page already means the character is absent, so none is allocated just to clear a
  // bit.
  if (u > 0xFFFF || !m_pages[u >> 10]) return;
  m_pages[u >> 10][(u & 1023) >> 5] &= ~(1u << (u & 31));
}

CUnicodeSet& CUnicodeSet::operator|=(const CUnicodeSet& other) {
  for (int k = 0; k < PageCount; ++k) {
    const unsigned int* theirs = other.m_pages[k];
    if (!theirs) continue;
    if (!m_pages[k]) {
      if (hasBits(theirs)) {
        m_pages[k] = allocPage();
        std::memcpy(m_pages[k], theirs, PageBytes);
      }
    } else {
      for (int i = 0; i < PageWords; ++i) m_pages[k][i] |= theirs[i];
    }
  }
  return *this;
}

CUnicodeSet& CUnicodeSet::operator&=(const CUnicodeSet& other) {
  for (int k = 0; k < PageCount; ++k) {
    if (!m_pages[k]) continue;
    if (!other.m_pages[k])
      std::memset(m_pages[k], 0, PageBytes);  // emptied but kept
    else
      for (int i = 0; i < PageWords; ++i) m_pages[k][i] &= other.m_pages[k][i];
  }
  return *this;
}

CUnicodeSet CUnicodeSet::operator-(const CUnicodeSet& other) const {
  CUnicodeSet result(*this);
  // Where the other set has no page there is nothing to take away, and the copied page stands.
  for (int k = 0; k < PageCount; ++k)
    if (result.m_pages[k] && other.m_pages[k])
      for (int i = 0; i < PageWords; ++i) result.m_pages[k][i] &= ~other.m_pages[k][i];
  return result;
}

// Counts allocated pages, including those emptied by Exclude or operator&=.
int CUnicodeSet::GetPageCount() const {
  int n = 0;
  for (int k = 0; k < PageCount; ++k)
    if (m_pages[k]) ++n;
  return n;
}

}  // namespace Zent
