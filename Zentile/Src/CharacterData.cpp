// The character facts of the wide runtime and the strings, from the
// language information's tables.
#include "CharacterData.h"

#include "Languages.h"
#include "Unicode.h"

namespace Zent {

namespace {

const LANGID kRussian = 0x0419;

LANGID systemDefaultLanguage() {
  // The locale emulation's answer does not change while the library runs.
  static const LANGID language = GetSystemDefaultLanguage();
  return language;
}

}  // namespace

// One-to-one conversions use the character case map, which keeps U+00DF as
// one letter; the string map's first character ('S' of "SS") would lose one.
wchar_t UpperCharOfDefaultLanguage(wchar_t c) { return ConvertToUpperCase(c, systemDefaultLanguage(), 0); }

wchar_t UpperCharRussian(wchar_t c) { return ConvertToUpperCase(c, kRussian, 0); }

wchar_t LowerCharRussian(wchar_t c) { return ConvertToLowerCase(c, kRussian, 0); }

int CharKindOf(wchar_t c) { return GetCharKind(c); }

}  // namespace Zent
