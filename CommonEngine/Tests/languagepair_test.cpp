// Language pairs: the value, its four text forms, old and new pairs, the hash
// key and the proposed default directions.
#include "TextServicesFixture.h"

#include "LanguagePair.h"
#include <algorithm>

#include "MessageNames.h"

namespace {

// Checks language pairs as plain values, as text in several forms, and as proposed translation
// directions. The value tests need no tables and use plain TEST; the text and conversion tests
// look languages up in the tables that the fixture starts once per suite. The tests of default
// directions also depend on the current interface language, which their own fixture sets before
// each test. Most pairs are compared as text, so a failed check shows both ids.
typedef TextServicesTest LanguagePairTest;

// Headings are English and contents Russian. The pair is const and shared, so tests that convert
// in place work on a copy.
const CLanguagePair EnRu(1033, 1049);

// Uses a slash, unlike the hyphen of the forms under test, so the two notations cannot be confused
// in a failure message.
std::wstring pairText(const CLanguagePair& p) {
  return std::to_wstring(p.HeadingsLanguage) + L"/" + std::to_wstring(p.ContentsLanguage);
}

// Keeps the array's order, which is part of what the callers check, and gives an empty string for
// an empty array. Each pair contributes exactly one slash, so counting slashes counts pairs.
std::wstring listText(const CLanguagePairArray& pairs) {
  std::wstring text;
  for (int i = 0; i < pairs.GetSize(); ++i) text += (i ? L" " : L"") + pairText(pairs[i]);
  return text;
}

// The headings language is the low word: 1033 is 0x0409 and 1049 is 0x0419, which gives
// 0x04190409. The hash is the headings id shifted left by 5, xor the contents id: 33056 ^ 1049 =
// 34105. With 65535 in both halves the key goes past 16 bits, so it must not be narrowed to a
// WORD.
TEST(LanguagePairValueTest, HalvesOfOneThirtyTwoBitValue) {
  CLanguagePair p(1033, 1049);
  EXPECT_EQ(0x04190409u, p.GetValue());
  EXPECT_EQ(p, CLanguagePair::FromValue(0x04190409u));
  EXPECT_NE(p, CLanguagePair(1049, 1033));
  EXPECT_TRUE(CLanguagePair().IsEmpty());
  EXPECT_EQ(4u, sizeof(CLanguagePair));
  EXPECT_EQ(34105u, GetLanguagePairHashKey(p));
  EXPECT_EQ((65535u << 5) ^ 65535u, GetLanguagePairHashKey(CLanguagePair(65535, 65535)));
}

// Old means both halves below 40, new means both above. Mixed pairs and pairs containing 40 are
// neither, so one test is not the negation of the other. Only the numbers count: 41 passes as new
// without a table lookup.
TEST(LanguagePairValueTest, OldAndNewByValue) {
  struct Case {
    WORD h, c;
    bool isOld, isNew;
  } cases[] = {
      {0, 0, true, false},     {0, 5, true, false},      {39, 39, true, false},  {41, 1033, false, true},
      {1033, 1049, false, true}, {40, 1033, false, false}, {1033, 40, false, false}, {5, 1033, false, false},
      {40, 40, false, false},
  };
  for (const Case& c : cases) {
    CLanguagePair p(c.h, c.c);
    EXPECT_EQ(c.isOld, IsOldLanguagePair(p)) << pairText(p);
    EXPECT_EQ(c.isNew, IsNewLanguagePair(p)) << pairText(p);
  }
}

// Each number is cut to 16 bits before the lookup: 66569 is 65536 + 1033 and reads as 1033. Both
// halves must then be supported languages, so 0 and 1042 fail, although writing a pair accepts a
// zero half.
TEST_F(LanguagePairTest, DecimalForm) {
  EXPECT_EQ(L"1033-1049", ws(LanguagePairToString(EnRu)));
  EXPECT_EQ(L"65535-0", ws(LanguagePairToString(CLanguagePair(65535, 0))));
  struct Case {
    const wchar_t* text;
    bool ok;
    CLanguagePair expected;
  } cases[] = {
      {L"1033-1049", true, EnRu},       {L" 1033 - 1049 ", true, EnRu},  {L"66569-1049", true, EnRu},
      {L"32775-1049", true, CLanguagePair(32775, 1049)},
      {L"1033-0", false, CLanguagePair()}, {L"0-1049", false, CLanguagePair()}, {L"1033", false, CLanguagePair()},
      {L"1033-", false, CLanguagePair()},  {L"-1049", false, CLanguagePair()},  {L"1033-x", false, CLanguagePair()},
      {L"1042-1049", false, CLanguagePair()}, {L"", false, CLanguagePair()},
  };
  for (const Case& c : cases) {
    // Starts from a non-empty pair, so a failed parse that left the output untouched would be
    // noticed: failure must reset it to 0/0.
    CLanguagePair p(7, 7);
    EXPECT_EQ(c.ok, LanguagePairFromString(c.text, p)) << c.text;
    EXPECT_EQ(pairText(c.expected), pairText(p)) << c.text;
  }
}

// Names match exactly, case included. The two directions treat an unsupported language
// differently: writing 1042 asserts, while reading an unknown name returns false.
TEST_F(LanguagePairTest, EnglishNameForm) {
  EXPECT_EQ(L"English-Russian", ws(GetLanguagePairName(EnRu)));
  EXPECT_EQ(L"GermanNewSpelling-SpanishModernSort", ws(GetLanguagePairName(CLanguagePair(32775, 3082))));
  EXPECT_TRUE(failsAssertion([] { GetLanguagePairName(CLanguagePair(1042, 1049)); }));
  struct Case {
    const wchar_t* text;
    bool ok;
    CLanguagePair expected;
  } cases[] = {
      {L"English-Russian", true, EnRu},
      {L"SpanishModernSort-German", true, CLanguagePair(3082, 1031)},
      {L"english-Russian", false, CLanguagePair()},
      {L"English", false, CLanguagePair()},
      {L"English-", false, CLanguagePair()},
      {L"Korean-Russian", false, CLanguagePair()},
  };
  for (const Case& c : cases) {
    CLanguagePair p(7, 7);
    EXPECT_EQ(c.ok, LanguagePairFromName(c.text, p)) << c.text;
    EXPECT_EQ(pairText(c.expected), pairText(p)) << c.text;
  }
}

// This form is the lenient one: an unsupported half is written as a question mark and read back as
// 0. Success therefore does not prove that both languages are known, and a caller that needs them
// must check the halves for 0.
TEST_F(LanguagePairTest, ShortNameForm) {
  EXPECT_EQ(L"De(Old)-Ru", ws(GetLanguagePairShortName(CLanguagePair(1031, 1049))));
  EXPECT_EQ(L"En-Ru", ws(GetLanguagePairShortName(EnRu)));
  EXPECT_EQ(L"?-Es(Modern)", ws(GetLanguagePairShortName(CLanguagePair(1042, 3082))));
  EXPECT_EQ(L"De(Old)", ws(GetLanguageShortNameWithVariant(1031)));
  // True whenever there is a hyphen, so "?" halves round-trip as 0.
  struct Case {
    const wchar_t* text;
    bool ok;
    CLanguagePair expected;
  } cases[] = {
      {L"en-ru", true, EnRu},
      {L"De-Ru", true, CLanguagePair(32775, 1049)},
      {L"De(Old)-Ru", true, CLanguagePair(1031, 1049)},
      {L"Xx-Ru", true, CLanguagePair(0, 1049)},
      {L"?-?", true, CLanguagePair()},
      {L"EnRu", false, CLanguagePair()},
  };
  for (const Case& c : cases) {
    CLanguagePair p(7, 7);
    EXPECT_EQ(c.ok, LanguagePairFromShortName(c.text, p)) << c.text;
    EXPECT_EQ(pairText(c.expected), pairText(p)) << c.text;
  }
}

TEST_F(LanguagePairTest, DisplayNameJoinsMessageTexts) {
  EXPECT_EQ(L"MSG_LANGUAGE_ENGLISH-MSG_LANGUAGE_RUSSIAN", ws(GetLanguagePairDisplayName(EnRu)));
  EXPECT_EQ(L"MSG_LANGUAGE_OTHER-MSG_LANGUAGE_RUSSIAN", ws(GetLanguagePairDisplayName(CLanguagePair(1042, 1049))));
}

// Creation takes old ids and lets a zero half through, so the result may be unsupported: 26 and 0
// give 32775/0. Support requires both halves to be in the table.
TEST_F(LanguagePairTest, CreateSupportAndConversions) {
  EXPECT_EQ(pairText(EnRu), pairText(CreateLanguagePair(1, 2)));
  EXPECT_EQ(pairText(CLanguagePair(32775, 0)), pairText(CreateLanguagePair(26, 0)));
  EXPECT_TRUE(failsAssertion([] { CreateLanguagePair(40, 1); }));

  EXPECT_TRUE(IsSupportedLanguagePair(EnRu));
  EXPECT_FALSE(IsSupportedLanguagePair(CLanguagePair(1033, 0)));
  EXPECT_FALSE(IsSupportedLanguagePair(CLanguagePair(1042, 1049)));

  CLanguagePair p = EnRu;
  ConvertLanguagePairToOld(p);
  EXPECT_EQ(pairText(CLanguagePair(1, 2)), pairText(p));
  ConvertLanguagePairToNew(p);
  EXPECT_EQ(pairText(EnRu), pairText(p));
  // Each conversion accepts only a pair of the opposite kind, so converting the same pair twice in
  // one direction asserts instead of leaving it alone.
  CLanguagePair old(1, 2);
  EXPECT_TRUE(failsAssertion([&] { ConvertLanguagePairToOld(old); }));
  CLanguagePair fresh = EnRu;
  EXPECT_TRUE(failsAssertion([&] { ConvertLanguagePairToNew(fresh); }));
}

// The first occurrence fixes the position: seven inputs shrink to 1033, 1049, 3082 in that order.
TEST(AddUniqueLanguageIdTest, SkipsZeroAndDuplicates) {
  Zent::CArray<WORD> ids;
  for (WORD id : {1033, 0, 1049, 1033, 0, 3082, 1049}) AddUniqueLanguageId(ids, id);
  ASSERT_EQ(3, ids.GetSize());
  EXPECT_EQ(1033, ids[0]);
  EXPECT_EQ(1049, ids[1]);
  EXPECT_EQ(3082, ids[2]);
}

// Adds the resource base and an interface language to the text services. Both are set up anew for
// each test, so a test that switches to German does not change the proposals seen by the next one.
class DefaultVariantsTest : public TextServicesTest {
 protected:
  void SetUp() override {
    Zent::GetResourceBase().Initialize();
    setInterface(1033);
  }
  void TearDown() override { Zent::GetResourceBase().Reset(); }
  // Selects the interface language whose LANGID is the given one.
  void setInterface(LANGID language) {
    for (int code = 0; code <= 69; ++code) {
      if (Zent::LanguageCodeToLANGID(code) == language) {
        Zent::SetCurrentLanguageCode(code);
        return;
      }
    }
    FAIL() << "no language code for " << language;
  }
  // The array is filled beforehand to show that old contents are dropped. The return value must
  // agree with whether anything was proposed.
  std::wstring variants(const CLanguagePair& given, bool differentOnly) {
    CLanguagePairArray out;
    out.Add(CLanguagePair(7, 7));
    bool any = GetDefaultLanguagePairVariants(out, given, differentOnly);
    EXPECT_EQ(any, out.GetSize() > 0);
    return listText(out);
  }
};

// English, Spanish and Russian give 3 x 3 = 9 pairs. The six with different halves come first and
// the three with equal halves last, so differentOnly simply removes the tail.
TEST_F(DefaultVariantsTest, EnglishToRussianWithEnglishInterface) {
  EXPECT_EQ(L"1033/1049 1033/3082 3082/1049 3082/1033 1049/1033 1049/3082 1033/1033 3082/3082 1049/1049",
            variants(EnRu, false));
  EXPECT_EQ(L"1033/1049 1033/3082 3082/1049 3082/1033 1049/1033 1049/3082", variants(EnRu, true));
  EXPECT_EQ(pairText(EnRu), pairText(GetDefaultLanguagePair(EnRu, true)));
}

TEST_F(DefaultVariantsTest, GivenPairAndInterfaceLanguageTakePart) {
  // The given pair comes first, even with a language the engine cannot use.
  EXPECT_EQ(pairText(CLanguagePair(1042, 1031)), pairText(GetDefaultLanguagePair(CLanguagePair(1042, 1031), true)));
  EXPECT_EQ(pairText(EnRu), pairText(GetDefaultLanguagePair(CLanguagePair(), false)));
  setInterface(1031);
  EXPECT_EQ(pairText(CLanguagePair(1033, 1031)), pairText(GetDefaultLanguagePair(CLanguagePair(), false)));
  // The German interface adds a fourth language, so 4 x 4 pairs less the 4 with equal halves leave
  // the 12 counted below.
  std::wstring all = variants(CLanguagePair(), true);
  EXPECT_EQ(0u, all.find(L"1033/1031 1033/1049 1033/3082 3082/1031")) << all;
  // First list English, Spanish, German, Russian; second German, Russian, English, Spanish.
  EXPECT_EQ(12u, static_cast<size_t>(std::count(all.begin(), all.end(), L'/')));
}

}  // namespace
