#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "DictionaryHeader.h"
#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "SystemDictionary.h"
#include "UserDictionary.h"
#include "UnicodeString.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

// A compiled dictionary that records every page it reads from the file.
class CCountingDictionary : public CSystemDictionary {
 public:
  explicit CCountingDictionary(const std::string& path) : CSystemDictionary(Wide(path)) {}
  bool readPageFromDisk(CCachePage*& page, int pageNumber) override {
    Reads.push_back(pageNumber);
    return CSystemDictionary::readPageFromDisk(page, pageNumber);
  }
  std::vector<int> Reads;
};

std::string Utf8(const Zent::CUnicodeString& text) { return Zent::UnicodeToUtf8(text).GetText(); }

std::vector<std::string> Utf8(const Zent::CArray<Zent::CUnicodeString>& texts) {
  std::vector<std::string> out;
  for (int i = 0; i < texts.GetSize(); ++i) out.push_back(Utf8(texts[i]));
  return out;
}

Zent::CArray<Zent::CUnicodeString> WideArray(const std::vector<std::string>& texts) {
  Zent::CArray<Zent::CUnicodeString> out;
  for (const std::string& t : texts) out.Add(Wide(t));
  return out;
}

// The headings of navigation.txt in index order; the three-per-leaf layout
// puts them on leaves [apple apply banana] [band bank car] [card mat MATE]
// [Mate mate MATÉ] [Maté maté mater] [rest resume Résumé] [résumé return zebra].
const std::vector<std::string> kHeadings = {"apple", "apply", "banana", "band",  "bank",   "car",    "card",
                                            "mat",   "MATE",  "Mate",   "mate",  "MATÉ",   "Maté",   "maté",
                                            "mater", "rest",  "resume", "Résumé", "résumé", "return", "zebra"};

// One small leaf per three headings, and the same headings on a single leaf.
const char* const kLayouts[] = {"navigation", "navigation_flat"};

struct Opened {
  CCountingDictionary dictionary;
  explicit Opened(const std::string& name) : dictionary(Fixture(name)) {
    EXPECT_EQ(DR_Opened, dictionary.Construct()) << name;
  }
};

}  // namespace

TEST(Navigation, BestMatchOfTypedWords) {
  struct Case {
    const char* word;
    const char* expected;
  } cases[] = {
      {"RÉSUMÉ", "Résumé"},  // the first candidate equal without case
      {"resumé", "resume"},  // none equal without case; the first equal without accents
      {"résumé", "résumé"},  // equal in the full order
      {"RESUME", "resume"},
      {"maTé", "MATÉ"},      // the run of equal letters spans three leaves
      {"MATe", "MATE"},
      {"matè", "mate"},
      {"Matè", "Mate"},
      {"bank", "bank"},
      {"aardvark", "apple"},  // before the first heading
      {"zzz", "zebra"},       // after the last one
      {"banb", "banana"},     // equal prefixes: the heading before wins, also at a leaf's end
      {"bang", "band"},
      {"bandb", "band"},      // the longer common prefix wins
      {"banka", "bank"},
      {"cara", "car"},
      {"cas", "card"},
      {"matz", "mater"},
      {"resu", "resume"},
      {"resta", "rest"},
  };
  for (const char* layout : kLayouts) {
    Opened opened(layout);
    for (const Case& c : cases) {
      EXPECT_EQ(c.expected, Utf8(opened.dictionary.GetBestMatch(Wide(c.word)))) << layout << " " << c.word;
      // Asked again after another lookup, the answer stays.
      opened.dictionary.GetBestMatch(L"card");
      EXPECT_EQ(c.expected, Utf8(opened.dictionary.GetBestMatch(Wide(c.word)))) << layout << " " << c.word;
    }
  }
}

TEST(Navigation, EndsOfTheIndexNeedNoDescent) {
  Opened opened("navigation");
  CCountingDictionary& d = opened.dictionary;
  int first = d.GetFirstLeafPage(), last = d.GetLastLeafPage();
  ASSERT_NE(first, last);
  d.Reads.clear();
  EXPECT_EQ("apple", Utf8(d.GetBestMatch(L"aardvark")));
  EXPECT_EQ(std::vector<int>({first}), d.Reads);
  EXPECT_EQ("zebra", Utf8(d.GetBestMatch(L"zzz")));
  EXPECT_EQ(std::vector<int>({first, last}), d.Reads);
  // The same word again takes the last match: no page at all.
  EXPECT_EQ("zebra", Utf8(d.GetBestMatch(L"zzz")));
  EXPECT_EQ(2u, d.Reads.size());
}

