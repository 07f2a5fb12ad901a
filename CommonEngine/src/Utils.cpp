/*
 * Keeps the table of language names and answers lookups by language id and by short name.
 * InitLanguageNames fills one process-wide map from the fixed NameRows, and the lookups then read
 * that map, falling back to the entry of key 0 for a language it does not hold. The name lookups
 * therefore need InitLanguageNames to have run first. A text truncation helper and range-checked
 * conversions between old and new language ids stand beside this and do not use the map.
 */
#include "Utils.h"

#include "Assert.h"
#include "Map.h"
#include "MessageTexts.h"
#include "StringsCompare.h"

ZENT_MESSAGE(MSG_LANGUAGE_OTHER, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ENGLISH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_RUSSIAN, 0);

namespace {

ZENT_MESSAGE(MSG_LANGUAGE_GERMAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_FRENCH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ITALIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SPANISH_MODERN_SORT, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SPANISH_TRADITIONAL_SORT, 0);
ZENT_MESSAGE(MSG_LANGUAGE_PORTUGUESE_STANDARD, 0);
ZENT_MESSAGE(MSG_LANGUAGE_BASQUE, 0);
ZENT_MESSAGE(MSG_LANGUAGE_DUTCH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_FINNISH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SWEDISH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_DANISH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_NORWEGIAN_BOKMAL, 0);
ZENT_MESSAGE(MSG_LANGUAGE_AFRIKAANS, 0);
ZENT_MESSAGE(MSG_LANGUAGE_INDONESIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SWAHILI, 0);
ZENT_MESSAGE(MSG_LANGUAGE_CZECH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_HUNGARIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_POLISH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_BELARUSIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_BULGARIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SERBIAN_CYRILLIC, 0);
ZENT_MESSAGE(MSG_LANGUAGE_UKRAINIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_NORWEGIAN_NYNORSK, 0);
ZENT_MESSAGE(MSG_LANGUAGE_GERMAN_NEW_SPELLING, 0);
ZENT_MESSAGE(MSG_LANGUAGE_TURKISH, 0);
ZENT_MESSAGE(MSG_LANGUAGE_CHINESE_PRC, 0);
ZENT_MESSAGE(MSG_LANGUAGE_CHINESE, 0);
ZENT_MESSAGE(MSG_LANGUAGE_LATIN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_LATVIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_LITHUANIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ROMANIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SLOVAK, 0);
ZENT_MESSAGE(MSG_LANGUAGE_SLOVENIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ICELANDIC, 0);
ZENT_MESSAGE(MSG_LANGUAGE_GREEK, 0);
ZENT_MESSAGE(MSG_LANGUAGE_TATAR, 0);
ZENT_MESSAGE(MSG_LANGUAGE_KAZAKH, 0);

// Declared for the interface texts; nothing in the engine reads them.
ZENT_MESSAGE(MSG_TVT_MORE_BUTTON, 0);
ZENT_MESSAGE(MSG_TVT_LESS_BUTTON, 0);
ZENT_MESSAGE(MSG_TVT_PADADIGM_NOT_FOUND, 0);
ZENT_MESSAGE(MSG_LANGUAGE_TRANSCRIPTIONFONT, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ESTONIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_BASHKIR, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ARMENIAN_WEST, 0);
ZENT_MESSAGE(MSG_LANGUAGE_ARMENIAN_EAST, 0);
ZENT_MESSAGE(MSG_LANGUAGE_GEORGIAN, 0);
ZENT_MESSAGE(MSG_LANGUAGE_MALAY, 0);

struct CNameRow {
  const wchar_t* ShortName;
  const Zent::CMessageName* Message;
};

// By old id 0 to 39.
const CNameRow NameRows[] = {
    {L"?", &MSG_LANGUAGE_OTHER},
    {L"En", &MSG_LANGUAGE_ENGLISH},
    {L"Ru", &MSG_LANGUAGE_RUSSIAN},
    {L"De(Old)", &MSG_LANGUAGE_GERMAN},
    {L"Fr", &MSG_LANGUAGE_FRENCH},
    {L"It", &MSG_LANGUAGE_ITALIAN},
    {L"Es(Modern)", &MSG_LANGUAGE_SPANISH_MODERN_SORT},
    {L"Es", &MSG_LANGUAGE_SPANISH_TRADITIONAL_SORT},
    {L"Pt", &MSG_LANGUAGE_PORTUGUESE_STANDARD},
    {L"Ba", &MSG_LANGUAGE_BASQUE},
    {L"Du", &MSG_LANGUAGE_DUTCH},
    {L"Fi", &MSG_LANGUAGE_FINNISH},
    {L"Sv", &MSG_LANGUAGE_SWEDISH},
    {L"Da", &MSG_LANGUAGE_DANISH},
    {L"No", &MSG_LANGUAGE_NORWEGIAN_BOKMAL},
    {L"Af", &MSG_LANGUAGE_AFRIKAANS},
    {L"In", &MSG_LANGUAGE_INDONESIAN},
    {L"Sw", &MSG_LANGUAGE_SWAHILI},
    {L"Cz", &MSG_LANGUAGE_CZECH},
    {L"Hu", &MSG_LANGUAGE_HUNGARIAN},
    {L"Pl", &MSG_LANGUAGE_POLISH},
    {L"Be", &MSG_LANGUAGE_BELARUSIAN},
    {L"Bg", &MSG_LANGUAGE_BULGARIAN},
    {L"Sr", &MSG_LANGUAGE_SERBIAN_CYRILLIC},
    {L"Uk", &MSG_LANGUAGE_UKRAINIAN},
    {L"No(Nynorsk)", &MSG_LANGUAGE_NORWEGIAN_NYNORSK},
    {L"De", &MSG_LANGUAGE_GERMAN_NEW_SPELLING},
    {L"Tr", &MSG_LANGUAGE_TURKISH},
    {L"Ch(PRC)", &MSG_LANGUAGE_CHINESE_PRC},
    {L"Ch", &MSG_LANGUAGE_CHINESE},
    {L"La", &MSG_LANGUAGE_LATIN},
    {L"Lv", &MSG_LANGUAGE_LATVIAN},
    {L"Lt", &MSG_LANGUAGE_LITHUANIAN},
    {L"Ro", &MSG_LANGUAGE_ROMANIAN},
    {L"Sk", &MSG_LANGUAGE_SLOVAK},
    {L"Sl", &MSG_LANGUAGE_SLOVENIAN},
    {L"Is", &MSG_LANGUAGE_ICELANDIC},
    {L"El", &MSG_LANGUAGE_GREEK},
    {L"Tt", &MSG_LANGUAGE_TATAR},
    {L"Kk", &MSG_LANGUAGE_KAZAKH},
};
// The position of a row is its old id: row 3 is De(Old) and row 26 is De. A row put in the middle
// would shift the languages after it. The 40 in InitLanguageNames and the 39 in
// TextServices::GetLanguageNewId have to change together with this number.
static_assert(sizeof(NameRows) / sizeof(NameRows[0]) == 40, "one row per old id 0..39");

struct CLanguageNameEntry {
  LANGID LangId;
  const Zent::CMessageName* Message;
  Zent::CUnicodeString ShortName;
};

// The map is allocated once and never freed, so references into it do not depend on the order in
// which statics are destroyed at exit. DeinitLanguageNames empties it but keeps the map itself.
Zent::CMap<LANGID, CLanguageNameEntry>& nameMap() {
  static Zent::CMap<LANGID, CLanguageNameEntry>* map = new Zent::CMap<LANGID, CLanguageNameEntry>(31);
  return *map;
}

// The entry of the language, or that of key 0 (which asserts on an empty map).
const CLanguageNameEntry& findEntry(LANGID language) {
  // The reference returned points into the map and is good only until DeinitLanguageNames or
  // another InitLanguageNames, so callers here copy what they need from it at once.
  Zent::CMap<LANGID, CLanguageNameEntry>& map = nameMap();
  if (const CLanguageNameEntry* entry = map.Find(language)) return *entry;
  return map.Get(0);
}

}  // namespace

