/*
 * Checks the word lists built over the dictionaries of a group. The group's list merges the
 * headings of its members and answers block, neighbour, best match and homonym queries. The window
 * list lies on top of the current group: it takes a search string, reads headings in blocks as
 * items are asked for, and so may not know its length at first. The last test derives from that
 * list to feed it extra headings. Merged has to run first, since it loads the dictionaries the
 * lists read.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesWordList.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

class WordLists : public CollectionTest {
 protected:
  // One group of the given writer dictionaries, in that order.
  CDictionariesGroupWordList& Merged(const std::vector<std::string>& fixtures) {
    // Each dictionary gets its own folder and its own load, because files of one folder join the
    // group in listing order. For words_cat1 and words_cat2 this loads w0/words_cat1.tsd, then
    // w1/words_cat2.tsd, and that is the order in which dictionary names come back.
    for (size_t i = 0; i < fixtures.size(); ++i) {
      Put(fixtures[i] + ".tsd", "w" + std::to_string(i) + "/" + fixtures[i] + ".tsd");
      Load({"w" + std::to_string(i)});
    }
    return Collection().GetGroup(enRu)->GetWordList();
  }
  static std::vector<std::wstring> Next(CDictionariesGroupWordList& list, const wchar_t* word, int count) {
    Zent::CArray<Zent::CUnicodeString> out;
    // The returned count and the array size must agree, whatever number of headings was asked for;
    // Prev checks the same.
    const int n = list.GetNextBlock(word, count, out);
    EXPECT_EQ(n, out.GetSize());
    return Texts(out);
  }
  static std::vector<std::wstring> Prev(CDictionariesGroupWordList& list, const wchar_t* word, int count) {
    Zent::CArray<Zent::CUnicodeString> out;
    const int n = list.GetPrevBlock(word, count, out);
    EXPECT_EQ(n, out.GetSize());
    return Texts(out);
  }
  IDictionariesWordList& Window() { return *GetEngineObject()->WindowWordList(); }
};

TEST_F(WordLists, MergedHeadingsOnceEachInOrder) {
  CDictionariesGroupWordList& list = Merged({"words_cat1", "words_cat2"});
  EXPECT_EQ((std::vector<std::wstring>{L"cat", L"cow", L"dog"}), Next(list, L"a", 10));
  EXPECT_EQ((std::vector<std::wstring>{L"cow", L"dog"}), Next(list, L"cat", 10)) << "strictly after the word";
  EXPECT_EQ((std::vector<std::wstring>{L"cat"}), Next(list, L"a", 1));
  EXPECT_TRUE(Next(list, L"a", 0).empty());
  EXPECT_EQ((std::vector<std::wstring>{L"cat", L"cow"}), Prev(list, L"dog", 10));
  // The count picks the headings nearest to the word, yet they come back ascending: of cat, cow
  // and dog the two before zebra are cow and dog, and cat is left out.
  EXPECT_EQ((std::vector<std::wstring>{L"cow", L"dog"}), Prev(list, L"zebra", 2)) << "ascending, nearest last";
  EXPECT_TRUE(Prev(list, L"cat", 5).empty()) << "nothing before the first heading";
  EXPECT_STREQ(L"cow", list.GetNextName(L"cat").GetText());
  EXPECT_STREQ(L"", list.GetNextName(L"dog").GetText());
  EXPECT_STREQ(L"cat", list.FirstHeading().GetText());
  EXPECT_STREQ(L"dog", list.LastHeading().GetText());
  // An empty word is a broken precondition of the block query, not a request for the start of the
  // list.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { Next(list, L"", 3); }));

  Zent::CArray<Zent::CUnicodeString> names;
  list.GetDictionaryNamesWithWord(L"cat", names);
  EXPECT_EQ((std::vector<std::wstring>{L"words_cat1", L"words_cat2"}), Texts(names));
  list.GetDictionaryNamesWithWord(L"cow", names);
  EXPECT_EQ((std::vector<std::wstring>{L"words_cat2"}), Texts(names));
  EXPECT_TRUE(list.HasHeading(L"dog"));
  // Only a whole heading counts; "do" is merely the beginning of "dog".
  EXPECT_FALSE(list.HasHeading(L"do"));
}

TEST_F(WordLists, HeadingsDifferingInCaseStaySeparate) {
  CDictionariesGroupWordList& list = Merged({"words_cat1", "words_Cat"});
  const std::vector<std::wstring> merged = Next(list, L"a", 10);
  ASSERT_EQ(3u, merged.size());
  EXPECT_EQ(L"dog", merged[2]);
  EXPECT_NE(merged[0], merged[1]);
  // The order of the two spellings is left open. Setting the first letter to c in both must give
  // "cat" twice, while the check before shows that they differ.
  EXPECT_EQ(L"cat", std::wstring(merged[0]).replace(0, 1, L"c"));
  EXPECT_EQ(L"cat", std::wstring(merged[1]).replace(0, 1, L"c"));
}

TEST_F(WordLists, BestMatchOfATypedText) {
  CDictionariesGroupWordList& list = Merged({"words_best"});
  struct Case {
    const wchar_t* text;
    const wchar_t* match;
  } cases[] = {
      {L"bann", L"banner"},  // 4 characters shared against 3
      {L"bana", L"ban"},     // 3 against 3: the heading before
      {L"band", L"band"},   {L"a", L"ban"},  {L"zzz", L"banner"}, {L"", L"ban"},
      {L"bank", L"bank"},   {L"bann", L"banner"},  // again, from the cache
  };
  for (const Case& c : cases) EXPECT_STREQ(c.match, list.GetBestMatch(c.text).GetText()) << c.text;
}

TEST_F(WordLists, HomonymsAcrossDictionaries) {
  CDictionariesGroupWordList& list = Merged({"words_cat1", "words_cat2"});
  Zent::CArray<Zent::CUnicodeString> out;
  list.GetHomonyms(Strings({"cat", "dog"}), 1, out);
  EXPECT_EQ((std::vector<std::wstring>{L"cat", L"dog"}), Texts(out));
  // The first "cat" gives way to the later one, so "dog" comes first. The call also replaces what
  // the previous one left in the array.
  list.GetHomonymsOfWords(Strings({"cat", "dog", "cat"}), 1, out);
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"cat"}), Texts(out)) << "each once, where it last occurs";
}

TEST_F(WordLists, AGroupWithoutOpenDictionariesGivesNothing) {
  CDictionariesGroupWordList& list = Merged({"words_best"});
  (void)list;
  Collection().GetGroup(enRu)->SetAllDictionariesActive(false);
  // The list is fetched from the group again after the change. With no active member the queries
  // return empty results instead of failing.
  CDictionariesGroupWordList& empty = Collection().GetGroup(enRu)->GetWordList();
  EXPECT_TRUE(Next(empty, L"a", 5).empty());
  EXPECT_STREQ(L"", empty.GetBestMatch(L"ban").GetText());
  EXPECT_FALSE(empty.HasHeading(L"ban"));
}

TEST_F(WordLists, WindowListLearnsItsLengthAtTheEnd) {
  Merged({"words_ab31"});
  EXPECT_TRUE(Window().SetSearchString(L"ab"));
  EXPECT_FALSE(Window().IsCountKnown());
  // Until the end has been read, Count gives a provisional number: 60 here, although only 31
  // headings begin with "ab". Reading item 30, the last one, reveals the end and corrects it.
  EXPECT_EQ(60, Window().Count());
  EXPECT_STREQ(L"abaa", Window().Item(0).GetText());
  EXPECT_STREQ(L"abbe", Window().Item(30).GetText());
  EXPECT_TRUE(Window().IsCountKnown());
  EXPECT_EQ(31, Window().Count());
  EXPECT_STREQ(L"", Window().Item(31).GetText());
  EXPECT_STREQ(L"abaa", Window().Item(0).GetText()) << "back to the start";

  EXPECT_TRUE(Window().SelectItem(3));
  EXPECT_FALSE(Window().SetSearchString(L"ab"));
  EXPECT_EQ(3, Window().GetSelectedIndex()) << "the same text keeps the selection";
  EXPECT_FALSE(Window().SelectItem(31));
  EXPECT_FALSE(Window().SetBufferedItemCount(1));
  // 30 is a valid size, as a later test sets it after 4, so false here means that nothing changed.
  EXPECT_FALSE(Window().SetBufferedItemCount(30));

  EXPECT_TRUE(Window().SetSearchString(L"abx"));
  EXPECT_TRUE(Window().IsCountKnown());
  EXPECT_EQ(0, Window().Count());
  EXPECT_STREQ(L"", Window().Item(0).GetText());
  // An empty text selects the whole list: "aa" at 0, the 31 "ab" headings at 1 to 31 and "zebra"
  // at 32, which makes 33.
  EXPECT_TRUE(Window().SetSearchString(L""));
  EXPECT_STREQ(L"aa", Window().Item(0).GetText());
  EXPECT_STREQ(L"zebra", Window().Item(32).GetText());
  EXPECT_EQ(33, Window().Count());
}

TEST_F(WordLists, WindowListOfExactlyABlockKnowsItsLength) {
  Merged({"words_ab30"});
  Window().SetSearchString(L"ab");
  // No item has been read yet: with 30 headings the first block already shows that nothing
  // follows, unlike the 31 above.
  EXPECT_TRUE(Window().IsCountKnown());
  EXPECT_EQ(30, Window().Count());
}

TEST_F(WordLists, ScrollingBackAfterTheBlockGrewStaysInTheList) {
  Merged({"words_ab31"});
  ASSERT_TRUE(Window().SetBufferedItemCount(4));
  Window().SetSearchString(L"ab");
  EXPECT_STREQ(L"abaj", Window().Item(9).GetText());
  // The window now stands near item 9 with a block larger than the distance to the start. Stepping
  // back a full 30 items from there would pass the beginning, so every item down to 0 has to be
  // read properly.
  ASSERT_TRUE(Window().SetBufferedItemCount(30));
  for (int i = 8; i >= 0; --i) EXPECT_FALSE(Window().Item(i).IsEmpty()) << i;
  EXPECT_STREQ(L"abaa", Window().Item(0).GetText());
}

TEST_F(WordLists, AChangeOfTheCurrentGroupEmptiesTheWindowList) {
  Merged({"words_ab31"});
  Window().SetSearchString(L"ab");
  Window().Item(0);
  CDictionariesWordListEx* window = GetTavimoEngine()->GetWindowWordList();
  EXPECT_EQ(0, window->FirstIndex());
  Collection().GetGroup(enRu)->SetDictionaryActive(L"words_ab31", false);
  // The window must be dropped by the group change itself; no item is read between the two checks.
  EXPECT_EQ(-1, window->FirstIndex());
  EXPECT_EQ(0, Window().Count()) << "no active dictionary left";
}

// The translator's word headings, scripted.
class ScriptedEx : public CDictionariesWordListEx {
 public:
  ScriptedEx() : CDictionariesWordListEx(CLanguagePair(), 30) {}
  std::vector<std::string> headings;

 protected:
  bool findWordHeadings(const Zent::CUnicodeString&, const CLanguagePair&,
                        Zent::CArray<Zent::CUnicodeString>& out) override {
    // An empty script reports that nothing was found. Tests set the headings before
    // SetSearchString.
    out = Strings(headings);
    return !headings.empty();
  }
};

TEST_F(WordLists, ExtraItemsComeFirstAndTheExactMatchOnce) {
  Merged({"words_ex"});
  ScriptedEx list;
  list.headings = {"go", "went"};
  ASSERT_TRUE(list.SetSearchString(L"wen"));
  // "wen" is a heading itself and moves to the front, while "went" is dropped from the extras
  // because it begins with the text. The ordinary part then leaves out "wen", giving 2 + 2 = 4
  // items.
  EXPECT_EQ((std::vector<std::wstring>{L"wen", L"go"}), Texts(list.ExtraItems()));
  EXPECT_EQ(4, list.Count());
  std::vector<std::wstring> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Item(i).GetText());
  EXPECT_EQ((std::vector<std::wstring>{L"wen", L"go", L"wend", L"went"}), items);
  EXPECT_EQ(0, list.GetSelectedIndex());
  EXPECT_TRUE(list.SelectItem(3));
  EXPECT_EQ(3, list.GetSelectedIndex());

  list.headings = {"go"};
  // Going through "we" also matters for the next step: setting a text equal to the current one
  // changes nothing, so the new script needs a different text in between.
  ASSERT_TRUE(list.SetSearchString(L"we"));
  EXPECT_EQ((std::vector<std::wstring>{L"go"}), Texts(list.ExtraItems())) << "no heading equals the text";
  EXPECT_STREQ(L"wen", list.Item(1).GetText());
  list.headings = {"wend"};
  ASSERT_TRUE(list.SetSearchString(L"wen"));
  EXPECT_TRUE(list.ExtraItems().IsEmpty()) << "what begins with the text is in the list anyway";
  // Without extra items the exact match is not moved to the front, and nothing is selected.
  EXPECT_EQ(-1, list.GetSelectedIndex());
}

}  // namespace