TEST(Navigation, PageCacheKeepsTheTenLastUsed) {
  Opened opened("navigation");
  CCountingDictionary& d = opened.dictionary;
  ASSERT_EQ(11, d.getPagesCount());
  d.clear();  // forgets the pages read while opening
  d.Reads.clear();
  for (int p = 0; p < 11; ++p) d.getPage(p);
  EXPECT_EQ(11u, d.Reads.size());
  EXPECT_EQ(10, d.GetCachedPageCount());
  d.getPage(10);
  d.getPage(1);
  EXPECT_EQ(11u, d.Reads.size());  // both still cached
  d.getPage(0);                    // the least recently used was evicted
  EXPECT_EQ(12u, d.Reads.size());
  EXPECT_EQ(0, d.Reads.back());
  d.getPage(1);  // 1 was used recently, so 2 went instead
  EXPECT_EQ(12u, d.Reads.size());
  d.getPage(2);
  EXPECT_EQ(13u, d.Reads.size());
  EXPECT_EQ(10, d.GetCachedPageCount());
}

// Searches of a page give the first equal heading of the walk, however often
// the page is searched: on a damaged leaf whose headings stand out of order
// [pear apple fig apple] as on the sorted ones, where the same text stands
// several times ("navigation_flat" holds MATE Mate mate in one leaf).
TEST(Navigation, RepeatedSearchesOfALeafFindTheFirstEqualHeading) {
  struct Case {
    const char* fixture;
    const char* word;
    int index;  // -1: no heading
    const char* article;
  } cases[] = {
      {"out_of_order", "apple", 1, "[m1]first apple[/m]"},
      {"out_of_order", "pear", 0, "[m1]pear text[/m]"},
      {"out_of_order", "fig", 2, "[m1]fig text[/m]"},
      {"out_of_order", "kiwi", -1, ""},
      {"navigation_flat", "mate", 10, "[m1]mate text[/m]"},
      {"navigation_flat", "apple", 0, "[m1]apple text[/m]"},
      {"navigation_flat", "zebra", 20, "[m1]zebra text[/m]"},
      {"navigation_flat", "mast", -1, ""},
  };
  for (const Case& c : cases) {
    Opened opened(c.fixture);
    CCountingDictionary& d = opened.dictionary;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(c.fixture) + " " + c.word + " round " + std::to_string(round));
      ASSERT_EQ(c.index >= 0, d.findName(Wide(c.word)));
      if (c.index < 0) continue;
      EXPECT_EQ(c.index, d.GetLastMatch().Index);
      Zent::CUnicodeString text, shown;
      ASSERT_TRUE(d.GetArticleText(Wide(c.word), text, shown, 0));
      EXPECT_EQ(c.article, Utf8(text));
    }
  }
}

// The child a node page leads to for a key: the first separator after it,
// on separators in order and out of order, the first time a page is asked
// and after.
TEST(Navigation, RepeatedSearchesOfANodeFindTheFirstGreaterSeparator) {
  auto node = [](const std::vector<std::string>& keys) {
    CCacheNodePage page(0);
    for (size_t i = 0; i < keys.size(); ++i) page.Add(CBTreeNode(Wide(keys[i]), static_cast<int>(i) + 1));
    page.Add(CBTreeNode(Zent::CUnicodeString(), static_cast<int>(keys.size()) + 1));
    return page;
  };
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, int> > found;  // key, index
  } cases[] = {
      {{"c", "m", "t"}, {{"a", 0}, {"c", 1}, {"d", 1}, {"m", 2}, {"s", 2}, {"t", 3}, {"z", 3}}},
      {{"m", "c", "t"}, {{"a", 0}, {"d", 0}, {"n", 2}, {"p", 2}, {"z", 3}}},
      {{"t", "c", "c"}, {{"b", 0}, {"c", 0}, {"u", 3}}},
  };
  for (const Case& c : cases) {
    CCacheNodePage page = node(c.keys);
    for (int round = 0; round < 3; ++round)
      for (const auto& f : c.found)
        EXPECT_EQ(f.second, GetFirstGreater(page, Wide(f.first), 1033))
            << c.keys[0] << c.keys[1] << c.keys[2] << " " << f.first << " round " << round;
  }
}

