// The language table: one constant row of facts per language, looked up by
// identifier or English name.
#ifndef LANGINFO_LANGUAGES_H
#define LANGINFO_LANGUAGES_H

#include "Array.h"
#include "CodePages.h"
#include "LangInfoTypes.h"
#include "MessageNames.h"
#include "UnicodeSet.h"
#include "UnicodeString.h"

namespace LangInfo {

// English name (byte-wise, case-sensitive) to identifier; unknown is an assertion.
LANGID GetId(const char* name);
// The low 16 bits of a locale identifier when a row has them, else 0.
LANGID GetIdFromLCID(DWORD lcid);
bool IsKnownLanguage(LANGID id);
LANGID GetPrimaryLanguage(LANGID id);
// kind: an ECodePageKind.
DWORD GetCodePage(LANGID id, unsigned kind);
// The language that fits an ANSI and an OEM code page best (0 = not given).
LANGID GetNearestFromCodePages(DWORD ansi, DWORD oem);
LANGID GetSystemDefaultLanguage();

// All identifiers in table order, without a container.
unsigned GetLanguageCount();
LANGID GetLanguageAt(unsigned index);

// Empties the array and appends every identifier in table order.
void GetAllLanguages(Zent::CArray<LANGID>& languages);
// The localized name: the text of the row's display-name message.
Zent::CUnicodeString GetDisplayName(LANGID id);

// The nine character classes of a language's row.
const Zent::CUnicodeSet& GetAlphabet(LANGID id);
const Zent::CUnicodeSet& GetPrefixes(LANGID id);
const Zent::CUnicodeSet& GetSuffixes(LANGID id);
const Zent::CUnicodeSet& GetInterwordPunctuators(LANGID id);
const Zent::CUnicodeSet& GetIgnorableSymbols(LANGID id);
const Zent::CUnicodeSet& GetDigits(LANGID id);
const Zent::CUnicodeSet& GetNumberPrefixes(LANGID id);
const Zent::CUnicodeSet& GetNumberSuffixes(LANGID id);
const Zent::CUnicodeSet& GetNumberSeparators(LANGID id);

// The row's display-name message, e.g. MSG_LOCALE_RUSSIAN.
const Zent::CMessageName& GetDisplayNameMessage(LANGID id);

}  // namespace LangInfo

#endif
