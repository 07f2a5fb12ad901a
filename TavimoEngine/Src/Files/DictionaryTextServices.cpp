#include "DictionaryTextServices.h"

#include "FileNames.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

LANGID LanguageOfOldCode(int code) { return GetLangID(code); }

bool IsCollationLanguage(LANGID language) { return language != 0 && CheckLanguageId(language) == language; }

bool HasCollationRecord(LANGID language) { return getSortInfo(language) != 0; }

int CompareHeadings(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  return CAscendingCmp(language).Compare(a, b);
}

bool IsOwnDictionaryTitle(const Zent::CUnicodeString& title) { return IsZorimDictionaryTitle(title); }

}  // namespace TavimoNamespace