// Starts by tearing down what an earlier call built, so it can be called again and leaves one
// fresh set of entries instead of adding to the old ones.
void InitLanguageNames() {
  DeinitLanguageNames();
  InitStringsCompare();
  for (int oldId = 0; oldId < 40; ++oldId) {
    // Old id 0 is stored under key 0 without a lookup, because findEntry relies on that key for
    // unknown languages.
    LANGID language = oldId == 0 ? 0 : getLanguageIdByOldId(oldId);
    CLanguageNameEntry entry = {language, NameRows[oldId].Message, NameRows[oldId].ShortName};
    nameMap().Add(language, entry);
  }
}

// The map is emptied only when it has entries, so this also works before the first
// InitLanguageNames, which itself calls it. The string comparison data is released in either case.
void DeinitLanguageNames() {
  if (nameMap().GetCount() > 0) nameMap().DeleteAll();
  DeinitStringsCompare();
}

int GetLanguageNameCount() { return nameMap().GetCount(); }

// Without the variant the name is cut at its first bracket: "De(Old)" has it at index 2 and gives
// "De", while "Fr" has none and is returned whole. An unknown language gives "?" from the entry of
// key 0.
Zent::CUnicodeString GetLanguageShortName(LANGID language, bool withVariant) {
  const Zent::CUnicodeString& name = findEntry(language).ShortName;
  if (withVariant) return name;
  int bracket = name.FindChar(L'(');
  return bracket < 0 ? name : name.Mid(0, bracket);
}

