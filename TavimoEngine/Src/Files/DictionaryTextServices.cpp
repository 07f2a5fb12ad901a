#include "DictionaryTextServices.h"

#include <cwchar>

#include "FileNames.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

LANGID LanguageOfOldCode(int code) { return GetLangID(code); }

bool IsCollationLanguage(LANGID language) { return language != 0 && CheckLanguageId(language) == language; }

bool HasCollationRecord(LANGID language) { return getSortInfo(language) != 0; }

int CompareHeadings(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  // Most lookups ask about the heading they stand on: the same text is equal
  // before the language's tables are looked up.
  if (a.GetLength() == b.GetLength() && wmemcmp(a.GetText(), b.GetText(), a.GetLength()) == 0) return 0;
  return CAscendingCmp(language).Compare(a, b);
}

bool IsOwnDictionaryTitle(const Zent::CUnicodeString& title) { return IsZorimDictionaryTitle(title); }

}  // namespace TavimoNamespace
