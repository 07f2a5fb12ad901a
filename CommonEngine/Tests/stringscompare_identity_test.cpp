// The collation language table: identities, names, code pages, lookups.
#include "CollationFixture.h"

#include <string>

// Checks the table of collation languages: its order, the lookups by LANGID, old id and name, the
// code pages and the per-language symbol data. The fixture builds the tables once and the tests
// share them. The restart test takes them down and must leave them built again, because later
// tests and the suite's teardown rely on that. Many lookups come in two kinds, one that reports an
// unknown language by its result and one that asserts or throws.
typedef CollationTest CollationIdentityTest;

TEST_F(CollationIdentityTest, SupportedLanguagesInOldIdOrder) {
  Zent::CFastArray<LANGID, 128> languages;
  languages.Add(7);  // emptied first
  GetSupportedLanguages(languages);
  ASSERT_EQ(39, languages.GetSize());
  EXPECT_EQ(1033, languages[0]);
  EXPECT_EQ(1049, languages[1]);
  EXPECT_EQ(32775, languages[25]);
  EXPECT_EQ(1087, languages[38]);
  // The old id is the position in the list counted from 1, so 32775 at index 25 has old id 26.
  // Reordering or inserting languages would change the meaning of stored old ids.
  for (int i = 0; i < languages.GetSize(); ++i) {
    EXPECT_EQ(i + 1, GetLanguageOldId(languages[i]));
    EXPECT_EQ(languages[i], GetLanguageId(i + 1));
    EXPECT_EQ(languages[i], CheckLanguageId(languages[i]));
  }
}

// Zero converts to 0 both ways without being a supported language. The integer form of
// IsSupportedLanguage takes an old id, not a LANGID, and a negative one asserts.
TEST_F(CollationIdentityTest, OldIdsAndCodePages) {
  EXPECT_EQ(0, GetLanguageOldId(0));
  EXPECT_EQ(0, GetLanguageId(0));
  EXPECT_FALSE(IsSupportedLanguage(0));
  EXPECT_TRUE(IsSupportedLanguage(39));
  EXPECT_FALSE(IsSupportedLanguage(40));
  EXPECT_EQ(0, GetSupportedLanguageId(40));
  EXPECT_EQ(1034, GetSupportedLanguageId(7));
  EXPECT_EQ(0, CheckLanguageId(0));
  EXPECT_EQ(0, CheckLanguageId(1042));
  // CheckLanguageId answers 0 for 1042 above; this conversion asserts instead, so unknown ids have
  // to be filtered first.
  EXPECT_TRUE(failsAssertion([] { GetLanguageOldId(1042); }));
  EXPECT_TRUE(failsAssertion([] { GetLanguageId(40); }));
  EXPECT_TRUE(failsAssertion([] { IsSupportedLanguage(-1); }));

  struct { unsigned language; int codePage; } cases[] = {
      {1028, 950}, {2052, 936}, {1055, 1254}, {1029, 1250}, {1049, 1251}, {1087, 1251},
      {1032, 1253}, {1062, 1257}, {1033, 1252}, {1042, -1}, {0, -1}};
  for (auto& c : cases) EXPECT_EQ(c.codePage, GetLanguageCodePage(lang(c.language))) << c.language;
}

TEST_F(CollationIdentityTest, NamesAreExactAndCaseSensitive) {
  EXPECT_EQ(1033, GetLanguageId(Zent::CUnicodeString(L"English")));
  EXPECT_EQ(32775, GetLanguageId(Zent::CUnicodeString(L"GermanNewSpelling")));
  EXPECT_TRUE(IsSupportedLanguage(Zent::CUnicodeString(L"Kazakh")));
  EXPECT_FALSE(IsSupportedLanguage(Zent::CUnicodeString(L"english")));
  EXPECT_FALSE(IsSupportedLanguage(Zent::CUnicodeString(L"Español")));
  EXPECT_FALSE(IsSupportedLanguage(Zent::CUnicodeString(L"")));
  // The exception is thrown as a pointer, so the handler has to release it with Delete.
  // GetAvailableLanguageId is the lookup that answers 0 for an unknown name.
  try {
    GetLanguageId(Zent::CUnicodeString(L"english"));
    ADD_FAILURE() << "no error";
  } catch (Zent::CCheckException* e) {
    EXPECT_STREQ(L"ERR_TV_NOT_SUPPORTED_LANGUAGE english", e->GetErrorText().GetText());
    e->Delete();
  }
  EXPECT_EQ(1028, GetAvailableLanguageId(Zent::CUnicodeString(L"Chinese")));
  EXPECT_EQ(0, GetAvailableLanguageId(Zent::CUnicodeString(L"Klingon")));
  EXPECT_EQ(0, GetAvailableLanguageId(Zent::CUnicodeString(L"Français")));
  // Plain Spanish is not a name in the table, because both Spanish entries carry their sort order.
  EXPECT_TRUE(isKnownLanguageName("SpanishTraditionalSort"));
  EXPECT_FALSE(isKnownLanguageName("Spanish"));
  EXPECT_EQ(0, getKnownLanguageId("Spanish"));
  EXPECT_EQ(1092, getLanguageIdByOldId(38));
  EXPECT_EQ(0, getLanguageIdByOldId(0));
  EXPECT_STREQ(L"NorwegianNynorsk", GetLanguageName(2068).GetText());
  EXPECT_STREQ(L"", GetLanguageName(0).GetText());
  EXPECT_TRUE(failsAssertion([] { GetLanguageName(1042); }));
}

