/*
 * Holds a set of 16-bit symbols as bits in pages allocated when their first member arrives, and
 * gathers a language's lower-cased symbols into a map. Loading empties the set, then adds symbols
 * one by one, using the set itself to detect repeats. Lookups and scans treat an absent page as
 * empty, so a sparse set costs little memory.
 */
#include "SymbolTable.h"

#include <cstring>

#include "Assert.h"
#include "Exception.h"
#include "Languages.h"
#include "ModelStorage.h"
#include "MorphoLanguages.h"
#include "MorphologyMessages.h"
#include "Unicode.h"

namespace Morphology {

CSymbolConversionTable::CSymbolConversionTable() { std::memset(m_pages, 0, sizeof m_pages); }

CSymbolConversionTable::~CSymbolConversionTable() { Clear(); }

void CSymbolConversionTable::Clear() {
  for (int p = 0; p < PageCount; ++p) {
    delete[] m_pages[p];
    m_pages[p] = 0;
  }
}

void CSymbolConversionTable::Include(DWORD symbol) {
  ZENT_ASSERT(symbol < PageCount * PageBits);
  DWORD*& page = m_pages[symbol / PageBits];
  if (!page) {
    page = new DWORD[PageWords];
    std::memset(page, 0, PageWords * sizeof(DWORD));
  }
  // The page size is a multiple of 32, so the bit number can come from the whole symbol. Symbol
  // 1072 goes to page 1, offset 48, which is word 1, bit 16.
  page[(symbol % PageBits) / 32] |= 1u << (symbol % 32);
}

bool CSymbolConversionTable::Has(DWORD symbol) const {
  if (symbol >= PageCount * PageBits) return false;
  const DWORD* page = m_pages[symbol / PageBits];
  return page && (page[(symbol % PageBits) / 32] >> (symbol % 32) & 1) != 0;
}

int CSymbolConversionTable::NextInPage(int n) const {
  int page = n / PageBits;
  // A negative n is tested separately because -1 / 1024 rounds to page 0.
  if (n < 0 || page >= PageCount || !m_pages[page]) return -1;
  for (int bit = n % PageBits + 1; bit < PageBits; ++bit) {
    if (m_pages[page][bit / 32] >> (bit % 32) & 1) return page * PageBits + bit;
  }
  return -1;
}

int CSymbolConversionTable::FirstFromPage(int page) const {
  for (int p = page < 0 ? 0 : page; p < PageCount; ++p) {
    if (!m_pages[p]) continue;
    // NextInPage starts after n, so a page's own first symbol has to be tested here or it would be
    // skipped.
    if (m_pages[p][0] & 1) return p * PageBits;
    int next = NextInPage(p * PageBits);
    if (next >= 0) return next;
  }
  return -1;
}

void CSymbolConversionTable::Load(const BYTE* file, const CModelFileHead& head,
                                  const Zent::CUnicodeString& fileName) {
  Clear();
  // The caller has checked S <= B <= the file's length.
  ULONGLONG position = head.symbolsOffset;
  ULONGLONG end = head.modelBase;
  DWORD read = 0;
  for (;;) {
    // Position never passes end, so the unsigned difference cannot wrap.
    if (end - position < 2) RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, fileName);
    DWORD symbol = ReadU16(file + position);
    position += 2;
    ++read;
    // Every symbol occurs once in the table: a repeated one is damage.
    if (Has(symbol)) RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, fileName);
    Include(symbol);
    if (symbol == 0) break;
  }
  // The count includes the closing 0: symbols 0x61, 0x62, 0 must be followed by 3.
  if (end - position < 2 || ReadU16(file + position) != read) {
    RefuseFile(ERR_MX_INVALID_DICTIONARY_FILE, fileName);
  }
}

void CollectLanguageSymbols(Zent::CMap<DWORD, int>& symbols, LANGID language, const CMorphoLanguage* row) {
  const Zent::CUnicodeSet& alphabet = LangInfo::GetAlphabet(language);
  for (DWORD s = 0; s <= 65536; ++s) {
    if (!alphabet.Has(static_cast<wchar_t>(s))) continue;
    for (UINT mode = CaseModeInside; mode <= CaseModeLast; ++mode) {
      DWORD lower = static_cast<DWORD>(ConvertToLowerCase(static_cast<wchar_t>(s), language, mode));
      if (!symbols.Has(lower)) symbols.Set(lower, 1);
    }
  }
  if (row && row->extraSymbols) {
    for (const wchar_t* p = row->extraSymbols; *p; ++p) {
      if (!symbols.Has(static_cast<DWORD>(*p))) symbols.Set(static_cast<DWORD>(*p), 1);
    }
  }
  if (!symbols.Has(0x20)) symbols.Set(0x20, 1);
}

}  // namespace Morphology
