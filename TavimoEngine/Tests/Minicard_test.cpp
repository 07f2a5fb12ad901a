// Building a mini-card from the translator's lookups: which entries become
// short cards and which stay variants, by result code and flags, the
// dictionary the short cards come from, and the page that follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardTestUtil.h"
#include "CollectionTestUtil.h"
#include "Minicard.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

using EngineTest::enRu;

// Answers GetCards with a scripted code and entries; makes a short card for
// every heading except "untranslatable", and records what it was asked.
class ScriptedLookups : public IMinicardLookups {
 public:
  // The text is logged and the suggestions flag kept before the answer is built, so a test can
  // check both what was asked and what came back. The entries array is emptied and refilled from
  // headings, and code is returned whatever the headings are, so a failing code can come with
  // entries.
  int GetCards(const Zent::CUnicodeString& text, const CLanguagePair& pair, Zent::CArray<CCardEntry>& entries,
               const CCardsParameters& parameters) override {
    asked.push_back(L"cards " + ws(text));
    suggestionsAsked = parameters.EnableSuggestions;
    EXPECT_EQ(enRu, pair);
    entries.RemoveAll();
    for (const auto& h : headings) entries.Add(CCardEntry(h.c_str(), enRu));
    return code;
  }
  bool GetShortCard(const CHistoryEntry& entry, CShortCard& card) override {
    // Logged before the refusal below, so a heading that gets no card still shows up in asked.
    // DictName is part of the record because it tells which dictionary the caller wants the card
    // from.
    asked.push_back(L"short " + ws(entry.Heading) + L" from " + ws(entry.DictName));
    if (entry.Heading == L"untranslatable") return false;
    card.Name = entry.Heading;
    card.Languages = entry.Language;
    card.Translation = L"t";
    return true;
  }
  // What GetCards returns. In the table below 7 goes with an exact match, 5 with a match that is
  // not exact and 6 with suggestions, while 0 and 4 give neither cards nor variants.
  int code = 7;
  std::vector<std::wstring> headings;
  std::vector<std::wstring> asked;
  bool suggestionsAsked = false;
};

std::vector<std::wstring> names(const CMinicard& m) {
  std::vector<std::wstring> out;
  for (int i = 0; i < m.ShortCards.GetSize(); ++i) out.push_back(ws(m.ShortCards[i].Name));
  return out;
}

std::vector<std::wstring> variants(const CMinicard& m) {
  std::vector<std::wstring> out;
  for (int i = 0; i < m.Variants.GetSize(); ++i) out.push_back(ws(m.Variants[i].Heading));
  return out;
}

// Relies on the page starting with the opening div. The prefix is 12 characters long, so for <div
// class='minicard'> the closing quote is found at 20 and 20 - 12 = 8 characters are returned.
std::wstring classes(const CMinicard& m) {
  const std::wstring html = ws(MinicardToHtml(m, L"none"));
  const std::wstring open = L"<div class='";
  return html.substr(open.size(), html.find(L'\'', open.size()) - open.size());
}

class Minicards : public CardTest::TextServicesTest {};

TEST_F(Minicards, WhatIsTranslated) {
  // With code 7 the first entry becomes a short card and the others stay variants unless
  // translateVariants is set: cat, cats, catty gives one card and two variants, or three cards and
  // none. With code 6 translateSuggestions decides instead, so cut stays a variant even with
  // translateVariants set.
  struct {
    int code;
    std::vector<std::wstring> headings;
    bool translateVariants, translateSuggestions;
    std::vector<std::wstring> shortCards, variants;
    // May be true while the classes lack has-suggestions: once both suggestions are short cards,
    // no variant is left to mark. In the untranslatable row the refused first entry lands in
    // neither list, and exact-match is lost with it.
    bool suggestions;
    const wchar_t* classes;
  } cases[] = {
      {7, {L"cat", L"cats", L"catty"}, false, false, {L"cat"}, {L"cats", L"catty"}, false,
       L"minicard has-translation has-variants exact-match"},
      {7, {L"cat", L"cats", L"catty"}, true, false, {L"cat", L"cats", L"catty"}, {}, false,
       L"minicard has-translation exact-match"},
      {5, {L"Cat"}, false, false, {L"Cat"}, {}, false, L"minicard has-translation"},
      {6, {L"cut", L"cot"}, false, false, {}, {L"cut", L"cot"}, true,
       L"minicard has-translation has-variants has-suggestions"},
      {6, {L"cut", L"cot"}, false, true, {L"cut", L"cot"}, {}, true, L"minicard has-translation"},
      {6, {L"cut"}, true, false, {}, {L"cut"}, true, L"minicard has-translation has-variants has-suggestions"},
      {7, {L"untranslatable", L"cats"}, false, false, {}, {L"cats"}, false, L"minicard has-translation has-variants"},
      {0, {}, true, true, {}, {}, false, L"minicard"},
      {4, {L"cat"}, true, true, {}, {}, false, L"minicard"},
      {5, {}, true, true, {}, {}, false, L"minicard"},
  };
  for (const auto& c : cases) {
    ScriptedLookups lookups;
    lookups.code = c.code;
    lookups.headings = c.headings;
    CMinicardParameters parameters;
    parameters.TranslateVariants = c.translateVariants;
    parameters.TranslateSuggestions = c.translateSuggestions;
    CMinicard minicard;
    // Leftovers from an earlier use of the same object: rows that expect no variants or no
    // suggestions pass only if BuildMinicard resets both.
    minicard.Variants.Add(CCardEntry(L"stale", enRu));
    minicard.VariantsAreSuggestions = true;
    BuildMinicard(lookups, CHistoryEntry(L"cat", enRu, L""), parameters, minicard);
    const std::wstring label = std::to_wstring(c.code) + L" " + std::to_wstring(c.headings.size());
    EXPECT_EQ(c.shortCards, names(minicard)) << label;
    EXPECT_EQ(c.variants, variants(minicard)) << label;
    EXPECT_EQ(c.suggestions, minicard.VariantsAreSuggestions) << label;
    EXPECT_EQ(L"cat", ws(minicard.Entry.Heading));
    EXPECT_EQ(enRu, minicard.Entry.Language);
    EXPECT_EQ(c.classes, classes(minicard)) << label;
  }
}

