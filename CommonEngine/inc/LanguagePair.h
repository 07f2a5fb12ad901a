// A translation direction: the language of the headings and the language of
// the contents in one 32-bit value, with its text forms and the rule that
// proposes default directions.
#ifndef COMMONENGINE_LANGUAGEPAIR_H
#define COMMONENGINE_LANGUAGEPAIR_H

#include "Array.h"
#include "UnicodeString.h"
#include "WinTypes.h"

struct CLanguagePair {
  WORD HeadingsLanguage;  // low half of the value
  WORD ContentsLanguage;  // high half

  CLanguagePair() : HeadingsLanguage(0), ContentsLanguage(0) {}
  CLanguagePair(WORD headings, WORD contents) : HeadingsLanguage(headings), ContentsLanguage(contents) {}

  DWORD GetValue() const { return static_cast<DWORD>(HeadingsLanguage) | (static_cast<DWORD>(ContentsLanguage) << 16); }
  static CLanguagePair FromValue(DWORD value) {
    return CLanguagePair(static_cast<WORD>(value & 0xFFFF), static_cast<WORD>(value >> 16));
  }
  bool IsEmpty() const { return GetValue() == 0; }
  bool operator==(const CLanguagePair& other) const { return GetValue() == other.GetValue(); }
  bool operator!=(const CLanguagePair& other) const { return GetValue() != other.GetValue(); }
};

typedef Zent::CArray<CLanguagePair> CLanguagePairArray;

// From two old ids through the collation list (asserts outside it).
CLanguagePair CreateLanguagePair(int headingsOldId, int contentsOldId);
bool IsSupportedLanguagePair(const CLanguagePair& pair);

Zent::CUnicodeString LanguagePairToString(const CLanguagePair& pair);
bool LanguagePairFromString(const Zent::CUnicodeString& text, CLanguagePair& pair);
Zent::CUnicodeString GetLanguagePairName(const CLanguagePair& pair);
bool LanguagePairFromName(const Zent::CUnicodeString& text, CLanguagePair& pair);
Zent::CUnicodeString GetLanguagePairShortName(const CLanguagePair& pair);
// True whenever the text holds a "-"; a half that names no language stays 0.
bool LanguagePairFromShortName(const Zent::CUnicodeString& text, CLanguagePair& pair);
Zent::CUnicodeString GetLanguagePairDisplayName(const CLanguagePair& pair);

bool IsOldLanguagePair(const CLanguagePair& pair);
bool IsNewLanguagePair(const CLanguagePair& pair);
void ConvertLanguagePairToOld(CLanguagePair& pair);
void ConvertLanguagePairToNew(CLanguagePair& pair);
unsigned int GetLanguagePairHashKey(const CLanguagePair& pair);

void AddUniqueLanguageId(Zent::CArray<WORD>& ids, WORD id);
bool GetDefaultLanguagePairVariants(CLanguagePairArray& variants, const CLanguagePair& given,
                                    bool differentLanguagesOnly);
CLanguagePair GetDefaultLanguagePair(const CLanguagePair& given, bool differentLanguagesOnly);
Zent::CUnicodeString GetLanguageShortNameWithVariant(LANGID language);

#endif