TEST(Navigation, NamesInIndexOrder) {
  for (const char* layout : kLayouts) {
    Opened opened(layout);
    CCountingDictionary& d = opened.dictionary;
    std::vector<std::string> forward, backward;
    for (Zent::CUnicodeString h = d.GetBestMatch(L"apple"); !h.IsEmpty(); h = d.GetNextName(h)) forward.push_back(Utf8(h));
    EXPECT_EQ(kHeadings, forward) << layout;
    for (Zent::CUnicodeString h = d.GetBestMatch(L"zebra"); !h.IsEmpty(); h = d.GetPrevName(h))
      backward.insert(backward.begin(), Utf8(h));
    EXPECT_EQ(kHeadings, backward) << layout;
    // Each step from a fresh position too, across every leaf boundary.
    for (size_t i = 0; i + 1 < kHeadings.size(); ++i) {
      d.GetBestMatch(L"zzz");
      EXPECT_EQ(kHeadings[i + 1], Utf8(d.GetNextName(Wide(kHeadings[i])))) << layout;
      d.GetBestMatch(L"aardvark");
      EXPECT_EQ(kHeadings[i], Utf8(d.GetPrevName(Wide(kHeadings[i + 1])))) << layout;
    }
    EXPECT_EQ("", Utf8(d.GetNextName(L"zebra")));
    EXPECT_EQ("", Utf8(d.GetPrevName(L"apple")));
    EXPECT_DICT_ASSERTION(d.GetPrevName(L"not-a-heading"));
    EXPECT_DICT_ASSERTION(d.GetNextName(L"Apple"));
  }
}

TEST(Navigation, BlocksBeforeAndAfterAWord) {
  struct Case {
    const char* word;
    int n;
    std::vector<std::string> next, previous;
  } cases[] = {
      {"car", 5, {"card", "mat", "MATE", "Mate", "mate"}, {"apple", "apply", "banana", "band", "bank"}},
      {"cas", 3, {"mat", "MATE", "Mate"}, {"bank", "car", "card"}},  // not a heading
      {"cas", 2, {"mat", "MATE"}, {"car", "card"}},
      {"return", 5, {"zebra"}, {"mater", "rest", "resume", "Résumé", "résumé"}},
      {"apply", 5, {"banana", "band", "bank", "car", "card"}, {"apple"}},
      {"apply", 2, {"banana", "band"}, {"apple"}},
      {"apple", 3, {"apply", "banana", "band"}, {}},
      {"zebra", 3, {}, {"Résumé", "résumé", "return"}},
      {"aardvark", 2, {"apple", "apply"}, {}},
      {"zzz", 2, {}, {"return", "zebra"}},
      {"resumé", 2, {"Résumé", "résumé"}, {"rest", "resume"}},
      {"bank", 0, {}, {}},
      {"bank", -1, {}, {}},
  };
  for (const char* layout : kLayouts) {
    Opened opened(layout);
    for (const Case& c : cases) {
      Zent::CArray<Zent::CUnicodeString> next, previous;
      EXPECT_EQ(static_cast<int>(c.next.size()), opened.dictionary.GetNextBlock(Wide(c.word), c.n, next)) << c.word;
      EXPECT_EQ(c.next, Utf8(next)) << layout << " " << c.word;
      EXPECT_EQ(static_cast<int>(c.previous.size()), opened.dictionary.GetPrevBlock(Wide(c.word), c.n, previous))
          << c.word;
      EXPECT_EQ(c.previous, Utf8(previous)) << layout << " " << c.word;
    }
  }
}