TEST_F(Minicards, ShortCardsFromTheRequestedDictionary) {
  ScriptedLookups lookups;
  // The scripted entries are made without a dictionary name, so the D2 logged for both short cards
  // has to come from the requested entry. The expected log also fixes the order: one lookup first,
  // then the short cards in entry order.
  lookups.headings = {L"cat", L"cats"};
  CMinicardParameters parameters;
  parameters.TranslateVariants = true;
  parameters.CardsParameters.EnableSuggestions = true;
  CMinicard minicard;
  BuildMinicard(lookups, CHistoryEntry(L"cat", enRu, L"D2"), parameters, minicard);
  EXPECT_EQ((std::vector<std::wstring>{L"cards cat", L"short cat from D2", L"short cats from D2"}), lookups.asked);
  EXPECT_TRUE(lookups.suggestionsAsked) << "the lookup flags are passed on";
}

TEST_F(Minicards, SuggestionsOnlyPageHoldsTheWordAndTheNoTranslationText) {
  ScriptedLookups lookups;
  lookups.code = 6;
  lookups.headings = {L"cut"};
  CMinicard minicard;
  BuildMinicard(lookups, CHistoryEntry(L"cat", enRu, L""), CMinicardParameters(), minicard);
  const std::wstring html = ws(MinicardToHtml(minicard, L"no translation"));
  // The closing tag in the pattern makes the word the end of a link's text, so a longer word that
  // merely begins with cat would not match.
  EXPECT_NE(std::wstring::npos, html.find(L">cat</a>")) << html;
  EXPECT_NE(std::wstring::npos, html.find(L">no translation</a>")) << html;
  EXPECT_NE(std::wstring::npos, html.find(L">cut</a>")) << html;
}

// The translator's own requests over writer dictionaries.
class TranslatorMinicards : public EngineTest::CollectionTest {
 protected:
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }
};

TEST_F(TranslatorMinicards, FromTheCollection) {
  Put("card_D1.tsd", "d/D1.tsd");
  Load({"d"});
  ITranslator& translator = *GetEngineObject()->Translator();
  CMinicard minicard;
  translator.GetMinicard(CHistoryEntry(L"cat", enRu, L""), CMinicardParameters(), minicard);
  ASSERT_EQ(1, minicard.ShortCards.GetSize());
  EXPECT_EQ(L"D1", ws(minicard.ShortCards[0].DictionaryName));
  // The Russian word for cat, spelled as escapes. In the page search below, the last escape ends
  // at the < sign, which is not a hexadecimal digit.
  EXPECT_EQ(L"\x043a\x043e\x0442", ws(minicard.ShortCards[0].Translation));
  EXPECT_EQ(0, minicard.Variants.GetSize());

  const std::wstring html = ws(translator.GetMinicardAsHtml(CHistoryEntry(L"cat", enRu, L""), CMinicardParameters(), L"-"));
  EXPECT_EQ(0u, html.find(L"<div class='minicard has-translation exact-match'>")) << html;
  EXPECT_NE(std::wstring::npos, html.find(L">\x043a\x043e\x0442</a>")) << html;
  // A word without an entry still gets a page: the class list shrinks to minicard alone, and the
  // caller's text appears as a link in place of a translation.
  const std::wstring none =
      ws(translator.GetMinicardAsHtml(CHistoryEntry(L"zzyzx", enRu, L""), CMinicardParameters(), L"nothing"));
  EXPECT_EQ(0u, none.find(L"<div class='minicard'>")) << none;
  EXPECT_NE(std::wstring::npos, none.find(L">nothing</a>")) << none;
}

}  // namespace
