// The language table: rows, buckets, lookups and the choice of a language.
#include <gtest/gtest.h>

#include <string>

#include "AssertionProbe.h"
#include "LanguageTables.h"
#include "Languages.h"

using namespace LangInfo;

namespace {

// Checks the static language table and the functions that read it. The first test proves the row
// order and bucket layout and finds each row again by identifier and by name; later ones cover
// single lookups, their assertions and the choice of a language from two code pages. A digest over
// all rows and names catches any change the spot checks miss, so a deliberate edit of the table
// has to update it and the counts here.
const wchar_t* kSource = L"LangInfo/SRC/Languages";

TEST(LanguageTable, RowOrderAndBuckets) {
  ASSERT_EQ(302u, GetLanguageCount());
  // Rows are sorted by identifier % 193 and then by identifier. 1544 is 8 * 193, remainder 0; 1545
  // and 32811 both leave 1, so the smaller comes first; 1546 leaves 2.
  const LANGID first[] = {1544, 1545, 32811, 1546};
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(first[i], GetLanguageAt(i)) << i;
  for (unsigned i = 1; i < GetLanguageCount(); ++i) {
    LANGID a = GetLanguageAt(i - 1), b = GetLanguageAt(i);
    ASSERT_TRUE(a % 193 < b % 193 || (a % 193 == b % 193 && a < b)) << a << " " << b;
  }
  unsigned empty = 0, largest = 0;
  for (unsigned b = 0; b < LangInfo::kLanguageMap.BucketCount(); ++b) {
    const CStaticMapBucket<LangInfo::CLanguageInfo>& bucket = LangInfo::kLanguageMap.Bucket(b);
    if (bucket.Count == 0) ++empty;
    if (bucket.Count > largest) largest = bucket.Count;
    for (unsigned r = 0; r < bucket.Count; ++r) EXPECT_EQ(b, bucket.First[r].Id % 193u);
  }
  EXPECT_EQ(193u, LangInfo::kLanguageMap.BucketCount());
  EXPECT_EQ(19u, empty);
  EXPECT_EQ(3u, largest);
  // Every row is reachable by its identifier and by its English name.
  for (unsigned i = 0; i < LangInfo::kLanguageCount; ++i) {
    const LangInfo::CLanguageInfo& row = LangInfo::kLanguageRows[i];
    EXPECT_TRUE(IsKnownLanguage(row.Id));
    EXPECT_EQ(row.Id, GetId(row.Name())) << row.Name();
    // The low ten bits hold the primary language, and 0x400 adds the default sublanguage: 0x9C07
    // keeps 0x007 and gives 0x407.
    EXPECT_EQ(static_cast<LANGID>(0x400 | (row.Id & 0x3FF)), GetPrimaryLanguage(row.Id));
    EXPECT_EQ(row.Id, GetIdFromLCID(row.Id));
  }
}

TEST(LanguageTable, LookupsByNameAndIdentifier) {
  struct Name {
    const char* name;
    LANGID id;
  } names[] = {{"English", 1033}, {"EnglishUnitedStates", 1033}, {"Spanish", 1034}, {"Wend", 1070},
               {"Arabic", 1025},  {"Abazin", 1555},             {"Yiddish", 1085}, {"GermanNewSpellingProperNames", 0x9C07}};
  for (const Name& n : names) EXPECT_EQ(n.id, GetId(n.name)) << n.name;
  // Names must match in full and in case; an unknown one is an assertion, not a result of 0.
  EXPECT_ASSERTION_AT(GetId("english"), kSource, 64);
  EXPECT_ASSERTION_AT(GetId(""), kSource, 64);
  EXPECT_ASSERTION_AT(GetId("Englis"), kSource, 64);

  // The sort identifier above the low 16 bits is dropped, so 0x00010407 finds 0x407.
  EXPECT_EQ(0x407, GetIdFromLCID(0x00010407));
  EXPECT_EQ(3082, GetIdFromLCID(0x0C0A));
  // An unknown language gives 0 here, without an assertion. IsKnownLanguage(0) is false, so 0
  // cannot be mistaken for a row.
  EXPECT_EQ(0, GetIdFromLCID(0x0488));
  EXPECT_EQ(0, GetIdFromLCID(1549));
  EXPECT_ASSERTION_AT(GetIdFromLCID(0xFFFFFFFFu), kSource, 83);
  EXPECT_FALSE(IsKnownLanguage(0));
  EXPECT_FALSE(IsKnownLanguage(1550));

  EXPECT_EQ(0x407, GetPrimaryLanguage(0x9C07));
  EXPECT_EQ(0x407, GetPrimaryLanguage(0xC07));
  EXPECT_EQ(0x41A, GetPrimaryLanguage(0xC1A));
  EXPECT_EQ(0x404, GetPrimaryLanguage(0x804));
  // The bit mask alone would return 0x488 unchanged; the assertion shows that the language itself
  // must be in the table.
  EXPECT_ASSERTION_AT(GetPrimaryLanguage(0x488), kSource, 250);

  struct CodePage {
    LANGID id;
    unsigned kind;
    DWORD codePage;
  } pages[] = {{1081, 4, 5005}, {1081, 0, 0},     {1049, 0, 1251}, {1049, 1, 866}, {1049, 2, 10007},
               {1049, 3, 28595}, {1067, 3, 5002}, {1036, 1, 850},  {1033, 1, 437}, {1041, 3, 0}};
  for (const CodePage& p : pages) EXPECT_EQ(p.codePage, GetCodePage(p.id, p.kind)) << p.id << " " << p.kind;
  // A kind past 4 and an unknown language share one assertion, while a missing page for a known
  // language is simply 0, as for 1081 with kind 0.
  EXPECT_ASSERTION_AT(GetCodePage(1033, 5), kSource, 257);
  EXPECT_ASSERTION_AT(GetCodePage(1, 0), kSource, 257);
}

// Every field of every row and of the name index, in order, against a digest
// taken from the table while it held its texts and messages as pointers.
TEST(LanguageTable, EveryRowAndName) {
  // The separators keep neighbouring fields apart: without them 1 followed by 23 and 12 followed
  // by 3 would give the same text.
  std::string text;
  for (unsigned i = 0; i < LangInfo::kLanguageCount; ++i) {
    const LangInfo::CLanguageInfo& row = LangInfo::kLanguageRows[i];
    std::wstring message = row.Message().GetName();
    text += std::to_string(row.Id) + "|" + row.Name() + "|" + row.Locale() + "|" +
            std::string(message.begin(), message.end()) + "|" + std::to_string(row.Primary) + "|" +
            std::to_string(row.RightToLeft) + "|";
    for (unsigned k = 0; k < 5; ++k) text += std::to_string(row.CodePages[k]) + (k < 4 ? "," : "|");
    for (unsigned k = 0; k < LangInfo::ClassKindCount; ++k)
      text += std::to_string(row.Classes[k]) + (k + 1 < LangInfo::ClassKindCount ? "," : "\n");
  }
  for (unsigned i = 0; i < LangInfo::kLanguageNameCount; ++i)
    text += std::string(LangInfo::kLanguageNameIndex[i].Name()) + "=" + std::to_string(LangInfo::kLanguageNameIndex[i].Id) + "\n";
  unsigned long long digest = 0xcbf29ce484222325ull;  // FNV-1a
  // The loop variable is an unsigned char so that a byte from 0x80 up is not sign-extended into
  // the high bits of the digest.
  for (unsigned char c : text) digest = (digest ^ c) * 0x100000001b3ull;
  EXPECT_EQ(36335u, text.size());
  EXPECT_EQ(0x7a9388b8dd1222e5ull, digest);
}

TEST(LanguageTable, RowFacts) {
  const LangInfo::CLanguageInfo* russian = LangInfo::kLanguageMap.Lookup(1049);
  ASSERT_TRUE(russian);
  EXPECT_STREQ("Russian", russian->Name());
  EXPECT_STREQ("ru", russian->Locale());
  EXPECT_EQ(0u, russian->RightToLeft);
  EXPECT_EQ(std::wstring(L"MSG_LOCALE_RUSSIAN"), GetDisplayNameMessage(1049).GetName());
  EXPECT_EQ(std::wstring(L"MSG_LOCALE_CHINESE_P_R_C"), GetDisplayNameMessage(2052).GetName());
  EXPECT_EQ(std::wstring(L"MSG_LOCALE_KOMI_ZYRYAN"), GetDisplayNameMessage(1596).GetName());
  EXPECT_EQ(std::wstring(L"MSG_LOCALE_GERMAN_NEW_SPELLING"), GetDisplayNameMessage(0x8007).GetName());
  EXPECT_ASSERTION_AT(GetDisplayNameMessage(0x488), kSource, 243);
  EXPECT_STREQ("jy", LangInfo::kLanguageMap.Lookup(1085)->Locale());
  unsigned rightToLeft = 0, noLocale = 0;
  for (unsigned i = 0; i < LangInfo::kLanguageCount; ++i) {
    rightToLeft += LangInfo::kLanguageRows[i].RightToLeft;
    // An empty locale is a valid entry, found in 72 of the 302 rows, so users of Locale() must
    // expect it.
    if (!*LangInfo::kLanguageRows[i].Locale()) ++noLocale;
  }
  EXPECT_EQ(18u, rightToLeft);
  EXPECT_EQ(72u, noLocale);
  // Strictly rising order also rules out duplicate names.
  for (unsigned i = 1; i < LangInfo::kLanguageNameCount; ++i)
    EXPECT_LT(std::string(LangInfo::kLanguageNameIndex[i - 1].Name()), std::string(LangInfo::kLanguageNameIndex[i].Name()));
}

TEST(NearestLanguage, ScoresCodePagesAndOwnPrimary) {
  // Several languages can share a pair of pages: 1049 has 1251 and 866 as well, yet the answer is
  // 1544, the first row of the table. A page of 0 is accepted as not given, and 0 for both still
  // yields a language, again 1544.
  struct Case {
    DWORD ansi, oem;
    LANGID language;
  } cases[] = {{1252, 437, 1033}, {1251, 866, 1544}, {1250, 852, 1590}, {1252, 850, 1552},
               {1256, 720, 1025}, {0, 0, 1544},      {1251, 0, 1544},   {0, 437, 1033},
               {1253, 737, 1032}, {874, 874, 1054},  {1257, 775, 1580}};
  for (const Case& c : cases)
    EXPECT_EQ(c.language, GetNearestFromCodePages(c.ansi, c.oem)) << c.ansi << "/" << c.oem;
  // Both pages are registered but stand in the wrong place: 866 is an OEM page passed as ANSI,
  // 1252 the reverse. Swapped arguments therefore assert instead of giving a poor match.
  EXPECT_ASSERTION_AT(GetNearestFromCodePages(866, 0), kSource, 142);
  EXPECT_ASSERTION_AT(GetNearestFromCodePages(0, 1252), kSource, 144);
  EXPECT_EQ(1033, GetSystemDefaultLanguage());
}

}  // namespace
