// Unicode character data of the language information: per-character case and
// kind, the category and case sets, the letter notation and its symbol names,
// and the per-language case maps and optional accents.
#ifndef LANGINFO_UNICODE_H
#define LANGINFO_UNICODE_H

#include "LangInfoTypes.h"

// Case classes of GetCharCase.
enum { CharCaseNone = 0, CharCaseLower = 1, CharCaseUpper = 2, CharCaseTitle = 3 };

// Kinds of GetCharKind: the bidirectional classes in the order of the
// bidirectional algorithm's class table, and the marked JIS X 0208 kanji.
enum {
  CharKindL = 0, CharKindLRE, CharKindLRO, CharKindR, CharKindAL, CharKindRLE, CharKindRLO,
  CharKindPDF, CharKindEN, CharKindES, CharKindET, CharKindAN, CharKindCS, CharKindNSM,
  CharKindBN, CharKindB, CharKindS, CharKindWS, CharKindON, CharKindKanji
};

// The kind (0 to 19) of a character; 0 for one without a record.
unsigned char GetCharKind(wchar_t c);
// The case (0 to 3) of a character; 0 for one without a record.
unsigned char GetCharCase(wchar_t c);

// Membership in the case sets: kind 1 lower-case, 2 upper-case, 3 title-case,
// any other value the letters.
bool IsInCharacterSetByKind(int kind, wchar_t c);

// Byte-wise comparison of two NUL-terminated names (<0, 0, >0).
int CompareNames(const char* a, const char* b);

// The code of a symbol name (the name table first, then the hexadecimal form);
// false when neither gives one.
bool TryGetSymbol(const char* name, DWORD& code);
// The same; an unknown name is an assertion failure.
DWORD GetSymbol(const char* name);
// The wide form converts the name through code page 1251 first, so names stored
// in UTF-8 (the Cyrillic ones) are not reachable through it.
DWORD GetSymbol(const wchar_t* name);

// Reads "0x" followed by hexadecimal digits from [begin, end); true when all of
// the slice was consumed and the number fits 32 bits.
bool tryGetUnicodeCode(const char* begin, const char* end, DWORD& code);

// Position modes of the case conversions: bit 0 the text begins a word,
// bit 1 it ends one.
enum { CaseModeInside = 0, CaseModeFirst = 1, CaseModeLast = 2, CaseModeWhole = 3 };

wchar_t ConvertToUpperCase(wchar_t c, LANGID language, UINT mode);
wchar_t ConvertToLowerCase(wchar_t c, LANGID language, UINT mode);
// Lower-cases count characters of a word piece; dst may be src.
void ConvertToLowerCase(const wchar_t* src, wchar_t* dst, int count, LANGID language, UINT mode);
// The mode under which character index of a count-character piece converted
// under mode is converted.
UINT CaseModeOfCharacter(int index, int count, UINT mode);
// The constant NUL-terminated string a character becomes.
const wchar_t* MakeUpper(wchar_t c, LANGID language, UINT mode);
const wchar_t* MakeLower(wchar_t c, LANGID language, UINT mode);
// The letter without its optional accent, and the letters that may stand for it.
const wchar_t* DropOptionalAccent(wchar_t c, LANGID language);
const wchar_t* GetLettersWithOptionalAccents(wchar_t c, LANGID language);

#endif