// English and Russian give "En-Ru". The variant flag applies to both halves.
Zent::CUnicodeString JoinLanguageShortNames(LANGID first, LANGID second, bool withVariant) {
  return GetLanguageShortName(first, withVariant) + L"-" + GetLanguageShortName(second, withVariant);
}

// Compares with the full stored name, ignoring case, by walking the whole map. A name cut by
// GetLanguageShortName may thus lead to another variant: "De(Old)" shortened to "De" is found as
// the new spelling. The result 0 stands both for "?" and for a name that is not found.
LANGID GetLanguageIdByShortName(const Zent::CUnicodeString& shortName) {
  const Zent::CMap<LANGID, CLanguageNameEntry>& map = nameMap();
  for (int p = map.GetFirst(); p >= 0; p = map.GetNext(p)) {
    if (map.GetValueAt(p).ShortName.CompareNoCase(shortName) == 0) return map.GetKeyAt(p);
  }
  return 0;
}

// The map holds only the message name; the text is fetched anew at each call.
Zent::CUnicodeString GetLocalizedLanguageName(LANGID language) {
  return Zent::GetMessageText(*findEntry(language).Message);
}

Zent::CUnicodeString TruncateWithEllipsis(const Zent::CUnicodeString& text, int n) {
  // The three dots count towards n: for n = 8 a text of 10 characters keeps its first 5. Below 4
  // there would be no room for a character before the dots, so the text comes back whole and may
  // be longer than n.
  if (n < 4 || text.GetLength() <= n) return text;
  return text.Mid(0, n - 3) + L"...";
}

namespace TextServices {

LANGID GetLanguageNewId(WORD oldId) {
  ZENT_ASSERT_AT(oldId <= 39, "GetLanguageNewId", "CommonEngine/src/Utils", 407);
  return GetLanguageId(oldId);
}

WORD GetLanguageOldId(LANGID language) {
  ZENT_ASSERT_AT(language >= 41, "GetLanguageOldId", "CommonEngine/src/Utils", 413);
  // The leading :: is needed: without it the name would resolve to this function and call itself
  // without end.
  return static_cast<WORD>(::GetLanguageOldId(language));
}

}  // namespace TextServices
