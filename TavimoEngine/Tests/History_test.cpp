/*
 * Tests the history of looked-up words: appending, moving back and forward, deletion by pair,
 * saving and loading, and the lists of last entries. Entries are stored oldest first, while the
 * tests compare headings newest first and the history's index counts from the newest, which is 0.
 * The fixture's callback counts change notifications across a whole test, so tests that need an
 * exact number reset it first. The last two tests load a dictionary, because the last entries and
 * the engine's current pair depend on the collection.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"
#include "Setup.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const CLanguagePair enDe(1033, 1031);

CHistoryEntry entry(const wchar_t* heading, const CLanguagePair& pair = enRu, const wchar_t* dictionary = L"D1") {
  return CHistoryEntry(heading, pair, dictionary);
}

// Builds the setting anew at each call, so it reads what the history has stored and not a value
// kept by the test.
Zent::CUnicodeString savedText() {
  return Zent::CSetup<Zent::CUnicodeString>(L"History", L"", Zent::CSetupBase::KindUserSection, L"").Get();
}

void saveText(const wchar_t* text) {
  Zent::CSetup<Zent::CUnicodeString>(L"History", L"", Zent::CSetupBase::KindUserSection, L"").Set(text);
}

// Holds a bare history outside the engine, with a recorder attached to it. Tests that create a
// second history must attach the recorder themselves if they count its changes.
class HistoryTest : public CollectionTest {
 protected:
  HistoryTest() { history.SetCallback(&changes); }
  std::vector<std::wstring> Headings() const {  // newest first, as the application sees them
    std::vector<std::wstring> out;
    for (int i = history.Count() - 1; i >= 0; --i) out.push_back(history.Entries()[i].Heading.GetText());
    return out;
  }
  static std::vector<std::wstring> Headings(const CHistoryEntryArray& entries) {
    std::vector<std::wstring> out;
    for (int i = 0; i < entries.GetSize(); ++i) out.push_back(entries[i].Heading.GetText());
    return out;
  }

  CHistory history;
  RecordingHistoryCallback changes;
};

// An entry needs a dictionary, a heading and a full pair; one that lacks any of these is refused
// without a notification. Heading and pair decide whether two entries are the same, and the
// dictionary does not.
TEST_F(HistoryTest, AppendKeepsOneCopyNewestAndAtMost200) {
  EXPECT_FALSE(history.Append(CHistoryEntry(L"a", enRu, L"")));
  EXPECT_FALSE(history.Append(CHistoryEntry(L"", enRu, L"D")));
  EXPECT_FALSE(history.Append(CHistoryEntry(L"a", CLanguagePair(1033, 0), L"D")));
  EXPECT_EQ(0, changes.changes);

  EXPECT_TRUE(history.Append(entry(L"a")));
  EXPECT_TRUE(history.Append(entry(L"b")));
  // Repeating the newest entry returns false but still notifies, hence three changes after two
  // successful appends.
  EXPECT_FALSE(history.Append(entry(L"b")));
  EXPECT_EQ(3, changes.changes);
  // An older entry that is appended again moves to the newest place and takes the new dictionary,
  // though the result is false because the count did not grow.
  EXPECT_FALSE(history.Append(entry(L"a", enRu, L"other")));
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), Headings());
  EXPECT_STREQ(L"other", history.GetCurrentWord().DictName.GetText()) << "the new one replaces it";
  EXPECT_TRUE(history.Append(entry(L"a", enDe)));
  EXPECT_EQ(3, history.Count()) << "another pair is another entry";

  // The three entries present and 201 more make 204. The limit of 200 drops a, b, the en-de a and
  // "0", which leaves "1" as the oldest.
  for (int i = 0; i < 201; ++i) history.Append(entry(std::to_wstring(i).c_str()));
  EXPECT_EQ(200, history.Count());
  EXPECT_EQ(L"1", Headings().back()) << "the oldest went";
  EXPECT_EQ(0, history.GetIndex());
}

// Newest first the list is c, b, a, and two steps back reach a at index 2. Appending d first moves
// a to the front and then puts d before it, giving d, a, c, b with the index back at 0.
TEST_F(HistoryTest, GoingBackThenAppendingMovesTheCurrentEntryFirst) {
  for (const wchar_t* w : {L"a", L"b", L"c"}) history.Append(entry(w));
  history.SetLanguagePair(enRu);
  ASSERT_TRUE(history.CanBack());
  EXPECT_STREQ(L"b", history.GetPreviousWord().Heading.GetText());
  history.GoBack();
  history.GoBack();
  EXPECT_EQ(2, history.GetIndex());
  EXPECT_FALSE(history.CanBack());
  EXPECT_TRUE(history.CanForward());
  EXPECT_STREQ(L"b", history.GetNextWord().Heading.GetText());
  history.Append(entry(L"d"));
  EXPECT_EQ((std::vector<std::wstring>{L"d", L"a", L"c", L"b"}), Headings());
  EXPECT_EQ(0, history.GetIndex());
  // FailedAssertion returns the text of the assertion raised, so a non-empty result means that
  // going forward from the newest entry was refused.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { history.GoForward(); }));
}

// After the mark is set, appending "new" gives new, b, a, old. Going back passes b and a, which
// have the current pair en-ru, and stops before the en-de "old".
TEST_F(HistoryTest, WhileMarkedGoingBackSkipsOtherPairs) {
  history.SetLanguagePair(enRu);
  history.Append(entry(L"old", enDe));
  history.Append(entry(L"a"));
  history.Append(entry(L"b"));
  history.GotoWordlist();
  EXPECT_EQ((std::vector<std::wstring>{L"b", L"a", L"old"}), Headings());
  EXPECT_EQ(2, history.GetMark());
  history.Append(entry(L"new", enDe));
  history.GoBack();
  EXPECT_STREQ(L"b", history.GetCurrentWord().Heading.GetText());
  history.GoBack();
  EXPECT_STREQ(L"a", history.GetCurrentWord().Heading.GetText());
  EXPECT_FALSE(history.CanBack()) << "old is below the mark and of another group";
}

// On an empty history the getters give an empty entry instead of failing. Numeric indexes outside
// the list raise an assertion, while an entry that is not found only returns false.
TEST_F(HistoryTest, IndexesFromOutsideAndEntriesThatAreNotThere) {
  EXPECT_STREQ(L"", history.GetCurrentWord().Heading.GetText());
  EXPECT_STREQ(L"", history.GetPreviousWord().Heading.GetText());
  EXPECT_STREQ(L"", history.GetNextWord().Heading.GetText());
  history.GotoWordlist();
  EXPECT_EQ(0, history.Count());
  EXPECT_FALSE(history.SetCurrentWord(entry(L"x")));

  history.Append(entry(L"a"));
  history.Append(entry(L"odd", CLanguagePair(1033, 9999)));
  // Index 0 is "odd", the newest, whose language 9999 cannot be used. The refusal leaves the index
  // where it was.
  EXPECT_FALSE(history.SetIndex(0)) << "a pair that cannot be used is refused";
  EXPECT_EQ(0, history.GetIndex());
  EXPECT_TRUE(history.SetIndex(1));
  EXPECT_EQ(1, history.GetIndex());
  EXPECT_NE("", ZentTest::FailedAssertion([&] { history.SetIndex(2); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { history.SetIndex(-1); }));
  history.SetLanguagePair(enRu);
  EXPECT_TRUE(history.SetIndex(entry(L"a")));
  EXPECT_FALSE(history.SetIndex(entry(L"a", enDe)));
  EXPECT_FALSE(history.SetLanguagePair(CLanguagePair())) << "stored, reported, no error";
  EXPECT_TRUE(history.LanguagePair().IsEmpty());
}

// Each deletion removes more than the one before. For en-ru, DeleteLanguage takes the exact pair
// only (x), DeleteDirection also takes en-en, and DeleteGroup takes the reverse ru-en as well,
// which leaves only en-de.
TEST_F(HistoryTest, DeletionsByPairRelation) {
  const CLanguagePair enEnPair(1033, 1033);
  struct Case {
    bool (CHistory::*remove)(const CLanguagePair&);
    std::vector<std::wstring> left;
  } cases[] = {
      {&CHistory::DeleteLanguage, {L"ru", L"en", L"de"}},
      {&CHistory::DeleteDirection, {L"ru", L"de"}},
      {&CHistory::DeleteGroup, {L"de"}},
  };
  for (const Case& c : cases) {
    CHistory h;
    h.SetCallback(&changes);
    h.Append(entry(L"de", enDe));
    h.Append(entry(L"en", enEnPair));
    h.Append(entry(L"ru", ruEn));
    h.Append(entry(L"x", enRu));
    h.SetLanguagePair(enRu);
    // Cleared after the appends, so the count below covers the deletion alone: one notification
    // however many entries went.
    changes.changes = 0;
    EXPECT_TRUE((h.*c.remove)(enRu));
    std::vector<std::wstring> left;
    for (int i = h.Count() - 1; i >= 0; --i) left.push_back(h.Entries()[i].Heading.GetText());
    EXPECT_EQ(c.left, left);
    EXPECT_EQ(1, changes.changes);
    EXPECT_EQ(-1, h.GetIndex()) << "the history's own pair";
    // The second call finds nothing left to remove and says so by returning false.
    EXPECT_FALSE((h.*c.remove)(enRu));
  }
}

TEST_F(HistoryTest, SavedNewestFirstWithRepeatsLeftEmpty) {
  history.Append(entry(L"c", enRu, L"D2"));
  history.Append(entry(L"b", enRu, L"D1"));
  history.Append(entry(L"a", enRu, L"D1"));
  history.SaveConfiguration();
  // Entries are saved as triples of heading, pair and dictionary. Pair and dictionary are left
  // empty only when both repeat the triple before: b repeats a in both, while c shares the pair
  // but not the dictionary and so is written in full.
  EXPECT_STREQ(L"a,1033-1049,D1,b,,,c,1033-1049,D2", savedText().GetText());

  CHistory loaded;
  loaded.SetCallback(&changes);
  changes.changes = 0;
  loaded.LoadConfiguration();
  // Loading notifies once for the whole list, not once per entry.
  EXPECT_EQ(1, changes.changes);
  ASSERT_EQ(3, loaded.Count());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(history.Entries()[i], loaded.Entries()[i]) << i;
  EXPECT_EQ(0, loaded.GetIndex());
  EXPECT_EQ(2, loaded.GetMark());
}

// An empty field takes its value from the triple before, pair and dictionary each on their own, so
// "c,,D3" inherits only the pair. A triple that was skipped leaves nothing to inherit.
TEST_F(HistoryTest, LoadingSkipsWhatCannotBeAnEntry) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> headings;  // newest first
  } cases[] = {
      {L"a,,D1,b,1033-1049,D1", {L"b"}},          // no pair to inherit
      {L"a,1033-1049,D1,b,,,c,,D3", {L"a", L"b", L"c"}},
      {L"a,0-0,D1,b,,,c,1033-1049,D2", {L"c"}},  // b cannot inherit from a skipped triple
      {L"a,1033-1049,D1,b", {L"a"}},              // a last partial triple
      {L"a,1033", {}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    saveText(c.text);
    CHistory h;
    h.LoadConfiguration();
    std::vector<std::wstring> headings;
    for (int i = h.Count() - 1; i >= 0; --i) headings.push_back(h.Entries()[i].Heading.GetText());
    EXPECT_EQ(c.headings, headings) << c.text;
    // The mark is one less than the count, thus -1 when nothing could be loaded.
    EXPECT_EQ(h.Count() - 1, h.GetMark());
  }
}

// Only headings found in an active dictionary are listed, so "gone" is left out. The has-questions
// at the end look at the entries alone and stay true after the dictionaries are switched off.
TEST_F(HistoryTest, LastEntriesKeepOnlyWordsStillInActiveDictionaries) {
  Put("words_cat1.tsd", "d/cat1.tsd");
  Load({"d"});
  history.SetLanguagePair(enRu);
  history.Append(entry(L"gone"));
  history.Append(entry(L"cat"));
  history.Append(entry(L"dog"));
  history.Append(entry(L"cat", CLanguagePair(1033, 1033)));
  history.Append(entry(L"dog", ruEn));
  CHistoryEntryArray found;
  EXPECT_TRUE(history.GetLastEntriesForLanguage(enRu, found));
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"cat"}), Headings(found));
  EXPECT_TRUE(history.GetLastEntriesForDirection(enRu, found));
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"cat"}), Headings(found))
      << "the one-language cat gives way to the exact one; en-en has no dictionaries anyway";
  EXPECT_TRUE(history.GetLastEntriesForGroupLanguages(enRu, found));
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"cat"}), Headings(found)) << "ru-en has no group";
  int current = 0;
  EXPECT_TRUE(history.GetLastEntriesForCurrentGroup(found, current));
  EXPECT_EQ(-1, current) << "the current entry (ru-en dog) is not listed";
  // A limit of 1 keeps the newest match, dog, and drops cat.
  history.SetMaxEntryCountInLangsGroup(1);
  history.GetLastEntriesForLanguage(enRu, found);
  EXPECT_EQ((std::vector<std::wstring>{L"dog"}), Headings(found));

  Collection().GetGroup(enRu)->SetAllDictionariesActive(false);
  EXPECT_FALSE(history.GetLastEntriesForLanguage(enRu, found));
  EXPECT_TRUE(history.HasLanguage(enRu));
  EXPECT_TRUE(history.HasGroupLanguages(enRu));
  EXPECT_FALSE(history.HasGroupLanguages(CLanguagePair(1031, 1036)));
}

// The engine's own history follows the collection's current pair, including a change to the empty
// pair.
TEST_F(HistoryTest, TheEngineHandsTheCurrentPairOnEvenWhenItIsNone) {
  Put("words_cat1.tsd", "d/cat1.tsd");
  Load({"d"});
  IHistory& engineHistory = *GetEngineObject()->History();
  EXPECT_EQ(enRu, engineHistory.LanguagePair());
  EXPECT_TRUE(Collection().SetCurrentLanguagePair(CLanguagePair()));
  EXPECT_TRUE(engineHistory.LanguagePair().IsEmpty());
  // Disabling the only pair's language leaves no pair, without an error.
  ASSERT_TRUE(Collection().SetCurrentLanguagePair(enRu));
  Collection().EnableLanguage(1049, false);
  EXPECT_TRUE(Collection().GetCurrentLanguagePair().IsEmpty());
  EXPECT_FALSE(Collection().GetGroup(enRu)->IsEnabled());
}

}  // namespace
