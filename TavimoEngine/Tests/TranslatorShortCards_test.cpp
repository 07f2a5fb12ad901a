/*
 * Checks how a card is reduced to a short translation: its first meaningful piece, cut to a
 * limited number of words. GetShortCard fills a record with text, sound, dictionary and pair,
 * GetShortTranslation gives the text alone, and two further calls answer whole lists. A heading
 * without a card yields false or an empty text, and within a list it does not disturb its
 * neighbours.
 */
#include <gtest/gtest.h>

#include "TranslatorTestUtil.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

typedef TranslatorTest ShortCards;

TEST_F(ShortCards, TheFirstMeaningfulPieceCutToAHandfulOfWords) {
  Install({"shortcards"});
  struct Case {
    const wchar_t* heading;
    // The limit is fifteen words, followed by three dots: long breaks off after w15. In continued,
    // the full stop after six does not end the piece, which runs on to the same limit.
    std::wstring translation;
    std::wstring sound;
  } cases[] = {
      {L"long", L"w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15...", L""},
      {L"sentence", L"One two three four five six.", L""},
      {L"continued", L"one two three four five six. seven eight nine ten eleven twelve thirteen fourteen fifteen...", L""},
      {L"semicolon", L"one two three four five six", L""},
      {L"comment", L"c1", L""},
      {L"bracketed", L"real", L""},
      {L"sound", L"s1", L"a.wav"},
      {L"picture", L"p1", L""},
  };
  for (const Case& c : cases) {
    // A new card for each case, so that a sound set by one case cannot be taken for the result of
    // the next.
    CShortCard card;
    ASSERT_TRUE(Translator().GetShortCard(CHistoryEntry(c.heading, enRu, L""), card)) << c.heading;
    EXPECT_EQ(c.translation, card.Translation.GetText()) << c.heading;
    EXPECT_EQ(c.sound, card.SoundName.GetText()) << c.heading;
    // The entry names no dictionary, so this name comes from the lookup.
    EXPECT_STREQ(L"shortcards", card.DictionaryName.GetText());
    EXPECT_EQ(enRu, card.Languages);
    EXPECT_STREQ(c.heading, card.Name.GetText());
    EXPECT_EQ(c.translation, Translator().GetShortTranslation(CHistoryEntry(c.heading, enRu, L"")).GetText());
  }
}

TEST_F(ShortCards, NoShortCard) {
  Install({"shortcards"});
  CShortCard card;
  EXPECT_FALSE(Translator().GetShortCard(CHistoryEntry(L"zebra", enRu, L""), card));
  EXPECT_FALSE(Translator().GetShortCard(CHistoryEntry(L"long", ruEn, L""), card)) << "a pair not held";
  // The best match may differ in case; the card's document then finds no such heading.
  EXPECT_FALSE(Translator().GetShortCard(CHistoryEntry(L"LONG", enRu, L""), card));
  // This call has no separate sign of failure; an empty text is all that the caller gets.
  EXPECT_STREQ(L"", Translator().GetShortTranslation(CHistoryEntry(L"zebra", enRu, L"")).GetText());
}

// Six hundred equal headings "run" ("run 1" .. "run 600") between "rest" and
// "rung": the short translation of "run" is the first one's, alone or as a
// word of a text, whatever the lookups before it walked over.
TEST_F(ShortCards, AWordOfATextTakesTheFirstOfEqualHeadings) {
  Install({"homonyms"});
  for (const wchar_t* text : {L"run", L"rest run", L"run rest", L"rung run", L"run rung rest"}) {
    // Emptied so that Headings() below lists the results of this text alone.
    ui.results.clear();
    Type(text);
    ASSERT_TRUE(Translator().TranslateEditLine()) << text;
    Zent::CArray<CCardEntry> entries;
    for (size_t i = 0; i < ui.results.size(); ++i) entries.Add(ui.results[i]);
    Zent::CArray<Zent::CUnicodeString> translations;
    ASSERT_TRUE(Translator().GetShortTranslations(entries, translations)) << text;
    std::vector<std::wstring> got = Texts(translations);
    std::vector<std::wstring> expected;
    // Every result is expected to give its own heading followed by 1, in the order of the results:
    // rest and run become rest 1 and run 1.
    for (const std::wstring& heading : Headings()) expected.push_back(heading + L" 1");
    EXPECT_EQ(expected, got) << text;
    EXPECT_STREQ(L"run 1", Translator().GetShortTranslation(CHistoryEntry(L"run", enRu, L"")).GetText()) << text;
  }
}

TEST_F(ShortCards, ManyEntriesAtOnce) {
  Install({"shortcards", "translate_ru"});
  Zent::CArray<CCardEntry> entries;
  entries.Add(CCardEntry(L"x", CLanguagePair(1033, 1031)));
  entries.Add(CCardEntry(L"comment", enRu));
  entries.Add(CCardEntry(L"\u043A\u043E\u0448\u043A\u0430", ruEn));
  entries.Add(CCardEntry(L"zebra", enRu));
  Zent::CArray<Zent::CUnicodeString> translations;
  EXPECT_TRUE(Translator().GetShortTranslations(entries, translations));
  // The texts keep the positions of the entries. Here the first and last have no translation and
  // leave empty texts, so a caller can match the two arrays by index, and the call is still true.
  EXPECT_EQ((std::vector<std::wstring>{L"", L"c1", L"cat", L""}), Texts(translations));
  EXPECT_TRUE(Translator().GetShortTranslationsOfWords(Strings({"sound", "zebra"}), enRu, translations));
  EXPECT_EQ((std::vector<std::wstring>{L"s1", L""}), Texts(translations));
  // One pair serves the whole list here, so a pair not held fails the call; above, the same pair
  // in a single entry cost that entry alone.
  EXPECT_FALSE(Translator().GetShortTranslationsOfWords(Strings({"sound"}), CLanguagePair(1033, 1031), translations));
  EXPECT_FALSE(Translator().GetShortTranslations(Zent::CArray<CCardEntry>(), translations));
  // An empty list of entries gives false and leaves no texts behind.
  EXPECT_EQ(0, translations.GetSize());
}

}  // namespace
