/*
 * Tests a table of dictionaries keyed by title and language pair. The first test builds a table
 * from the rows below, loads it and checks lookups, counts, priorities and icons against values
 * worked out by hand. The second takes the shared built-in table and checks that asking for it
 * again gives the same object with the same contents. Both run on a fixture that sets up string
 * comparison first, because rows name their languages in words while queries use numeric ids.
 */
#include <gtest/gtest.h>

#include "StringsCompare.h"

#include "AssertionProbe.h"
#include "Exception.h"
#include "ZORIMDictionaries.h"

using namespace TavimoNamespace;

namespace {

const CLanguagePair enRu(1033, 1049);
const CLanguagePair ruEn(1049, 1033);
const CLanguagePair deEn(1031, 1033);

// Each row holds title, source language, target language and icon index. The icons all differ, so
// an icon lookup shows which row answered.
const StaffDictionaryRecord rows[] = {
    {L"Alpha", L"English", L"Russian", 7},
    {L"Beta", L"English", L"Russian", 8},
    {L"Alpha", L"Russian", L"English", 9},
    {L"Beta", L"English", L"Russian", 10},  // repeated title: replaces, priority 2
    {L"Gamma", L"English", L"Russian", 11},
    {L"Odd", L"Nowhere", L"Russian", 12},  // unknown name: filed under 0/1049
};

// The language names come from the collation tables.
class StaffDictionaries : public ::testing::Test {
 protected:
  void SetUp() override { InitStringsCompare(); }
};

}  // namespace

TEST_F(StaffDictionaries, LoadedTableAnswers) {
  CStaffDictionaries table(rows, sizeof(rows) / sizeof(rows[0]));
  // Queries before load() assert instead of reporting an empty table.
  EXPECT_ASSERTION(table.HasDictionary(L"Alpha", enRu));
  table.load();
  table.load();  // no rows twice

  EXPECT_TRUE(table.HasDictionary(L"Alpha", enRu));
  EXPECT_TRUE(table.HasDictionary(L"Alpha", ruEn));
  EXPECT_FALSE(table.HasDictionary(L"alpha", enRu));  // case-sensitive
  EXPECT_FALSE(table.HasDictionary(L"Alpha", deEn));
  EXPECT_TRUE(table.HasDictionary(L"Odd", CLanguagePair(0, 1049)));
  EXPECT_TRUE(table.HasLanguages(ruEn));
  EXPECT_FALSE(table.HasLanguages(deEn));

  // Distinct (title, pair): Alpha, Beta, Gamma under en-ru, Alpha under ru-en, Odd.
  EXPECT_EQ(5u, table.GetDictionariesCount(CLanguagePair(0, 0)));
  // A zero target id counts the whole table: Alpha under ru-en and Odd are included although their
  // source is not 1033.
  EXPECT_EQ(5u, table.GetDictionariesCount(CLanguagePair(1033, 0)));
  EXPECT_EQ(3u, table.GetDictionariesCount(enRu));
  EXPECT_EQ(0u, table.GetDictionariesCount(deEn));

  struct Priority {
    const wchar_t* title;
    CLanguagePair pair;
    unsigned int expected;
  } priorities[] = {
      {L"Alpha", enRu, 0},
      {L"Beta", enRu, 2},  // counted before the earlier Beta went
      {L"Gamma", enRu, 2},  // ties with the repeated title
      {L"Unknown", enRu, 3},  // after every known title
      {L"alpha", enRu, 3},
      {L"Alpha", ruEn, 0},
      {L"Unknown", deEn, 0},
  };
  for (const Priority& p : priorities)
    EXPECT_EQ(p.expected, table.GetDictionaryPriority(p.title, p.pair)) << p.title;

  EXPECT_EQ(7u, table.GetIconIndex(L"Alpha", enRu));
  EXPECT_EQ(10u, table.GetIconIndex(L"Beta", enRu));
  EXPECT_EQ(9u, table.GetIconIndex(L"Alpha", ruEn));
  // Unlike GetDictionaryPriority, which answers for unknown titles, an icon lookup asserts when
  // title and pair do not match an entry.
  EXPECT_ASSERTION(table.GetIconIndex(L"Unknown", enRu));
  EXPECT_ASSERTION(table.GetIconIndex(L"Alpha", deEn));
  EXPECT_EQ(63u, table.GetIconCount());
  EXPECT_EQ(30u, table.GetDefaultIconIndex());
  EXPECT_EQ(29u, table.GetUserDictionaryIconIndex());
}

TEST_F(StaffDictionaries, BuiltInTableListsTheSamples) {
  CStaffDictionaries& table = GetStaffDictionaries();
  EXPECT_EQ(&table, &GetStaffDictionaries());
  // The count is taken before the extra call, so a second load that added entries would show as a
  // difference.
  const unsigned int count = table.GetDictionariesCount(CLanguagePair());
  GetStaffDictionaries();
  EXPECT_EQ(count, table.GetDictionariesCount(CLanguagePair()));
  EXPECT_TRUE(table.HasDictionary(L"English-Russian Sample Dictionary", enRu));
  EXPECT_TRUE(table.HasDictionary(L"English-Russian Sample User Dictionary", enRu));
  EXPECT_LT(table.GetIconIndex(L"English-Russian Sample Dictionary", enRu), table.GetIconCount());
}
