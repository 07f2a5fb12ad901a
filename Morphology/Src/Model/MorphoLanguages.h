// The languages the morphology knows, the names of their data files, and the
// language identifiers and symbol sets shared by the morphology code.
#ifndef MORPHOLOGY_MORPHOLANGUAGES_H
#define MORPHOLOGY_MORPHOLANGUAGES_H

#include "UnicodeSet.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Morphology {

struct CMorphoLanguage {
  const char* languageName;      // null in the end row
  const wchar_t* fileBaseName;
  const wchar_t* extraSymbols;   // null means none
  DWORD flags;                   // bit 0 full support, bit 1 a processor option
};

enum { MorphoLanguageFullySupported = 1, MorphoLanguageProcessorOption = 2 };
enum { MorphoLanguageCount = 62 };

// The 62 rows and the end row.
extern const CMorphoLanguage MorphoLanguageTable[MorphoLanguageCount + 1];

const CMorphoLanguage* FindMorphoLanguage(LANGID id);
LANGID GetMorphoLanguageId(const CMorphoLanguage* row);

Zent::CUnicodeString GetDictionaryFileName(const CMorphoLanguage* row);
Zent::CUnicodeString GetExtDictionaryFileName(const CMorphoLanguage* row);
Zent::CUnicodeString GetModelFileName(const CMorphoLanguage* row);
Zent::CUnicodeString GetDictionaryFilePath(const CMorphoLanguage* row, const Zent::CUnicodeString& folder);
Zent::CUnicodeString GetExtDictionaryFilePath(const CMorphoLanguage* row, const Zent::CUnicodeString& folder);
Zent::CUnicodeString GetModelFilePath(const CMorphoLanguage* row, const Zent::CUnicodeString& folder);

// 3, or 4 for a fully supported language.
int GetLanguageSupportLevel(const CMorphoLanguage* row);

// Sets the language identifiers below and UniversalLetters; run at every
// initialisation of the session, with the same result each time.
void InitMorphoLanguages();

extern LANGID EnglishLanguageId;
extern LANGID UniversalLanguageId;
extern LANGID FrenchLanguageId;
extern LANGID GreekLanguageId;
extern LANGID RussianLanguageId;
extern LANGID GermanLanguageId;

extern const wchar_t NewLineSymbol;
extern const wchar_t CarrySymbol;
extern const wchar_t UnknownSymbol;
extern const wchar_t SpaceSymbol;
extern const wchar_t HyphenSymbol;
extern const wchar_t DashSymbol;
extern const wchar_t ApostropheSymbol;
extern const wchar_t SlashSymbol;
extern const wchar_t PeriodSymbol;
extern const Zent::CUnicodeSet UpperRomanDigits;
extern const Zent::CUnicodeSet LowerRomanDigits;
extern const Zent::CUnicodeSet CarrySymbols;
extern const Zent::CUnicodeSet HyphenCarrySymbols;
extern const Zent::CUnicodeSet WordJoinerSymbols;
extern Zent::CUnicodeSet UniversalLetters;

}  // namespace Morphology

#endif
