// Internal structures shared by the collation sources.
#ifndef COMMONENGINE_STRINGSCOMPAREDETAIL_H
#define COMMONENGINE_STRINGSCOMPAREDETAIL_H

#include "Map.h"
#include "StringsCompare.h"

// The characters of one code page's languages with their table positions.
// The map is the index proper; the pages repeat it for the Basic
// Multilingual Plane so the comparison finds a character in two array steps.
struct CCodePageSymbolIndex {
  enum { NoIndex = 0xFFFF };
  Zent::CMap<unsigned int, unsigned short> Map;
  int FirstOldId;
  unsigned short* Pages[256];

  CCodePageSymbolIndex();
  ~CCodePageSymbolIndex();
  void SetFast(unsigned int c, unsigned short index);
  unsigned short Find(unsigned int c) const {
    if (c >= 0x10000) return NoIndex;
    const unsigned short* page = Pages[c >> 8];
    return page ? page[c & 0xFF] : static_cast<unsigned short>(NoIndex);
  }

 private:
  CCodePageSymbolIndex(const CCodePageSymbolIndex&);
  CCodePageSymbolIndex& operator=(const CCodePageSymbolIndex&);
};

// One collation language resolved for a run of lookups.
struct CCollation {
  const CSortInfo* Info;
  const CCodePageSymbolIndex* Index;
  const CSymbolInfo* const* Symbols;
  const short* PrimaryKeys;
  unsigned int Count;
  LANGID Language;

  const CSymbolInfo* Lookup(unsigned int c) const {
    unsigned short i = Index->Find(c);
    return i < Count ? Symbols[i] : 0;
  }
  wchar_t Lower(unsigned int c) const;
  wchar_t Upper(unsigned int c) const;
  wchar_t DropAccent(unsigned int c) const;
};

// False for a LANGID that is not a collation language.
bool getCollation(LANGID language, CCollation& out);

#endif
