#include "DictionaryTextServices.h"

#include "Assert.h"

#ifdef TAVIMO_WITH_COLLATION
#include "StringsCompare.h"
#endif

namespace TavimoNamespace {

#ifdef TAVIMO_WITH_COLLATION

LANGID LanguageOfOldCode(int code) { return GetLangID(code); }

bool IsCollationLanguage(LANGID language) { return language != 0 && CheckLanguageId(language) == language; }

bool HasCollationRecord(LANGID language) { return getSortInfo(language) != 0; }

int CompareHeadings(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  return CAscendingCmp(language).Compare(a, b);
}

#else

// Until the collation service is linked: the languages of the oldest
// codes, and headings ordered by their characters.
static const LANGID oldCodeLanguages[27] = {1033, 1033, 1049, 1031, 1036, 1040, 3082, 1034, 2070,
                                            1069, 1043, 1035, 1053, 1030, 1044, 1078, 1057, 1089,
                                            1029, 1038, 1045, 1059, 1026, 3098, 1058, 2068, 32775};

LANGID LanguageOfOldCode(int code) {
  ZENT_ASSERT_AT(code >= 0 && code <= 27, "GetLangID", "CommonEngine/src/StringsCompare", 1577);
  return code == 27 ? 1033 : oldCodeLanguages[code];
}

bool IsCollationLanguage(LANGID language) {
  for (int i = 1; i < 27; ++i)
    if (oldCodeLanguages[i] == language) return true;
  return false;
}

bool HasCollationRecord(LANGID) { return false; }

int CompareHeadings(LANGID, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) { return a.Compare(b); }

#endif

// The maker's own product titles are not known to this build.
bool IsOwnDictionaryTitle(const Zent::CUnicodeString&) { return false; }

}  // namespace TavimoNamespace
