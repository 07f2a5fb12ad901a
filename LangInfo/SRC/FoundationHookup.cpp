// Puts the language tables behind the foundation's character facts and code
// pages as the program loads, so that the foundation needs no word of them.
#include "CharacterData.h"
#include "CodePages.h"
#include "Languages.h"
#include "MultiByte.h"
#include "Unicode.h"

// Nothing calls into this file: the library's link options name this symbol
// so that every program of the foundation links it.
extern "C" void ZentLangInfoHookup() {}

namespace {

const LANGID kRussian = 0x0419;

LANGID systemDefaultLanguage() {
  // The locale emulation's answer does not change while the library runs.
  static const LANGID language = LangInfo::GetSystemDefaultLanguage();
  return language;
}

// One-to-one conversions use the character case map, which keeps U+00DF as
// one letter; the string map's first character ('S' of "SS") would lose one.
wchar_t upperOfDefaultLanguage(wchar_t c) { return ConvertToUpperCase(c, systemDefaultLanguage(), 0); }

wchar_t upperRussian(wchar_t c) { return ConvertToUpperCase(c, kRussian, 0); }

wchar_t lowerRussian(wchar_t c) { return ConvertToLowerCase(c, kRussian, 0); }

int kindOf(wchar_t c) { return GetCharKind(c); }

Zent::CUnicodeString toUnicode(const unsigned char* bytes, int count, unsigned int codePage) {
  return TranslateCharToUnicode(bytes, count, codePage);
}

struct CHookup {
  CHookup() {
    Zent::CharacterTables characters = {upperOfDefaultLanguage, upperRussian, lowerRussian, kindOf};
    Zent::InstallCharacterTables(characters);
    Zent::CodePageTranslators codePages = {toUnicode, TranslateUnicodeToCharBytes, TranslateCharToUnicodeInto,
                                           CountUnicodeToCharBytes, EncodesOneBytePerCharacter,
                                           CountCharToUnicodeAtMost};
    Zent::InstallCodePageTranslators(codePages);
  }
} hookup;

}  // namespace
