// The alternatives of one machine step: the short list, the move into pages
// at the sixteenth symbol, union with a character set and intersection of
// every combination of forms.
#include <gtest/gtest.h>

#include "Alloc.h"
#include "SymbolSet.h"
#include "UnicodeSet.h"

using Morphology::CSymbolSet;

namespace {

CSymbolSet ListOf(const char16_t* symbols) {
  CSymbolSet set(true);
  for (const char16_t* s = symbols; *s; ++s) set.Add(*s);
  return set;
}

CSymbolSet PagesOf(const char16_t* symbols) {
  CSymbolSet set(false);
  for (const char16_t* s = symbols; *s; ++s) set.Add(*s);
  return set;
}

}  // namespace

TEST(SymbolSet, SixteenthSymbolMovesTheListIntoPages) {
  CSymbolSet set(true);
  // Symbols spread over three pages, one far above the others.
  const WORD symbols[16] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0x430, 0x431, 0x432, 0xFFFD, 'k', 'l'};
  for (int i = 0; i < 15; ++i) {
    set.Add(symbols[i]);
    set.Add(symbols[i]);  // again: nothing changes
  }
  EXPECT_TRUE(set.IsListForm());
  EXPECT_EQ(15, set.GetListCount());
  EXPECT_FALSE(set.IsPagePresent(0));
  set.Add(symbols[15]);
  EXPECT_FALSE(set.IsListForm());
  EXPECT_EQ(0, set.GetListCount());
  EXPECT_TRUE(set.IsPagePresent(0));
  EXPECT_TRUE(set.IsPagePresent(1));
  EXPECT_TRUE(set.IsPagePresent(63));
  for (WORD s : symbols) EXPECT_TRUE(set.Has(s)) << s;
  for (WORD s : {WORD('m'), WORD(0x433), WORD(0), WORD(0xFFFC)}) EXPECT_FALSE(set.Has(s)) << s;
  CSymbolSet copy(set);
  for (WORD s : symbols) EXPECT_TRUE(copy.Has(s)) << s;
}

TEST(SymbolSet, JoinCopiesEveryPageAndEndsTheList) {
  CSymbolSet set = ListOf(u"xy");
  Zent::CUnicodeSet other(L"ab\x0430");
  set.Join(other);
  EXPECT_FALSE(set.IsListForm());
  EXPECT_EQ(0, set.GetListCount());
  for (WORD s : {WORD('x'), WORD('y'), WORD('a'), WORD('b'), WORD(0x430)}) EXPECT_TRUE(set.Has(s)) << s;
  EXPECT_FALSE(set.Has('c'));
}

TEST(SymbolSet, IntersectsInEveryCombinationOfForms) {
  const struct {
    bool aList;
    const char16_t* a;
    bool bList;
    const char16_t* b;
    bool meets;
  } cases[] = {
      {true, u"abc", true, u"xc", true},       {true, u"abc", true, u"xyz", false},
      {true, u"abc", false, u"zc", true},      {true, u"abc", false, u"zy", false},
      {false, u"abc", true, u"qb", true},      {false, u"abc", true, u"qr", false},
      {false, u"abc", false, u"\x0430" u"a", true}, {false, u"a\x0430", false, u"b\x0431", false},
      {true, u"", true, u"a", false},          {false, u"", false, u"a", false},
  };
  for (const auto& c : cases) {
    CSymbolSet a = c.aList ? ListOf(c.a) : PagesOf(c.a);
    CSymbolSet b = c.bList ? ListOf(c.b) : PagesOf(c.b);
    EXPECT_EQ(c.meets, CSymbolSet::Intersects(a, b)) << c.aList << " " << c.bList;
    EXPECT_EQ(c.meets, CSymbolSet::Intersects(b, a)) << c.aList << " " << c.bList << " reversed";
  }
}

TEST(SymbolSet, EveryPageTakenGoesBack) {
  // A set that keeps to its list takes no page and so looks at none when it
  // goes; one that took pages, in whichever way, gives every one back.
  const int before = Zent::GetUnicodeSetBlockManager().GetUsedBytes();
  {
    CSymbolSet list = ListOf(u"ab");
    EXPECT_EQ(before, Zent::GetUnicodeSetBlockManager().GetUsedBytes());
    CSymbolSet moved = ListOf(u"abcdefghijklmnop\x430");
    CSymbolSet pages = PagesOf(u"a\x430\xFFFD");
    CSymbolSet joined = ListOf(u"x");
    joined.Join(Zent::CUnicodeSet(L"\x5D0\x3B1"));
    CSymbolSet copied(pages);
    CSymbolSet assigned = ListOf(u"q");
    assigned = joined;
    assigned = assigned;
    assigned = pages;
    list = moved;
    EXPECT_LT(before, Zent::GetUnicodeSetBlockManager().GetUsedBytes());
    EXPECT_TRUE(list.Has(0x430) && copied.Has(0xFFFD) && assigned.Has('a') && !assigned.Has(0x5D0));
  }
  EXPECT_EQ(before, Zent::GetUnicodeSetBlockManager().GetUsedBytes());
}
