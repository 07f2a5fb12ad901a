// The symbols of a language's model: a paged bit set of 16-bit symbols,
// loaded from the table that precedes the model in its file.
#ifndef MORPHOLOGY_SYMBOLTABLE_H
#define MORPHOLOGY_SYMBOLTABLE_H

#include "Map.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Morphology {

// The 12-byte head of a model file.
struct CModelFileHead {
  DWORD symbolsOffset;  // S
  DWORD modelBase;      // B
  WORD modelId;
  WORD unused;
};

enum { ModelFileHeadSize = 12, ModelHeaderSize = 424, ModelVersion = 61 };

class CSymbolConversionTable {
 public:
  enum { PageCount = 64, PageBits = 1024, PageWords = PageBits / 32 };

  CSymbolConversionTable();
  ~CSymbolConversionTable();

  // Reads the u16 symbols of [S, B) up to the symbol 0 and the count after
  // it; the mapping's file gives the length and the name.
  void Load(const BYTE* file, const CModelFileHead& head, const Zent::CUnicodeString& fileName);
  void Clear();
  void Include(DWORD symbol);
  bool Has(DWORD symbol) const;
  // The next member after n within n's page, or -1.
  int NextInPage(int n) const;
  // The first member at or after the start of page, or -1.
  int FirstFromPage(int page) const;

 private:
  CSymbolConversionTable(const CSymbolConversionTable&);
  CSymbolConversionTable& operator=(const CSymbolConversionTable&);
  DWORD* m_pages[PageCount];
};

struct CMorphoLanguage;

// The symbols a language's processor knows: the lower case of the alphabet
// at the start, inside and at the end of a word, the row's extra symbols
// and the space. Values are 1.
void CollectLanguageSymbols(Zent::CMap<DWORD, int>& symbols, LANGID language, const CMorphoLanguage* row);

}  // namespace Morphology

#endif