TEST(Navigation, HomonymsAcrossLeaves) {
  const std::vector<std::string> allMate = {"MATE", "Mate", "mate", "MATÉ", "Maté", "maté"};
  struct Case {
    std::vector<std::string> words;
    bool exact;
    std::vector<std::string> expected;
    std::vector<std::string> onSmallLeaves;  // when it differs from expected
  } cases[] = {
      {{"mate"}, false, allMate, {}},
      {{"MATÉ"}, false, allMate, {}},
      {{"maté"}, true, {"MATÉ", "Maté", "maté"}, {}},
      {{"mate"}, true, {"MATE", "Mate", "mate"}, {}},
      // What a scan into an earlier leaf finds goes to the front of the whole
      // result: on small leaves "mate" starts its subtree's range at a
      // leaf's first entry.
      {{"car", "mate", "resume"},
       false,
       {"car", "MATE", "Mate", "mate", "MATÉ", "Maté", "maté", "resume", "Résumé", "résumé"},
       {"MATE", "car", "Mate", "mate", "MATÉ", "Maté", "maté", "resume", "Résumé", "résumé"}},
      {{"card", "mat", "mater"}, false, {"card", "mat", "mater"}, {}},
      {{"résumé"}, false, {"resume", "Résumé", "résumé"}, {}},
      {{"RESUME"}, true, {"resume"}, {}},
      {{"apple", "zebra"}, false, {"apple", "zebra"}, {}},
      {{"banc", "cas", "zz"}, false, {}, {}},
  };
  for (const char* layout : kLayouts) {
    Opened opened(layout);
    for (const Case& c : cases) {
      Zent::CArray<Zent::CUnicodeString> headings;
      opened.dictionary.GetHomonyms(WideArray(c.words), headings, c.exact);
      bool small = std::string(layout) == "navigation" && !c.onSmallLeaves.empty();
      EXPECT_EQ(small ? c.onSmallLeaves : c.expected, Utf8(headings)) << layout << " " << c.words[0] << " exact " << c.exact;
    }
  }
}

TEST(Navigation, ArticlesOfHeadings) {
  Opened opened("navigation");
  CCountingDictionary& d = opened.dictionary;
  for (const std::string& h : kHeadings) {
    Zent::CUnicodeString text, shown;
    ASSERT_TRUE(d.GetArticleText(Wide(h), text, shown, 0)) << h;
    EXPECT_EQ("[m1]" + h + " text[/m]", Utf8(text));
    EXPECT_EQ(h, Utf8(shown));
  }
  Zent::CUnicodeString text, shown;
  EXPECT_TRUE(d.GetArticleText(L"maté", text, shown, 6));
  EXPECT_EQ("[m1]ma", Utf8(text));
  for (const char* word : {"resumé", "cas", "zzz", "aardvark"}) {
    EXPECT_FALSE(d.GetArticleText(Wide(word), text, shown, 0)) << word;
    EXPECT_EQ("", Utf8(text));
    EXPECT_EQ("", Utf8(shown));
  }
  EXPECT_EQ(d.GetLastMatch().Heading.IsEmpty(), false);
}

TEST(Navigation, EmptyIndex) {
  Opened opened("empty");
  CCountingDictionary& d = opened.dictionary;
  ASSERT_EQ(0, d.GetHeadingCount());
  Zent::CArray<Zent::CUnicodeString> names;
  EXPECT_EQ("", Utf8(d.GetBestMatch(L"word")));
  EXPECT_EQ("", Utf8(d.GetPrevName(L"word")));
  EXPECT_EQ("", Utf8(d.GetNextName(L"word")));
  EXPECT_EQ(0, d.GetNextBlock(L"word", 5, names));
  EXPECT_EQ(0, d.GetPrevBlock(L"word", 5, names));
  d.GetHomonyms(WideArray({"word"}), names, false);
  EXPECT_EQ(0, names.GetSize());
  Zent::CUnicodeString text, shown;
  EXPECT_FALSE(d.GetArticleText(L"word", text, shown, 0));
}

