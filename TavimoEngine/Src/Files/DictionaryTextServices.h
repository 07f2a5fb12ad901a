// What the dictionary files take from the text services: old language
// codes, the own-dictionary titles and the collation of headings.
#ifndef TAVIMOENGINE_DICTIONARYTEXTSERVICES_H
#define TAVIMOENGINE_DICTIONARYTEXTSERVICES_H

#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

LANGID LanguageOfOldCode(int code);
bool IsOwnDictionaryTitle(const Zent::CUnicodeString& title);
// The language is one of the collation languages.
bool IsCollationLanguage(LANGID language);
// The language has a collation record (its headings can be ordered).
bool HasCollationRecord(LANGID language);
// The full order of headings in the language.
int CompareHeadings(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b);

}  // namespace TavimoNamespace

#endif
