// Language identifiers of the text services: the old numbering of the
// collation languages, their short names and localized names, and the start
// and stop of the text services.
#ifndef COMMONENGINE_UTILS_H
#define COMMONENGINE_UTILS_H

#include "MessageNames.h"
#include "UnicodeString.h"
#include "WinTypes.h"

// Builds the collation tables and the language-name map; a second call
// rebuilds both.
void InitLanguageNames();
// Empties the name map and frees the collation tables.
void DeinitLanguageNames();
// Entries of the name map (40 after start, 0 after stop).
int GetLanguageNameCount();

Zent::CUnicodeString GetLanguageShortName(LANGID language, bool withVariant);
Zent::CUnicodeString JoinLanguageShortNames(LANGID first, LANGID second, bool withVariant);
LANGID GetLanguageIdByShortName(const Zent::CUnicodeString& shortName);
Zent::CUnicodeString GetLocalizedLanguageName(LANGID language);

// The first n-3 characters and "..." when the text is longer than n (n >= 4).
Zent::CUnicodeString TruncateWithEllipsis(const Zent::CUnicodeString& text, int n);

// The collation service has a lookup of the same name without the range
// check, so the checked conversions live in a namespace of their own.
namespace TextServices {
LANGID GetLanguageNewId(WORD oldId);
WORD GetLanguageOldId(LANGID language);
}  // namespace TextServices

extern Zent::CMessageName MSG_LANGUAGE_OTHER;
extern Zent::CMessageName MSG_LANGUAGE_ENGLISH;
extern Zent::CMessageName MSG_LANGUAGE_RUSSIAN;

#endif