// These codes match the old ids only in part. Code 7 is 1034 in both, but 0 and 27 mean English
// here, while old id 0 is no language and old id 27 belongs to another one.
TEST_F(CollationIdentityTest, OldDictionaryLanguageCodes) {
  struct { int code; unsigned language; } cases[] = {{0, 1033}, {1, 1033}, {2, 1049}, {7, 1034},
                                                     {26, 32775}, {27, 1033}};
  for (auto& c : cases) EXPECT_EQ(c.language, GetLangID(c.code)) << c.code;
  EXPECT_TRUE(failsAssertion([] { GetLangID(28); }));
}

TEST_F(CollationIdentityTest, SymbolicLanguagesAndDefault) {
  EXPECT_TRUE(IsSymbolicLanguage(2052));
  EXPECT_TRUE(IsSymbolicLanguage(1028));
  EXPECT_FALSE(IsSymbolicLanguage(1033));
  EXPECT_FALSE(IsSymbolicLanguage(0));
  EXPECT_EQ(1049, DefaultLanguageId);
}

// A symbol counts for a language only if its index lies below that language's table size. 0xEC06
// has index 259, so the 259 Czech entries, 0 to 258, end just before it, while Slovak reaches it.
TEST_F(CollationIdentityTest, SymbolLookupStaysInsideTheLanguagesTable) {
  EXPECT_EQ(nullptr, getSymbolInfo(0xEC06, 1029));  // Czech has 259 entries
  const CSymbolInfo* dz = getSymbolInfo(0xEC06, 1051);
  ASSERT_NE(nullptr, dz);
  EXPECT_EQ(259, dz->Index);
  // Czech and Slovak share the CH digraphs at the same positions.
  ASSERT_NE(nullptr, getSymbolInfo(0xEC01, 1029));
  EXPECT_EQ(257, getSymbolInfo(0xEC01, 1029)->Index);
  EXPECT_EQ(getSymbolInfo(0xEC01, 1029)->Index, getSymbolInfo(0xEC01, 1051)->Index);
  EXPECT_EQ(nullptr, getSymbolInfo(0x0436, 1033));   // Cyrillic in English
  // The low 16 bits of 0x10041 are the letter A, so a lookup that cut the value down would wrongly
  // find a symbol.
  EXPECT_EQ(nullptr, getSymbolInfo(0x10041, 1033));  // beyond 16 bits
  const CSymbolInfo* dotless = getSymbolInfo(0x0131, 1055);
  ASSERT_NE(nullptr, dotless);
  const CSymbolInfo* upper = getSymbolInfo(L'I', 1055);
  ASSERT_NE(nullptr, upper);
  EXPECT_EQ(upper->Index, dotless->UpperIndex);
  EXPECT_EQ(dotless->Index, upper->LowerIndex);
  // Tatar and Kazakh agree on their shared letters; Kazakh's own come after.
  for (wchar_t c : std::wstring(L"ӘәҖҗҢңӨөҮүҺһ")) {
    ASSERT_NE(nullptr, getSymbolInfo(c, 1092));
    EXPECT_EQ(getSymbolInfo(c, 1092)->Index, getSymbolInfo(c, 1087)->Index);
  }
  EXPECT_EQ(nullptr, getSymbolInfo(L'Ғ', 1092));
  EXPECT_GE(getSymbolInfo(L'Ғ', 1087)->Index, 268);
}

// A stop resets the default language and removes the code pages too. The second start in a row
// must not add the languages again, so the size stays 39.
TEST_F(CollationIdentityTest, RestartRebuildsAndStopEmpties) {
  DeinitStringsCompare();
  EXPECT_EQ(0, DefaultLanguageId);
  EXPECT_FALSE(IsSupportedLanguage(1));
  EXPECT_EQ(-1, GetLanguageCodePage(1033));
  InitStringsCompare();
  InitStringsCompare();
  EXPECT_EQ(1049, DefaultLanguageId);
  EXPECT_EQ(1252, GetLanguageCodePage(1033));
  Zent::CFastArray<LANGID, 128> languages;
  GetSupportedLanguages(languages);
  EXPECT_EQ(39, languages.GetSize());
}

// Comparing the addresses shows that repeated calls return the same set and do not build another.
// Digits are not part of it.
TEST_F(CollationIdentityTest, AlphabetIsBuiltOnceOnFirstUse) {
  CSortInfo* russian = getSortInfo(1049);
  ASSERT_NE(nullptr, russian);
  EXPECT_EQ(nullptr, getSortInfo(1042));
  const Zent::CUnicodeSet& letters = russian->GetAlphabet();
  EXPECT_TRUE(letters.Has(L'ж'));
  EXPECT_FALSE(letters.Has(L'7'));
  EXPECT_EQ(&letters, &russian->GetAlphabet());
}
