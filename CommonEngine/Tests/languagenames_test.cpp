// Old ids, short names, localized names and the start and stop of the text services.
#include "TextServicesFixture.h"

#include "MessageTexts.h"
#include "StringsCompare.h"

// Checks the conversions between language ids, old ids, short names and message texts. The fixture
// starts the services once per suite, so its tests read shared tables and leave them as they were.
// The lifecycle test at the end uses no fixture: it starts and stops the services itself and
// expects to find them stopped, so no earlier suite may leave them running.
typedef TextServicesTest LanguageNamesTest;

// 1031 and 32775 share the plain name De, as 3082 and 1034 share Es; the variant in brackets is
// what tells them apart. An id without an entry gives a question mark instead of failing.
TEST_F(LanguageNamesTest, ShortNamesWithAndWithoutVariant) {
  struct Case {
    LANGID language;
    const wchar_t* plain;
    const wchar_t* withVariant;
  } cases[] = {
      {1033, L"En", L"En"},          {1031, L"De", L"De(Old)"},   {32775, L"De", L"De"},
      {3082, L"Es", L"Es(Modern)"},  {1034, L"Es", L"Es"},        {2068, L"No", L"No(Nynorsk)"},
      {2052, L"Ch", L"Ch(PRC)"},     {1029, L"Cz", L"Cz"},        {1087, L"Kk", L"Kk"},
      {1042, L"?", L"?"},            {0, L"?", L"?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.plain, ws(GetLanguageShortName(c.language, false))) << c.language;
    EXPECT_EQ(c.withVariant, ws(GetLanguageShortName(c.language, true))) << c.language;
  }
  EXPECT_EQ(L"De(Old)-Ru", ws(JoinLanguageShortNames(1031, 1049, true)));
  EXPECT_EQ(L"De-Ru", ws(JoinLanguageShortNames(1031, 1049, false)));
}

// The lookup matches the form with the variant, so De finds 32775, whose full form is plain De,
// and 1031 needs de(old). Unknown text, empty text and a trailing space give 0.
TEST_F(LanguageNamesTest, IdByShortNameIgnoresCaseKeepsVariant) {
  struct Case {
    const wchar_t* text;
    LANGID expected;
  } cases[] = {
      {L"En", 1033},         {L"eN", 1033},         {L"EN", 1033},  {L"Es", 1034},
      {L"es(MODERN)", 3082}, {L"Es(Modern)", 3082}, {L"De", 32775}, {L"de(old)", 1031},
      {L"No(nynorsk)", 2068}, {L"?", 0},            {L"Xx", 0},     {L"", 0},
      {L"En ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, GetLanguageIdByShortName(c.text)) << c.text;
}

// Holds only while the variant forms are distinct: if two languages shared one, the reverse lookup
// would return the same id for both.
TEST_F(LanguageNamesTest, EveryEntryRoundTripsThroughItsShortName) {
  Zent::CFastArray<LANGID, 128> languages;
  GetSupportedLanguages(languages);
  ASSERT_EQ(39, languages.GetSize());
  for (int i = 0; i < languages.GetSize(); ++i) {
    Zent::CUnicodeString name = GetLanguageShortName(languages[i], true);
    EXPECT_NE(L"?", ws(name));
    EXPECT_EQ(languages[i], GetLanguageIdByShortName(name)) << ws(name);
  }
}

TEST_F(LanguageNamesTest, LocalizedNamesFallBackToOther) {
  EXPECT_EQ(ws(Zent::GetMessageText(MSG_LANGUAGE_ENGLISH)), ws(GetLocalizedLanguageName(1033)));
  EXPECT_EQ(ws(Zent::GetMessageText(MSG_LANGUAGE_OTHER)), ws(GetLocalizedLanguageName(1042)));
  EXPECT_EQ(ws(Zent::GetMessageText(MSG_LANGUAGE_OTHER)), ws(GetLocalizedLanguageName(0)));
  EXPECT_NE(ws(GetLocalizedLanguageName(1031)), ws(GetLocalizedLanguageName(32775)));
  // Without a message table the text is the identifier itself.
  EXPECT_EQ(L"MSG_LANGUAGE_RUSSIAN", ws(GetLocalizedLanguageName(1049)));
}

// Old ids lie below 40 and LANGIDs above it; 40 itself is refused in both directions. Zero is
// uneven: as an old id it converts to 0, as a LANGID it asserts.
TEST_F(LanguageNamesTest, OldAndNewIdsAssertOnTheWrongSideOfForty) {
  EXPECT_EQ(2, TextServices::GetLanguageOldId(1049));
  EXPECT_EQ(26, TextServices::GetLanguageOldId(32775));
  EXPECT_EQ(1049, TextServices::GetLanguageNewId(2));
  EXPECT_EQ(0, TextServices::GetLanguageNewId(0));
  for (int id : {40, 39, 0}) {
    EXPECT_TRUE(failsAssertion([&] { TextServices::GetLanguageOldId(static_cast<LANGID>(id)); })) << id;
  }
  EXPECT_TRUE(failsAssertion([] { TextServices::GetLanguageNewId(40); }));
  EXPECT_TRUE(failsAssertion([] { TextServices::GetLanguageNewId(41); }));
  // Above 40 but not a collation language: the list's own assertion.
  EXPECT_TRUE(failsAssertion([] { TextServices::GetLanguageOldId(1042); }));
}

TEST_F(LanguageNamesTest, LanguageCodesOfTheOldestFiles) {
  struct Case {
    int code;
    LANGID expected;
  } cases[] = {{0, 1033}, {1, 1033}, {2, 1049}, {3, 1031}, {26, 32775}, {27, 1033}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, GetLangID(c.code)) << c.code;
  // The expected value is the source line the assertion reports, so it has to follow when that
  // line moves.
  EXPECT_EQ(1577, ZentTest::CatchAssertion([] { GetLangID(28); }).Line) << "an assertion, at its line";
}

// The limit includes the dots: 41 characters cut to 40 keep 37 and add three. With a limit of 3 or
// 0 the text comes back whole, so a result can be longer than the limit.
TEST(TruncateWithEllipsisTest, CutsOnlyLongTextsWithRoomForTheDots) {
  Zent::CUnicodeString word41(L'w', 41), word40(L'w', 40);
  EXPECT_EQ(std::wstring(37, L'w') + L"...", ws(TruncateWithEllipsis(word41, 40)));
  EXPECT_EQ(40, TruncateWithEllipsis(word41, 40).GetLength());
  EXPECT_EQ(ws(word40), ws(TruncateWithEllipsis(word40, 40)));
  EXPECT_EQ(L"abcdef", ws(TruncateWithEllipsis(L"abcdef", 3)));
  EXPECT_EQ(L"abcdef", ws(TruncateWithEllipsis(L"abcdef", 0)));
  EXPECT_EQ(L"a...", ws(TruncateWithEllipsis(L"abcdef", 4)));
  EXPECT_EQ(L"", ws(TruncateWithEllipsis(L"", 4)));
}

TEST(LanguageNamesLifecycleTest, StartTwiceStopAndStartAgain) {
  EXPECT_EQ(0, GetLanguageNameCount());
  // Before start the fallback lookup of key 0 asserts.
  EXPECT_TRUE(failsAssertion([] { GetLanguageShortName(1033, false); }));
  // Starts are not counted: after two of them a single stop empties both the names and the
  // collation table. The 40 entries are the 39 languages plus the fallback under key 0.
  InitLanguageNames();
  InitLanguageNames();
  EXPECT_EQ(40, GetLanguageNameCount());
  EXPECT_EQ(L"Ru", ws(GetLanguageShortName(1049, false)));
  EXPECT_EQ(1049, GetLanguageId(2));
  DeinitLanguageNames();
  EXPECT_EQ(0, GetLanguageNameCount());
  EXPECT_FALSE(IsSupportedLanguage(2));
  // The old codes read only the static table.
  EXPECT_EQ(1049, GetLangID(2));
  InitLanguageNames();
  EXPECT_EQ(40, GetLanguageNameCount());
  EXPECT_EQ(1049, GetLanguageIdByShortName(L"ru"));
  DeinitLanguageNames();
}