// One heading, "mat", compiled and as a user dictionary: the blocks on
// either side of a word hold it or nothing, never a format error.
TEST(Navigation, BlocksOfASingleHeading) {
  struct Case {
    const char* word;
    bool forward;
    std::vector<std::string> names;
  } cases[] = {
      {"a", true, {"mat"}},   {"mat", true, {}},     {"zebra", true, {}},
      {"a", false, {}},       {"mat", false, {}},    {"zebra", false, {"mat"}},
  };
  for (bool user : {false, true}) {
    for (const Case& c : cases) {
      std::unique_ptr<CBaseDictionary> d;
      if (user)
        d.reset(new CUserDictionary(Wide(Fixture("one", ".tud"))));
      else
        d.reset(new CSystemDictionary(Wide(Fixture("one"))));
      ASSERT_EQ(DR_Opened, d->Construct());
      Zent::CArray<Zent::CUnicodeString> names;
      const Zent::CMessageName* error = CheckErrorOf([&] {
        if (c.forward)
          d->GetNextBlock(Wide(c.word), 5, names);
        else
          d->GetPrevBlock(Wide(c.word), 5, names);
      });
      SCOPED_TRACE(std::string(user ? "user " : "compiled ") + c.word + (c.forward ? " next" : " previous"));
      EXPECT_EQ(nullptr, error);
      EXPECT_EQ(c.names, Utf8(names));
    }
  }
}

// The leaf chain of navigation.txt closed into a ring: the last leaf's next
// page is the first leaf and the first leaf's previous page the last.
class CRingDictionary : public CCountingDictionary {
 public:
  CRingDictionary(const std::string& path, int first, int last)
      : CCountingDictionary(path), m_first(first), m_last(last) {}
  bool readPageFromDisk(CCachePage*& page, int pageNumber) override {
    if (!CCountingDictionary::readPageFromDisk(page, pageNumber)) return false;
    if (pageNumber == m_last) page->m_nextPage = m_first;
    if (pageNumber == m_first) page->m_previousPage = m_last;
    return true;
  }

 private:
  int m_first, m_last;
};

// Records the numbers of the first and the last leaf as pages are read.
class CLeafEnds : public CCountingDictionary {
 public:
  using CCountingDictionary::CCountingDictionary;
  bool readPageFromDisk(CCachePage*& page, int pageNumber) override {
    if (!CCountingDictionary::readPageFromDisk(page, pageNumber)) return false;
    if (page->m_leaf && page->m_previousPage == -1) First = pageNumber;
    if (page->m_leaf && page->m_nextPage == -1) Last = pageNumber;
    return true;
  }
  int First = -1, Last = -1;
};

TEST(Navigation, BlocksAroundARingOfLeavesAreAFormatError) {
  CLeafEnds ends(Fixture("navigation"));
  ASSERT_EQ(DR_Opened, ends.Construct());
  ends.GetBestMatch(L"aardvark");
  ends.GetBestMatch(L"zzz");
  Zent::CArray<Zent::CUnicodeString> all;
  ends.GetNextBlock(L"aardvark", 100, all);
  ASSERT_NE(ends.First, ends.Last);
  ASSERT_NE(-1, ends.First);
  ASSERT_NE(-1, ends.Last);

  struct Case {
    const char* word;
    bool next;
  } cases[] = {{"zzz", true}, {"aardvark", true}, {"aardvark", false}, {"zzz", false}};
  for (const Case& c : cases) {
    CRingDictionary ring(Fixture("navigation"), ends.First, ends.Last);
    ASSERT_EQ(DR_Opened, ring.Construct());
    Zent::CArray<Zent::CUnicodeString> names;
    Zent::CUnicodeString parameter;
    const Zent::CMessageName* error = CheckErrorOf(
        [&] {
          if (c.next)
            ring.GetNextBlock(Wide(c.word), 1000, names);
          else
            ring.GetPrevBlock(Wide(c.word), 1000, names);
        },
        &parameter);
    EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error) << c.word << " next " << c.next;
    EXPECT_EQ(Fixture("navigation"), Utf8(parameter));
  }
}

