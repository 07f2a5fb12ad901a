/*
 * Maps each known language to its data file names and fills the identifiers and symbol sets that
 * the morphology code shares. A language comes in as a LANGID, FindMorphoLanguage turns it into a
 * table row, and that row is what the file name, path and support level functions take; they keep
 * no state of their own. The symbol constants are filled during static initialisation, but the
 * language identifiers and UniversalLetters get their values from InitMorphoLanguages, so code
 * that reads those has to run after it.
 */
#include "MorphoLanguages.h"

#include "FileSystem.h"
#include "Languages.h"
#include "Unicode.h"
#include "UnicodeSets.h"

namespace Morphology {

// The search stops at the row whose name is null, so that row must stay last; a new language goes
// above it, with MorphoLanguageCount raised to match. The file base name can differ from the
// language name (NorwBok for NorwegianBokmal), and changing one changes which files are looked
// for. Flags of 3 set both bits, as for Russian, French and Greek.
const CMorphoLanguage MorphoLanguageTable[MorphoLanguageCount + 1] = {
    {"English", L"English", 0, 1},
    {"Russian", L"Russian", 0, 3},
    {"French", L"French", 0, 3},
    {"Ukrainian", L"Ukrainian", 0, 1},
    {"Italian", L"Italian", 0, 1},
    {"Spanish", L"Spanish", 0, 1},
    {"Dutch", L"Dutch", 0, 0},
    {"Danish", L"Danish", 0, 0},
    {"Swedish", L"Swedish", 0, 0},
    {"Finnish", L"Finnish", 0, 0},
    {"NorwegianBokmal", L"NorwBok", 0, 0},
    {"NorwegianNynorsk", L"NorwNyn", 0, 0},
    {"PortugueseStandard", L"Portug", 0, 1},
    {"Slovak", L"Slovak", 0, 0},
    {"Polish", L"Polish", 0, 0},
    {"Czech", L"Czech", 0, 0},
    {"Hungarian", L"Hungar", 0, 0},
    {"Lithuanian", L"Lithuan", 0, 0},
    {"Latvian", L"Latvian", 0, 0},
    {"Estonian", L"Eston", 0, 0},
    {"Icelandic", L"Iceland", 0, 0},
    {"Greek", L"Greek", 0, 3},
    {"Bulgarian", L"Bulgar", 0, 0},
    {"Turkish", L"Turkish", 0, 1},
    {"Tatar", L"Tatar", 0, 1},
    {"PortugueseBrazilian", L"PortugueseBrazilian", 0, 0},
    {"DutchBelgian", L"Flemmish", 0, 0},
    {"Hebrew", L"Hebrew", 0, 0},
    {"ArmenianEastern", L"ArmEast", 0, 1},
    {"ArmenianWestern", L"ArmWest", 0, 1},
    {"ArmenianGrabar", L"ArmGrab", 0, 1},
    {"German", L"German", 0, 1},
    {"Hindi", L"Hindi", 0, 0},
    {"SerbianCyrillic", L"Serbian", 0, 0},
    {"Croatian", L"Croatian", 0, 0},
    {"Romanian", L"Roman", 0, 0},
    {"Slovenian", L"Sloven", 0, 0},
    {"Catalan", L"Catalan", 0, 0},
    {"Macedonian", L"Macedon", 0, 0},
    {"Universal", L"Univers", 0, 1},
    {"Latin", L"Latin", 0, 1},
    {"GermanLuxembourg", L"GermanLx", 0, 0},
    {"RussianMoldavia", L"MoldCyr", 0, 0},
    {"RomanianMoldavia", L"Moldav", 0, 0},
    {"Bashkir", L"Bashkir", 0, 0},
    {"SerbianLatin", L"SerbianL", 0, 0},
    {"RussianProperNames", L"RussianPN", 0, 0},
    {"OldEnglish", L"OldEnglish", 0, 0},
    {"OldGerman", L"OldGerman", 0, 0},
    {"OldFrench", L"OldFrench", 0, 0},
    {"OldItalian", L"OldItalian", 0, 0},
    {"OldSpanish", L"OldSpanish", 0, 0},
    {"Japanese", L"Japanese", 0, 0},
    {"Korean", L"Korean", 0, 0},
    {"ChinesePRC", L"ChinesePRC", 0, 0},
    {"ChineseTaiwan", L"ChineseTaiwan", 0, 0},
    {"Pinyin", L"Pinyin", 0, 0},
    {"Thai", L"Thai", 0, 0},
    {"Kazakh", L"Kazakh", 0, 1},
    {"Vietnamese", L"Vietnamese", 0, 1},
    {"Indonesian", L"Indonesian", 0, 1},
    {"Arabic", L"Arabic", 0, 1},
    {0, 0, 0, 0},
};

// These start as 0, so a comparison made before InitMorphoLanguages tests against 0 and not
// against a language.
LANGID EnglishLanguageId;
LANGID UniversalLanguageId;
LANGID FrenchLanguageId;
LANGID GreekLanguageId;
LANGID RussianLanguageId;
LANGID GermanLanguageId;

// Looked up by symbol name, in the order written here. A static initialiser in another source file
// may run earlier and still see zero.
const wchar_t NewLineSymbol = static_cast<wchar_t>(GetSymbol("NewLine"));
const wchar_t CarrySymbol = static_cast<wchar_t>(GetSymbol("CARRY"));
const wchar_t UnknownSymbol = static_cast<wchar_t>(GetSymbol("UNKNOWN"));
const wchar_t SpaceSymbol = static_cast<wchar_t>(GetSymbol("SPACE"));
const wchar_t HyphenSymbol = static_cast<wchar_t>(GetSymbol("-"));
const wchar_t DashSymbol = static_cast<wchar_t>(GetSymbol("--"));
const wchar_t ApostropheSymbol = static_cast<wchar_t>(GetSymbol("'"));
const wchar_t SlashSymbol = static_cast<wchar_t>(GetSymbol("/"));
const wchar_t PeriodSymbol = static_cast<wchar_t>(GetSymbol("."));
const Zent::CUnicodeSet UpperRomanDigits(CreateStringFromNames("M D C L X V I"));
const Zent::CUnicodeSet LowerRomanDigits(CreateStringFromNames("m d c l x v i"));
const Zent::CUnicodeSet CarrySymbols(CreateStringFromNames("CARRY"));
const Zent::CUnicodeSet HyphenCarrySymbols(CreateStringFromNames("- CARRY"));
const Zent::CUnicodeSet WordJoinerSymbols(CreateStringFromNames("- -- ' /"));
// Not const, since InitMorphoLanguages assigns it once the identifier of the Universal language is
// known.
Zent::CUnicodeSet UniversalLetters;

// Compares identifiers, not names, so each row passed costs one LangInfo lookup. The result is
// null for a language outside the table and must be tested before it is handed on, because the
// functions below dereference the row. It points into the static table, so nobody frees it.
const CMorphoLanguage* FindMorphoLanguage(LANGID id) {
  for (const CMorphoLanguage* row = MorphoLanguageTable; row->languageName; ++row) {
    if (LangInfo::GetId(row->languageName) == id) return row;
  }
  return 0;
}

// The row must be one of the languages: the end row has no name to look up.
LANGID GetMorphoLanguageId(const CMorphoLanguage* row) { return LangInfo::GetId(row->languageName); }

namespace {

// The first two path parts are empty, so the result is a bare name without a folder: the
// NorwegianBokmal row with .zmd gives NorwBok.zmd.
Zent::CUnicodeString fileName(const CMorphoLanguage* row, const wchar_t* extension) {
  return Zent::MergePathParts(Zent::CUnicodeString(), Zent::CUnicodeString(), row->fileBaseName, extension);
}

}  // namespace

Zent::CUnicodeString GetDictionaryFileName(const CMorphoLanguage* row) { return fileName(row, L".zmd"); }
Zent::CUnicodeString GetExtDictionaryFileName(const CMorphoLanguage* row) { return fileName(row, L".zme"); }
Zent::CUnicodeString GetModelFileName(const CMorphoLanguage* row) { return fileName(row, L".zmm"); }

Zent::CUnicodeString GetDictionaryFilePath(const CMorphoLanguage* row, const Zent::CUnicodeString& folder) {
  return Zent::MergePath(folder, GetDictionaryFileName(row));
}
Zent::CUnicodeString GetExtDictionaryFilePath(const CMorphoLanguage* row, const Zent::CUnicodeString& folder) {
  return Zent::MergePath(folder, GetExtDictionaryFileName(row));
}
Zent::CUnicodeString GetModelFilePath(const CMorphoLanguage* row, const Zent::CUnicodeString& folder) {
  return Zent::MergePath(folder, GetModelFileName(row));
}

// The mask keeps bit 0 alone, so the processor option does not raise the level: flags 3 give 3 + 1
// = 4, flags 0 give 3.
int GetLanguageSupportLevel(const CMorphoLanguage* row) {
  return 3 + static_cast<int>(row->flags & MorphoLanguageFullySupported);
}

void InitMorphoLanguages() {
  EnglishLanguageId = LangInfo::GetId("English");
  UniversalLanguageId = LangInfo::GetId("Universal");
  FrenchLanguageId = LangInfo::GetId("French");
  GreekLanguageId = LangInfo::GetId("Greek");
  RussianLanguageId = LangInfo::GetId("Russian");
  GermanLanguageId = LangInfo::GetId("German");
  // The same symbols as WordJoinerSymbols plus the period. They are taken out of the alphabet so
  // that UniversalLetters holds none of them. UniversalLanguageId must already be set above.
  Zent::CUnicodeSet joiners(CreateStringFromNames("- -- ' / ."));
  UniversalLetters = LangInfo::GetAlphabet(UniversalLanguageId) - joiners;
}

}  // namespace Morphology
