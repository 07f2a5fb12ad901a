// The engine's collation service: 39 languages with their sort tables, the
// four-level comparison every dictionary index is ordered by, and case,
// accents and 8-bit conversion by language.
#ifndef COMMONENGINE_STRINGSCOMPARE_H
#define COMMONENGINE_STRINGSCOMPARE_H

#include "FastArray.h"
#include "MessageNames.h"
#include "UnicodeMap.h"
#include "UnicodeSet.h"
#include "UnicodeString.h"
#include "ZentString.h"

// One entry of a sort table.
struct CSymbolInfo {
  unsigned int Weight;  // position in the full order; compared as a signed 16-bit value
  unsigned int Char;
  unsigned short Index;  // own position in the table
  unsigned short BaseIndex;
  unsigned short UpperIndex;
  unsigned short LowerIndex;
  unsigned short Class;  // 1 control, 2 symbol, 3 apostrophe/hyphen, 4 digit, 5 letter
};

// An accented character with the letter it is built on and its marks.
struct CDiacriticInfo {
  unsigned int Char;
  unsigned int Base;
  unsigned int FirstSign;
  unsigned int SecondSign;  // 0 when none
};

enum { SLF_BackwardAccents = 2, SLF_LangInfoCase = 4 };

// One rule of a compiled-in expansion list; a list ends with an empty From.
struct CExpansionRule {
  const wchar_t* From;
  const wchar_t* To;
  int Kind;
};

// One row of the compiled-in language table.
struct CSortLanguage {
  int OldId;
  const char* Name;
  unsigned int CodePage;
  const CSymbolInfo* SortTable;
  unsigned int SymbolsCount;
  unsigned int Flags;
  const CExpansionRule* Expansions[5];  // 1 and 3: first position; 2, 4, 5: everywhere
};

// The collation record of one language, built at start-up.
struct CSortInfo {
  LANGID LangId;
  int OldId;
  unsigned int CodePage;
  bool HasExpansions;
  unsigned int Flags;
  CUnicodeMap FirstExpansions;
  CUnicodeMap Expansions;
  Zent::CFastArray<const CSymbolInfo*, 256> Symbols;
  Zent::CFastArray<short, 256> PrimaryKeys;  // by Index: Weight of the lower case of the base
  Zent::CUnicodeSet* Alphabet;  // built on first use, owned

  CSortInfo() : LangId(0), OldId(0), CodePage(1252), HasExpansions(false), Flags(0), Alphabet(0) {}
  ~CSortInfo();
  const Zent::CUnicodeSet& GetAlphabet();

 private:
  CSortInfo(const CSortInfo&);
  CSortInfo& operator=(const CSortInfo&);
};

extern Zent::CMessageName ERR_TV_NOT_SUPPORTED_LANGUAGE;
extern LANGID DefaultLanguageId;

void InitStringsCompare();
void DeinitStringsCompare();

// Lookups.
const CSymbolInfo* getSymbolInfo(unsigned int c, LANGID language);
CSortInfo* getSortInfo(LANGID language);  // null for a language without record

// Identity functions. Four of them turn an old language id into a LANGID;
// they differ in what they need and how they fail.
bool IsSupportedLanguage(int oldId);
// For an old id known to be in the loaded tables: one outside them is an
// assertion failure; one without a language gives 0.
LANGID GetLanguageId(int oldId);
// For an old id from outside: 0 unless the loaded tables support it.
LANGID GetSupportedLanguageId(int oldId);
LANGID CheckLanguageId(LANGID language);
int GetLanguageOldId(LANGID language);
int GetLanguageCodePage(LANGID language);
Zent::CUnicodeString GetLanguageName(LANGID language);
bool isSupportedLanguageName(const char* name);
bool isKnownLanguageName(const char* name);
LANGID getKnownLanguageId(const char* name);
// Needs no loaded tables (the compiled-in rows); 0 for an old id no row has.
LANGID getLanguageIdByOldId(int oldId);
void GetSupportedLanguages(Zent::CFastArray<LANGID, 128>& languages);
bool IsSymbolicLanguage(LANGID language);
// For the language codes 0 to 27 of the oldest dictionary files: another
// code is an assertion failure; a code without a language gives English.
LANGID GetLangID(int code);

bool IsSupportedLanguage(const Zent::CUnicodeString& name);
LANGID GetLanguageId(const Zent::CUnicodeString& name);
LANGID GetAvailableLanguageId(const Zent::CUnicodeString& name);

// Case, accents and 8-bit conversion by language. The byte and code-page
// forms take a LANGID or a UINT code page: pass the type you mean.
wchar_t MakeLower(wchar_t c, LANGID language);
wchar_t MakeUpper(wchar_t c, LANGID language);
Zent::CUnicodeString MakeLowerByLanguage(const Zent::CUnicodeString& text, LANGID language);
Zent::CUnicodeString MakeUpperByLanguage(const Zent::CUnicodeString& text, LANGID language);
wchar_t DropAccent(wchar_t c, LANGID language);
Zent::CUnicodeString DropAccents(const Zent::CUnicodeString& text, LANGID language);
unsigned int getFirstDiacriticSign(unsigned int c);
unsigned int getSecondDiacriticSign(unsigned int c);
const CDiacriticInfo* findDiacritic(unsigned int c);  // null when the map has no record
wchar_t AnsiToUnicode(unsigned char byte, LANGID language);
wchar_t AnsiToUnicode(unsigned char byte, UINT codePage);
Zent::CUnicodeString AnsiToUnicode(const Zent::CString& text, LANGID language);
bool UnicodeToAnsi(const Zent::CUnicodeString& text, Zent::CString& out, UINT codePage);
bool UnicodeToAnsi(const Zent::CUnicodeString& text, Zent::CString& out, LANGID language);
bool IsASCIIStr(const Zent::CUnicodeString& text);

// The four-level comparison.
Zent::CUnicodeString prepareString(const Zent::CUnicodeString& word, LANGID language, bool lettersOnly);
int CompareStrings(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b, LANGID language,
                   int level, int& position);
int CompareNoCase(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b, LANGID language);
int GetCommonPrefixLengthNoCaseNoAccents(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b,
                                         LANGID language);
wchar_t GetFirstUpperSymbol(const Zent::CUnicodeString& word, LANGID language);

struct CQuickCollation;

// The language's comparison tables, found once for a comparator and looked
// up again when the collation service has been restarted since.
class CQuickCollationRef {
 public:
  explicit CQuickCollationRef(LANGID language);
  const CQuickCollation* Get(LANGID language) const;

 private:
  const CQuickCollation* m_quick;
  unsigned int m_generation;
};

class CAscendingCmp {
 public:
  explicit CAscendingCmp(LANGID language);
  int Compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const;
  LANGID GetLanguage() const { return m_language; }

 private:
  LANGID m_language;
  CQuickCollationRef m_quick;
};

class CAscendingCmpNoCaseNoAccents {
 public:
  explicit CAscendingCmpNoCaseNoAccents(LANGID language);
  int Compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const;
  LANGID GetLanguage() const { return m_language; }

 private:
  LANGID m_language;
  CQuickCollationRef m_quick;
};

#endif