TEST(Navigation, CyclicChildLinkIsAFormatError) {
  // The first child of the node below the root leads back to the root, so
  // words before "band" descend in a circle.
  struct Case {
    const char* word;
    bool fails;
  } cases[] = {{"apply", true}, {"banana", true}, {"bank", false}, {"zebra", false}};
  for (const Case& c : cases) {
    Opened opened("navigation_cycle");
    CCountingDictionary& d = opened.dictionary;
    d.Reads.clear();
    Zent::CUnicodeString parameter;
    const Zent::CMessageName* error = CheckErrorOf([&] { d.GetBestMatch(Wide(c.word)); }, &parameter);
    if (!c.fails) {
      EXPECT_EQ(nullptr, error) << c.word;
      continue;
    }
    EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error) << c.word;
    EXPECT_EQ(Fixture("navigation_cycle"), Utf8(parameter));
    EXPECT_LE(static_cast<int>(d.Reads.size()), d.getPagesCount() + 1);
    // The dictionary stays usable.
    EXPECT_EQ("apple", Utf8(d.GetBestMatch(L"aardvark")));
    EXPECT_EQ("bank", Utf8(d.GetBestMatch(L"bank")));
  }
  Opened opened("navigation_cycle");
  Zent::CArray<Zent::CUnicodeString> headings;
  EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, CheckErrorOf([&] {
              opened.dictionary.GetHomonyms(WideArray({"apple", "bank", "mate", "zebra"}), headings, false);
            }));
}

// The second leaf [band bank car] of the navigation layout links to itself:
// its next page, or its previous page. A walk that meets the link ends in the
// format error; one that stays inside the page is answered.
TEST(Navigation, LeafLinkedToItselfIsAFormatError) {
  enum Walk { NextBlock, PrevBlock, Homonyms, BestMatch };
  struct Case {
    const char* fixture;
    Walk walk;
    const char* word;
    bool fails;
    std::vector<std::string> names;
    int count = 1000;
  } cases[] = {
      {"navigation_next_self", NextBlock, "apple", true, {}},
      {"navigation_next_self", NextBlock, "band", false, {"bank", "car"}, 2},
      {"navigation_next_self", Homonyms, "car", true, {}},
      {"navigation_next_self", BestMatch, "CAR", true, {}},
      {"navigation_next_self", BestMatch, "bank", false, {"bank"}},
      {"navigation_previous_self", PrevBlock, "zebra", true, {}},
      {"navigation_previous_self", PrevBlock, "car", false, {"band", "bank"}, 2},
      {"navigation_previous_self", Homonyms, "band", true, {}},
      {"navigation_previous_self", BestMatch, "BAND", false, {"band"}},
      {"navigation_previous_self", Homonyms, "bank", false, {"bank"}},
  };
  for (const Case& c : cases) {
    Opened opened(c.fixture);
    CCountingDictionary& d = opened.dictionary;
    Zent::CArray<Zent::CUnicodeString> names;
    Zent::CUnicodeString parameter;
    const Zent::CMessageName* error = CheckErrorOf(
        [&] {
          switch (c.walk) {
            case NextBlock: d.GetNextBlock(Wide(c.word), c.count, names); break;
            case PrevBlock: d.GetPrevBlock(Wide(c.word), c.count, names); break;
            case Homonyms: d.GetHomonyms(WideArray({c.word}), names, false); break;
            case BestMatch: names.Add(d.GetBestMatch(Wide(c.word))); break;
          }
        },
        &parameter);
    SCOPED_TRACE(std::string(c.fixture) + " " + c.word + " walk " + std::to_string(c.walk));
    if (c.fails) {
      EXPECT_EQ(&ERR_TV_INVALID_DICTIONARY_FORMAT, error);
      EXPECT_EQ(Fixture(c.fixture), Utf8(parameter));
    } else {
      EXPECT_EQ(nullptr, error) << c.fixture << " " << c.word;
      EXPECT_EQ(c.names, Utf8(names)) << c.fixture << " " << c.word;
    }
  }
}

