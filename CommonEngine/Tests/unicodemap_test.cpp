// The expansion map: chains in insertion order, its limits.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "UnicodeMap.h"

#include <string>
#include <vector>

namespace {

// Exercises the map that keeps rules in one array, in the order added, and links those with the
// same first character through Next. GetFirst gives the head of such a chain, or -1. The limits
// are probed through addFails, which tries to add a rule and reports whether an assertion stopped
// it.
bool addFails(CUnicodeMap& map, const wchar_t* from) {
  return ZentTest::FailsAssertion([&] { map.Add(from, L"", EK_Ignorable); });
}

}  // namespace

TEST(UnicodeMapTest, ChainsKeepInsertionOrder) {
  CUnicodeMap map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(-1, map.GetFirst(L'c'));
  map.Add(L"ch", L"\xEC02", EK_Letter);
  map.Add(L"\x0163", L"t", EK_Ligature);  // another page
  map.Add(L"c", L"k", EK_Ligature);
  map.Add(L"cz", L"", EK_Ignorable);
  ASSERT_EQ(4, map.GetCount());
  std::vector<std::wstring> chain;
  for (int e = map.GetFirst(L'c'); e != -1; e = map.GetAt(e).Next) chain.push_back(map.GetAt(e).From.GetText());
  EXPECT_EQ((std::vector<std::wstring>{L"ch", L"c", L"cz"}), chain);
  EXPECT_EQ(1, map.GetFirst(0x0163));
  EXPECT_EQ(map.GetFirst(L'c'), map.GetFirst(0x10063));  // low 16 bits only
  EXPECT_EQ(-1, map.GetFirst(0x0164));
  EXPECT_EQ(-1, map.GetFirst(L'd'));
  EXPECT_EQ(EK_Letter, map.GetShortAt(0).Kind);
  EXPECT_EQ(2, map.GetShortAt(0).FromLength);
  // Rule 1 starts with another character, so the chain for c runs 0, 2, 3.
  EXPECT_EQ(2, map.GetShortAt(0).Next);
  EXPECT_EQ(0, map.GetShortAt(3).ToLength);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(-1, map.GetFirst(L'c'));
}

TEST(UnicodeMapTest, Limits) {
  CUnicodeMap entries;
  // Twenty first letters take turns, so the limit met is on all rules together, not on one chain.
  for (int i = 0; i < CUnicodeMap::MaxEntries; ++i) entries.Add(std::wstring(1, wchar_t(L'a' + i % 20)).c_str(), L"", 2);
  EXPECT_TRUE(addFails(entries, L"a"));
  EXPECT_EQ(CUnicodeMap::MaxEntries, entries.GetCount());

  CUnicodeMap pages;  // page 0 plus one page per high byte
  // The low byte is 1 because 0 would make the first string empty. High bytes 0x00 to 0xFD are
  // used up, so U+FE01 needs a further page.
  for (int high = 0; high < 254; ++high) pages.Add(std::wstring(1, wchar_t(high << 8 | 1)).c_str(), L"", 2);
  EXPECT_TRUE(addFails(pages, L"\xFE01"));
  EXPECT_FALSE(addFails(pages, L"\x0002"));  // an existing page still takes entries
  EXPECT_TRUE(addFails(pages, L""));
}
