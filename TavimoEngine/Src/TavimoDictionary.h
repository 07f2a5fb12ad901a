// The file dictionary: file-name tests, supported versions and the factory.
#ifndef TAVIMOENGINE_TAVIMODICTIONARY_H
#define TAVIMOENGINE_TAVIMODICTIONARY_H

#include "UnicodeString.h"

namespace TavimoNamespace {

bool IsTsdFileName(const Zent::CUnicodeString& path);
bool IsTudFileName(const Zent::CUnicodeString& path);
bool IsAbbreviationDictionaryFileName(const Zent::CUnicodeString& path);
bool IsDictionaryFileName(const Zent::CUnicodeString& path);
bool IsSupportedDictionaryVersion(unsigned int version);
Zent::CUnicodeString GetAbbreviationDictionaryPath(const Zent::CUnicodeString& path);

}  // namespace TavimoNamespace

#endif
