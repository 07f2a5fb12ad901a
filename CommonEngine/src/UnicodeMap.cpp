/*
 * Stores text mappings that are found by the first character of their source text, through a
 * two-level table of 256-element pages laid end to end in m_index. Page 0 is indexed by the
 * character's high byte and gives a page number; that page is indexed by the low byte and gives an
 * entry number. Entries with the same first character are chained through Next in the order they
 * were added. m_entries and m_short hold the same entries at the same indices.
 */
#include "UnicodeMap.h"

#include "Assert.h"

int CUnicodeMap::newPage() {
  int page = m_index.GetSize() / 256;
  ZENT_ASSERT_AT(page < MaxPages, "Add", "CommonEngine/src/UnicodeMap", __LINE__);
  m_index.SetSize((page + 1) * 256);
  for (int i = page * 256; i < (page + 1) * 256; ++i) m_index[i] = NoEntry;
  return page;
}

void CUnicodeMap::Add(const Zent::CUnicodeString& from, const Zent::CUnicodeString& to, int kind) {
  ZENT_ASSERT_AT(from.GetLength() > 0, "Add", "CommonEngine/src/UnicodeMap", __LINE__);
  ZENT_ASSERT_AT(m_entries.GetSize() < MaxEntries, "Add", "CommonEngine/src/UnicodeMap", __LINE__);
  if (m_index.GetSize() == 0) newPage();
  unsigned int key = static_cast<unsigned int>(from[0]);
  int high = (key >> 8) & 0xFF;
  if (m_index[high] == NoEntry) {
    // newPage resizes m_index, so its result is taken before an element of m_index is written.
    int page = newPage();
    m_index[high] = static_cast<unsigned char>(page);
  }
  // For U+0410 with page 2 the slot is 2 * 256 + 0x10 = 528.
  int slot = m_index[high] * 256 + (key & 0xFF);
  CExpansion e;
  e.Next = -1;
  e.From = from;
  e.To = to;
  e.Kind = kind;
  // Goes before m_entries.Add, so an overlong text asserts before either list has grown and their
  // indices stay equal.
  addShort(e);
  int n = m_entries.Add(e);
  if (m_index[slot] == NoEntry) {
    m_index[slot] = static_cast<unsigned char>(n);
    return;
  }
  int last = m_index[slot];
  while (m_entries[last].Next != -1) last = m_entries[last].Next;
  m_entries[last].Next = n;
  m_short[last].Next = n;
}

void CUnicodeMap::addShort(const CExpansion& e) {
  ZENT_ASSERT_AT(e.From.GetLength() <= CShortExpansion::MaxLength && e.To.GetLength() <= CShortExpansion::MaxLength,
                 "Add", "CommonEngine/src/UnicodeMap", __LINE__);
  CShortExpansion r;
  r.Next = -1;
  r.Kind = e.Kind;
  r.FromLength = e.From.GetLength();
  r.ToLength = e.To.GetLength();
  for (int i = 0; i < r.FromLength; ++i) r.From[i] = e.From[i];
  for (int i = 0; i < r.ToLength; ++i) r.To[i] = e.To[i];
  m_short.Add(r);
}

void CUnicodeMap::RemoveAll() {
  m_index.SetSize(0);
  m_entries.SetSize(0);
  m_short.SetSize(0);
}