// Equal headings "run" between "rest" and "rung", each with its own article
// ("run 1", "run 2", ...): seven of them spread over three small leaves, on
// one leaf and in a user dictionary; six hundred over several 512-byte
// leaves. The word's article is the first one's, wherever the last lookup
// or name step ended; the name steps pass every one of them.
TEST(Navigation, EqualHeadingsAcrossLeaves) {
  struct Layout {
    const char* file;
    int count;
    const char* format;  // the article of run N, with %d for N
  } layouts[] = {
      {"homonyms.tsd", 7, "run %d"},
      {"homonyms_flat.tsd", 7, "run %d"},
      {"homonyms.tud", 7, "run %d"},
      {"homonyms_many.tsd", 600, "[m1][trn]run %d[/trn][/m]"},
      {"homonyms_many.tud", 600, "[m1][trn]run %d[/trn][/m]"},
  };
  // Lookups before the word's, each leaving the last match somewhere else:
  // nowhere, around the run, or on a later "run" (the block operations look
  // one name beyond what they return).
  enum Walk { None, BestMatch, NextBlock, PrevBlock, NextSteps };
  struct Before {
    Walk walk;
    const char* word;
  } befores[] = {
      {None, ""},        {BestMatch, "rung"}, {BestMatch, "rest"}, {BestMatch, "ru"},
      {NextBlock, "rest"}, {PrevBlock, "rung"}, {NextSteps, "run"},
  };
  auto article = [](CDictionary& d, const Zent::CUnicodeString& heading) {
    Zent::CUnicodeString text, shown;
    EXPECT_TRUE(d.GetArticleText(heading, text, shown, 0)) << Utf8(heading);
    return Utf8(text);
  };
  auto open = [](const char* file) {
    CDictionary* opened = 0;
    EXPECT_EQ(DR_Opened, CreateDictionary(Wide(std::string(TAVIMO_FIXTURE_DIR) + "/" + file), opened)) << file;
    return std::unique_ptr<CDictionary>(opened);
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.file);
    char first[64];
    snprintf(first, sizeof first, layout.format, 1);
    for (const Before& before : befores) {
      for (const char* word : {"run", "RUN", "Run"}) {
        std::unique_ptr<CDictionary> d = open(layout.file);
        ASSERT_TRUE(d);
        Zent::CArray<Zent::CUnicodeString> names;
        switch (before.walk) {
          case None: break;
          case BestMatch: d->GetBestMatch(Wide(before.word)); break;
          case NextBlock: d->GetNextBlock(Wide(before.word), 1, names); break;
          case PrevBlock: d->GetPrevBlock(Wide(before.word), 1, names); break;
          case NextSteps: {
            Zent::CUnicodeString h = d->GetBestMatch(Wide(before.word));
            for (int i = 0; i < 3; ++i) h = d->GetNextName(h);
            break;
          }
        }
        Zent::CUnicodeString heading = d->GetBestMatch(Wide(word));
        EXPECT_EQ("run", Utf8(heading)) << before.walk << " " << before.word << " " << word;
        EXPECT_EQ(first, article(*d, heading)) << before.walk << " " << before.word << " " << word;
      }
    }
    // The steps go on through the run while its articles are read between
    // them, in both directions and across every leaf it fills.
    std::unique_ptr<CDictionary> d = open(layout.file);
    ASSERT_TRUE(d);
    const CLastMatch& at = static_cast<CBaseDictionary&>(*d).GetLastMatch();
    std::vector<std::string> forward, backward;
    std::vector<int> leaves;
    for (Zent::CUnicodeString h = d->GetBestMatch(L"run"); !h.IsEmpty() && forward.size() <= 700;
         h = d->GetNextName(h)) {
      forward.push_back(Utf8(h));
      if (leaves.empty() || leaves.back() != at.Page) leaves.push_back(at.Page);
      if (Utf8(h) == "run") {
        EXPECT_EQ(first, article(*d, h));
      }
    }
    for (Zent::CUnicodeString h = d->GetBestMatch(L"rung"); !h.IsEmpty() && backward.size() <= 700;
         h = d->GetPrevName(h)) {
      backward.insert(backward.begin(), Utf8(h));
      if (Utf8(h) == "run") {
        EXPECT_EQ(first, article(*d, h));
      }
    }
    std::vector<std::string> run(layout.count, "run");
    std::vector<std::string> expected = run;
    expected.push_back("rung");
    EXPECT_EQ(expected, forward);
    expected.insert(expected.begin(), "rest");
    EXPECT_EQ(expected, backward);
    if (layout.count > 100) {
      EXPECT_GE(leaves.size(), 3u) << "the run fills several leaves";
    }
    Zent::CArray<Zent::CUnicodeString> homonyms;
    d->GetHomonyms(WideArray({"run"}), homonyms, false);
    EXPECT_EQ(run, Utf8(homonyms));
  }
}
