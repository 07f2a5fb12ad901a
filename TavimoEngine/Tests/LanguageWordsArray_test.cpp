/*
 * Tests the array that splits a text into words with a language and a space mark each, and joins
 * them again. The tests fill an array through SetText or word by word, then compare the joined
 * text and the marks. Joining takes a language to filter by, where 0 keeps every word. Positions
 * outside the array raise an assertion in GetAt and the setters, but WordAt and HasSpace answer
 * them quietly.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "CollectionTestUtil.h"
#include "LanguageWordsArray.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const CLanguagePair enDe(1033, 1031);
const LANGID chinese = 2052;

// Tries each 16-bit id, so the result is in ascending order. The counter is an int because a
// LANGID would wrap from 65535 to 0 and the loop would not end.
std::vector<LANGID> members(const CLanguageSet& set) {
  std::vector<LANGID> out;
  for (int id = 0; id <= 65535; ++id)
    if (set.Has(id)) out.push_back(static_cast<LANGID>(id));
  return out;
}

std::vector<bool> marks(const CLanguageWordsArray& words) {
  std::vector<bool> out;
  for (int i = 0; i < words.Size(); ++i) out.push_back(words.HasSpace(i));
  return out;
}

typedef CollectionTest LanguageWords;

TEST_F(LanguageWords, SplitAndJoinedAgain) {
  Zent::CPtr<ILanguageWordsArray> made = GetEngineObject()->CreateLanguageWords();
  // The caller holds the only reference, so the array below lives just as long as this pointer.
  ASSERT_EQ(1, made->GetRefCount());
  CLanguageWordsArray& words = dynamic_cast<CLanguageWordsArray&>(*made);
  EXPECT_TRUE(words.SetText(L"hello  world", enDe));
  ASSERT_EQ(2, words.Size());
  // The last word is marked too, yet the joined text has no blank at its end; the two blanks
  // between the words come back as one.
  EXPECT_EQ((std::vector<bool>{true, true}), marks(words));
  EXPECT_STREQ(L"hello world", words.GetText(0).GetText());
  EXPECT_FALSE(words.SetText(L"", enDe));
  EXPECT_EQ(0, words.Size());
}

// A mark puts a blank after its word if another word follows. Words of different languages are
// parted even without a mark: a, x, b with x of language 0 gives "a x b", while two words of
// language 0 give "xy". Filtering a, Haus, b by 1033 leaves "a b", and filtering by 1031 gives
// "Haus" with no blank from the word left out before it.
TEST_F(LanguageWords, SpacingRules) {
  struct Case {
    std::vector<std::pair<const wchar_t*, LANGID>> words;
    std::vector<bool> spaces;
    LANGID only;
    const wchar_t* text;
  } cases[] = {
      {{{L"(", 1033}, {L"word", 1033}, {L")", 1033}}, {false, false, false}, 0, L"(word)"},
      {{{L"a", 1033}, {L"/", 1033}, {L"b", 1033}}, {false, false, false}, 0, L"a/b"},
      {{{L"a", 1033}, {L"b", 1033}}, {true, false}, 0, L"a b"},
      {{{L"a", 1033}, {L"x", 0}, {L"b", 1033}}, {false, false, false}, 0, L"a x b"},
      {{{L"x", 0}, {L"y", 0}}, {false, false}, 0, L"xy"},
      {{{L"一", chinese}, {L"二", chinese}}, {false, true}, 0, L"一二"},
      {{{L"a", 1033}, {L"Haus", 1031}, {L"b", 1033}}, {false, false, false}, 1033, L"a b"},
      {{{L"a", 1033}, {L"Haus", 1031}}, {true, false}, 1031, L"Haus"},
  };
  for (const Case& c : cases) {
    CLanguageWordsArray words;
    for (size_t i = 0; i < c.words.size(); ++i) words.Add(CLanguageWord(c.words[i].first, c.words[i].second), c.spaces[i]);
    EXPECT_STREQ(c.text, words.GetText(c.only).GetText()) << c.text;
  }
}

TEST_F(LanguageWords, SymbolicTextBecomesOneWordPerLetter) {
  CLanguageWordsArray words;
  EXPECT_TRUE(words.SetText(L"你好 abc", CLanguagePair(chinese, 1033)));
  ASSERT_EQ(3, words.Size());
  EXPECT_STREQ(L"你", words.GetAt(0)->Text.GetText());
  EXPECT_STREQ(L"好", words.GetAt(1)->Text.GetText());
  // The blank in the text belongs to the second Chinese letter, so the first has no mark and the
  // two join without a gap.
  EXPECT_EQ((std::vector<bool>{false, true, true}), marks(words));
  EXPECT_STREQ(L"你好 abc", words.GetText(0).GetText());
}

TEST_F(LanguageWords, LanguagesAndEditing) {
  CLanguageWordsArray words;
  for (LANGID id : {1033, 1031, 1033, 1031, 1033, 1031}) words.Add(CLanguageWord(L"w", id), false);
  // Both languages have three words, and a tie keeps both.
  EXPECT_EQ((std::vector<LANGID>{1031, 1033}), members(words.GetBestLanguages()));
  words.Add(CLanguageWord(L"7", 0), false);
  EXPECT_EQ((std::vector<LANGID>{1031, 1033}), members(words.GetLanguagesUnion())) << "an unknown language adds nothing";

  CLanguageWordsArray edited;
  edited.Add(CLanguageWord(L"a", 1033), true);
  edited.Add(CLanguageWord(L"", 1033), true);
  edited.Add(CLanguageWord(L"b", 1031), false);
  edited.Add(CLanguageWord(L"c", 1033), true);
  edited.SetMainLanguage(enDe);
  // The empty word goes together with its mark: true, true, false, true becomes true, false, true.
  edited.DeleteEmptyWords();
  EXPECT_EQ(3, edited.Size());
  EXPECT_EQ((std::vector<bool>{true, false, true}), marks(edited));
  edited.SetWordLanguage(1, 1049);
  edited.SetWord(2, CLanguageWord(L"d", 1031));
  CLanguageWordsArray copy;
  copy.Add(CLanguageWord(L"gone", 1033), true);
  // Copying replaces what was there, so "gone" does not survive, and takes over marks and main
  // language as well.
  copy.Copy(edited);
  EXPECT_EQ(3, copy.Size());
  EXPECT_EQ(1049, copy.GetAt(1)->LangId);
  EXPECT_STREQ(L"d", copy.GetAt(2)->Text.GetText());
  EXPECT_EQ(enDe, copy.GetMainLanguage());
  EXPECT_EQ((std::vector<bool>{true, false, true}), marks(copy));
  copy.DeleteAll();
  EXPECT_EQ(enDe, copy.GetMainLanguage()) << "the main language stays";
  EXPECT_FALSE(copy.HasSpace(0));
}

TEST_F(LanguageWords, PositionsFromOutsideAreChecked) {
  CLanguageWordsArray words;
  EXPECT_NE("", ZentTest::FailedAssertion([&] { words.GetAt(0); })) << "the first of none";
  EXPECT_EQ(nullptr, words.WordAt(0));
  words.Add(CLanguageWord(L"a", 1033), false);
  // Below the range, equal to the size, and far beyond it.
  for (int index : {-1, 1, 1 << 30}) {
    EXPECT_NE("", ZentTest::FailedAssertion([&] { words.GetAt(index); })) << index;
    EXPECT_NE("", ZentTest::FailedAssertion([&] { words.SetWord(index, CLanguageWord(L"x", 1033)); })) << index;
    EXPECT_NE("", ZentTest::FailedAssertion([&] { words.SetWordLanguage(index, 1033); })) << index;
  }
  // The refused writes left the word as it was.
  EXPECT_STREQ(L"a", words.GetText(0).GetText());
}

}  // namespace
