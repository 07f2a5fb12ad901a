/*
 * Covers requests that begin at a word the user has picked, either in the window's word list or
 * inside an open card. For the list, the typed text is weighed against the selected heading to
 * decide between opening a card and running a lookup. For a card, the language of the picked words
 * decides the direction, and a failed first attempt is followed by a second in the opposite pair
 * before a single message appears. The tests read the outcome from the callback's calls, the
 * messages and the balanced busy counts.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "LanguageWordsArray.h"
#include "TranslatorTestUtil.h"
#include "Utils.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const LANGID English = 1033;
const LANGID Russian = 1049;
const wchar_t* const Koshka = L"\u043A\u043E\u0448\u043A\u0430";  // "кошка"

class FromLists : public TranslatorTest {
 protected:
  // Reads the options, changes one and writes them all back, so an earlier UseMorphology(false)
  // stays in force.
  void ShowMorphologyForOneWord(bool on) {
    TranslationOptions options = Translator().Options();
    options.ShowMorphologyWhenTranslateOneWord = on;
    Translator().SetOptions(options);
  }
  // Types text and selects the window list's item of that heading.
  void TypeAndSelect(const std::wstring& text, const std::wstring& selected) {
    Type(text);
    for (int i = 0; i < 20; ++i)
      if (Window().Item(i).GetText() == selected) {
        // A false from SelectItem is accepted when the item is the selected one already.
        ASSERT_TRUE(Window().SelectItem(i) || Window().GetSelectedIndex() == i);
        return;
      }
    // Like the assertion above, this leaves only the helper, and the calling test goes on. Just
    // the first twenty items are searched, so the heading has to lie near the typed text.
    FAIL() << "no item " << std::string(selected.begin(), selected.end());
  }
};

TEST_F(FromLists, TheEditTextAgainstTheSelectedWord) {
  Install({"translate"});
  UseMorphology(false);
  struct Case {
    const wchar_t* typed;
    const wchar_t* selected;
    // The option concerns single words: with it on, apple goes through the lookup, while the
    // phrase big cat still opens its card directly.
    bool showMorphology;
    std::wstring lastCall;
  } cases[] = {
      // A beginning of the selected word: the lookup with the selected word added.
      {L"ap", L"apple", false, L"ShowTranslationResults(1,1033-1049,ap,false)"},
      {L"APP", L"apple", false, L"ShowTranslationResults(1,1033-1049,APP,false)"},
      // The selected word itself: its card, or the lookup when morphology is to be shown.
      {L"apple", L"apple", false, L"CreateCard(apple,1033-1049,,true)"},
      {L"apple", L"apple", true, L"ShowTranslationResults(1,1033-1049,apple,false)"},
      {L"big cat", L"big cat", true, L"CreateCard(big cat,1033-1049,,true)"},
  };
  for (const Case& c : cases) {
    ShowMorphologyForOneWord(c.showMorphology);
    TypeAndSelect(c.typed, c.selected);
    // Cleared after typing and selecting, so that the calls below belong to the request alone.
    ui.calls.clear();
    ui.results.clear();
    Translator().TranslateTextFromWordList();
    ASSERT_FALSE(ui.calls.empty()) << c.typed;
    EXPECT_EQ(L"SelectEditText(true)", ui.calls.front()) << c.typed;
    EXPECT_EQ(c.lastCall, ui.calls.back()) << c.typed;
    // The results stay empty when a card opens directly. After a lookup the selected word is the
    // last heading: ap finds nothing itself, and apple is the one result.
    if (!ui.results.empty()) {
      EXPECT_EQ(std::wstring(c.selected), Headings().back()) << c.typed;
    }
  }
  EXPECT_EQ(busy.begins, busy.ends);
}

TEST_F(FromLists, WordListRequestsWithoutAUsablePairDoNothing) {
  // Nothing is installed yet, so there is no supported pair. The request then ends silently,
  // without even selecting the edit text.
  ASSERT_FALSE(IsSupportedLanguagePair(Collection().GetCurrentLanguagePair()));
  Type(L"cat");
  Translator().TranslateTextFromWordList();
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FromLists, BestDirectionForTheEditText) {
  Install({"translate", "translate_ru"});
  ASSERT_EQ(enRu, Collection().GetCurrentLanguagePair());
  Type(L"cat");
  EXPECT_FALSE(Translator().SetBestDirectionForEditLine()) << "already the best";
  Type(Koshka);
  // The Russian word calls for ruEn, but a direction without an active dictionary is not taken;
  // making it active again is all that changes the answer.
  Collection().GetGroup(ruEn)->SetAllDictionariesActive(false);
  EXPECT_FALSE(Translator().SetBestDirectionForEditLine()) << "nothing active there";
  Collection().GetGroup(ruEn)->SetAllDictionariesActive(true);
  EXPECT_TRUE(Translator().SetBestDirectionForEditLine());
  EXPECT_EQ(ruEn, Collection().GetCurrentLanguagePair());
  // An empty text gives no hint of a language, so no change is reported.
  Type(L"");
  EXPECT_FALSE(Translator().SetBestDirectionForEditLine());
}

TEST_F(FromLists, AWordPickedInACard) {
  Install({"translate", "translate_ru"});
  struct Case {
    CLanguageWord word;
    // CloseResultDialogs() follows a card that opened. A list of results, as for cat dog, comes
    // without it.
    std::vector<std::wstring> calls;
    std::vector<std::wstring> shown;
  } cases[] = {
      // Russian, detected: looked up in Russian into English; the card opens at once.
      {CLanguageWord(Koshka, 0), {std::wstring(L"CreateCard(") + Koshka + L",1049-1033,,true)", L"CloseResultDialogs()"}, {}},
      // Not a heading itself: its results are shown as picked in a card.
      {CLanguageWord(L"cat dog", English), {L"ShowTranslationResults(2,1033-1049,cat dog,true)"}, {}},
      {CLanguageWord(L"big cat", English), {L"CreateCard(big cat,1033-1049,,true)", L"CloseResultDialogs()"}, {}},
      // Found nowhere: both attempts are muted, one message at the end.
      {CLanguageWord(L"zebra", English), {}, {L"MSG_TV_NO_TRANSLATION zebra " + std::wstring(GetLocalizedLanguageName(English).GetText())}},
      // No language to tell: the inverted pair first, so its headings language names the word.
      {CLanguageWord(L"123", 0), {}, {L"MSG_TV_NO_TRANSLATION 123 " + std::wstring(GetLocalizedLanguageName(Russian).GetText())}},
      {CLanguageWord(L"", English), {}, {L"MSG_TV_TRANSLATION_WORD_IS_EMPTY"}},
  };
  for (const Case& c : cases) {
    ui.calls.clear();
    messages.Clear();
    // The pair stays enRu for every case, and the word itself can turn it round: the Russian word
    // has language 0, is detected and opens as 1049-1033.
    Translator().TranslateWordFromCard(c.word, enRu);
    EXPECT_EQ(c.calls, ui.calls) << c.word.Text.GetText();
    EXPECT_EQ(c.shown, MessageTexts()) << c.word.Text.GetText();
  }
  EXPECT_EQ(busy.begins, busy.ends);
}

TEST_F(FromLists, ATextPickedInACardGoesInTheDirectionOfItsWords) {
  Install({"translate", "translate_ru"});
  CLanguageWordsArray russian;
  russian.Add(CLanguageWord(Koshka, Russian), false);
  // The main pair runs from English to Russian, but the word is Russian; its language wins and the
  // card opens as 1049-1033.
  russian.SetMainLanguage(enRu);
  Translator().TranslateTextFromCard(russian);
  EXPECT_EQ((std::vector<std::wstring>{std::wstring(L"CreateCard(") + Koshka + L",1049-1033,,true)",
                                        L"CloseResultDialogs()"}),
            ui.calls);
  // Words without a language leave the main pair, not a pair of language 0.
  CLanguageWordsArray unknown;
  unknown.Add(CLanguageWord(L"zebra", 0), false);
  unknown.SetMainLanguage(enRu);
  ui.calls.clear();
  messages.Clear();
  Translator().TranslateTextFromCard(unknown);
  ASSERT_EQ(1u, messages.Shown().size());
  // English is the headings language of enRu, so its name in the message shows that the main pair
  // was kept.
  EXPECT_EQ(L"MSG_TV_NO_TRANSLATION zebra " + std::wstring(GetLocalizedLanguageName(English).GetText()),
            messages.Shown()[0].text);
  // Neither words nor a main language are set, and the request still ends in the ordinary message
  // for an empty word.
  CLanguageWordsArray empty;
  messages.Clear();
  Translator().TranslateTextFromCard(empty);
  EXPECT_EQ((std::vector<std::wstring>{L"MSG_TV_TRANSLATION_WORD_IS_EMPTY"}), MessageTexts());
  EXPECT_EQ(busy.begins, busy.ends);
}

}  // namespace
