/*
 * Exercises the requests that reach the translator from cards, suggestions, history, references
 * and abbreviations, along with GetCards and the text that explains why a pair has no
 * dictionaries. A test installs small fixture dictionaries, makes a request and compares what
 * three recorders saw: the card callback, the shown messages and the busy indicator. Those
 * recorders keep adding up during a test, so the loops over cases clear calls and messages before
 * a request, while the busy counts run on and are compared begins against ends.
 */
#include <gtest/gtest.h>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "Exception.h"
#include "LanguageWordsArray.h"
#include "MessageTexts.h"
#include "TranslatorTestUtil.h"
#include "Utils.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const LANGID English = 1033;
Zent::CMessageName MSG_TEST_CARD_FAILED(L"MSG_TEST_CARD_FAILED", 0);

// A card that shows a message of its own while it opens.
class TalkativeCards : public RecordingTranslationCallback {
 public:
  // The message goes out before the call is recorded. If a request did not mute messages around
  // the card, the recorders would hold this text beside the expected call.
  bool CreateCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair,
                  const Zent::CUnicodeString& dictionaryName, bool flag) override {
    Zent::ShowMessage(L"from the card", 64);
    return RecordingTranslationCallback::CreateCard(heading, pair, dictionaryName, flag);
  }
};

class Requests : public TranslatorTest {
 protected:
  // The base fixture has already set its own ui as the callback. This replaces it, so the tests of
  // this fixture find their calls in cards, not in ui; the busy indicator stays the same object.
  Requests() { Translator().SetCallback(&cards, &busy); }
  TalkativeCards cards;
};

TEST_F(Requests, CardEntriesOpenTheirCardWithMessagesMuted) {
  Install({"translate"});
  EXPECT_TRUE(Translator().TranslateCardEntry(CCardEntry(L"cat", enRu)));
  // enRu prints as 1033-1049, and the empty place before true is the dictionary name: this request
  // names none.
  EXPECT_EQ((std::vector<std::wstring>{L"CreateCard(cat,1033-1049,,true)"}), cards.calls);
  EXPECT_TRUE(messages.Shown().empty()) << "the card's own message is muted";
  EXPECT_EQ(1, busy.begins);
  EXPECT_EQ(1, busy.ends);
  struct Case {
    bool suggestion;
    CCardEntry entry;
    // The answer that the callback gives to CreateCard. The dictionary holds dog, so there the
    // false answer alone makes the request fail, with the same message as for a word that is not
    // found.
    bool created;
    std::wstring message;
  } cases[] = {
      {false, CCardEntry(L"x", ruEn), true, L"MSG_TV_NO_TRANSLATION_FROM_TRANSLATION_DLG x"},
      {false, CCardEntry(L"zebra", enRu), true, L"MSG_TV_NO_TRANSLATION_FROM_TRANSLATION_DLG zebra"},
      {false, CCardEntry(L"dog", enRu), false, L"MSG_TV_NO_TRANSLATION_FROM_TRANSLATION_DLG dog"},
      {true, CCardEntry(L"zebra", enRu), true, L"MSG_TV_NO_TRANSLATION_FROM_SUGGEST_DLG zebra"},
  };
  for (const Case& c : cases) {
    messages.Clear();
    cards.createCardAnswer = c.created;
    const bool opened = c.suggestion ? Translator().TranslateSuggestion(c.entry) : Translator().TranslateCardEntry(c.entry);
    EXPECT_FALSE(opened) << c.message;
    // Exactly one message per case: the request's own comes after the muting has ended, and a card
    // that was tried adds nothing.
    ASSERT_EQ(1u, messages.Shown().size()) << c.message;
    EXPECT_EQ(c.message, messages.Shown()[0].text);
    // Only bits 4 to 7 of the flags are compared; 48 is 0x30 in that field, and the other bits may
    // vary.
    EXPECT_EQ(48u, messages.Shown()[0].flags & 0xF0);
  }
  // The counts cover the successful request and the four failed ones, so a span left open by one
  // of them would show here.
  EXPECT_EQ(busy.begins, busy.ends);
}

// A card that fails to open with an engine exception.
class FailingCards : public RecordingTranslationCallback {
 public:
  bool CreateCard(const Zent::CUnicodeString&, const CLanguagePair&, const Zent::CUnicodeString&, bool) override {
    // Thrown as a pointer to a heap object, so whoever catches it has to release it with Delete.
    throw new Zent::CCheckException(MSG_TEST_CARD_FAILED);
  }
};

TEST_F(Requests, AnExceptionFromTheCardEndsTheBusySpanAndTheMuting) {
  Install({"translate"});
  FailingCards failing;
  // Takes the place of the fixture's cards, while busy is kept so that the span around the failing
  // card can still be counted.
  Translator().SetCallback(&failing, &busy);
  Zent::CException* caught = 0;
  try {
    Translator().TranslateCardEntry(CCardEntry(L"cat", enRu));
  } catch (Zent::CException* e) {
    caught = e;
  }
  ASSERT_NE(nullptr, caught);
  caught->Delete();
  EXPECT_EQ(1, busy.begins);
  EXPECT_EQ(1, busy.ends);
  // A message shown directly is the probe: had the muting outlived the exception, MessageTexts()
  // would be empty.
  Zent::ShowMessage(L"after the card", 64);
  EXPECT_EQ((std::vector<std::wstring>{L"after the card"}), MessageTexts()) << "messages are no longer muted";
}

TEST_F(Requests, HistoryEntries) {
  Install({"translate"});
  // The first case depends on the current pair, because its entry has one language only and takes
  // its direction from here.
  ASSERT_EQ(enRu, Collection().GetCurrentLanguagePair());
  struct Case {
    // The third argument is the dictionary. The first entry names D, yet its expected call leaves
    // the name empty; D comes back only in the message of the last case, which has its own text
    // for a named dictionary.
    CHistoryEntry entry;
    std::wstring call;
    std::wstring message;
  } cases[] = {
      // Recorded in a one-language English dictionary, opened into the current contents language.
      {CHistoryEntry(L"cat", enEn, L"D"), L"CreateCard(cat,1033-1049,,true)", L""},
      {CHistoryEntry(L"cat", enRu, L""), L"CreateCard(cat,1033-1049,,true)", L""},
      {CHistoryEntry(L"zebra", enRu, L""), L"", L"MSG_TV_NO_TRANSLATION_FROM_HISTORY_DLG zebra"},
      {CHistoryEntry(L"zebra", enRu, L"D"), L"", L"MSG_TV_NO_TRANSLATION_FROM_HISTORY_DLG_FOR_DICT zebra D"},
  };
  for (const Case& c : cases) {
    cards.calls.clear();
    messages.Clear();
    // The message doubles as the expected result: an empty one means success, and a text means
    // that the request returns false and shows just that.
    EXPECT_EQ(c.message.empty(), Translator().TranslateHistoryEntry(c.entry)) << c.entry.Heading.GetText();
    // An empty call stands for no call at all, so an entry that is not found must not reach the
    // card.
    EXPECT_EQ(c.call.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{c.call}, cards.calls);
    EXPECT_EQ(c.message.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{c.message}, MessageTexts());
  }
}

TEST_F(Requests, HistoryEntryFromACard) {
  Install({"translate"});
  // Nothing has been appended to the history yet. The request asserts in that state instead of
  // returning false, so a caller needs an entry in place first.
  EXPECT_ASSERTION_AT(Translator().TranslateHistoryEntryFromCard(), L"TavimoEngine/Src/Translation", 142);
  IHistory& history = *GetTavimoEngine()->GetHistory();
  // Its own dictionary first, without the flag of other requests; then any dictionary of the pair.
  history.Append(CHistoryEntry(L"cat", enRu, L"translate"));
  EXPECT_TRUE(Translator().TranslateHistoryEntryFromCard());
  // The newest entry is the one used. No dictionary called Gone is installed, so the first step
  // yields no call and dog opens through the second, with an empty name.
  history.Append(CHistoryEntry(L"dog", enRu, L"Gone"));
  EXPECT_TRUE(Translator().TranslateHistoryEntryFromCard());
  // translate is installed but does not hold zebra, so both steps come to nothing and no third
  // call joins the two expected below.
  history.Append(CHistoryEntry(L"zebra", enRu, L"translate"));
  EXPECT_FALSE(Translator().TranslateHistoryEntryFromCard());
  EXPECT_EQ((std::vector<std::wstring>{L"CreateCard(cat,1033-1049,translate,false)", L"CreateCard(dog,1033-1049,,false)"}),
            cards.calls);
  EXPECT_TRUE(messages.Shown().empty()) << "shows nothing";
  EXPECT_EQ(busy.begins, busy.ends);
}

TEST_F(Requests, References) {
  Install({"translate", "Mono"});
  struct Case {
    const wchar_t* heading;
    const wchar_t* dictionary;
    // A default pair accepts the dictionary in whatever pair it has. A given pair must match:
    // translate asked for as 1033-1031 is reported as not existing, like a name that is not
    // installed.
    CLanguagePair pair;
    // An empty heading is treated as one that the dictionary lacks; its empty place makes the two
    // spaces in the last message.
    std::wstring message;
  } cases[] = {
      {L"apple", L"Mono", CLanguagePair(), L""},
      {L"cat", L"translate", enRu, L""},
      {L"cat", L"translate", CLanguagePair(English, 1031), L"MSG_TV_REFERENCED_DICTIONARY_NOT_EXISTS translate"},
      {L"cat", L"Nothing", CLanguagePair(), L"MSG_TV_REFERENCED_DICTIONARY_NOT_EXISTS Nothing"},
      {L"zebra", L"translate", CLanguagePair(), L"MSG_TV_CARD_NOT_EXISTS_IN_REFERENCED_DICTIONARY zebra translate"},
      {L"", L"translate", CLanguagePair(), L"MSG_TV_CARD_NOT_EXISTS_IN_REFERENCED_DICTIONARY  translate"},
  };
  for (const Case& c : cases) {
    cards.calls.clear();
    messages.Clear();
    EXPECT_EQ(c.message.empty(), Translator().TranslateReference(c.heading, c.dictionary, c.pair)) << c.heading;
    EXPECT_EQ(c.message.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{c.message}, MessageTexts());
    if (c.message.empty()) {
      ASSERT_EQ(1u, cards.calls.size());
      // The pair is asked of the collection because a case may leave its own at the default. For
      // cat the result is CreateCard(cat,1033-1049,translate,true).
      EXPECT_EQ(std::wstring(L"CreateCard(") + c.heading + L"," +
                    LanguagePairToString(Collection().GetLanguagePairForDictionary(c.dictionary)).GetText() + L"," +
                    c.dictionary + L",true)",
                cards.calls[0]);
    }
  }
  EXPECT_EQ(busy.begins, busy.ends);
}

TEST_F(Requests, AbbreviationsFromTheDictionaryOrFromTheCommonFile) {
  folders.Place("collection/abbrev.tsd", "resources/Abbrev.tsd");
  GetTavimoEngine()->Reset();  // the translator finds the common file when it is made
  // The Reset brings a new translator that knows nothing of the callback and the busy indicator
  // set before. Without this line the counts below would stay at 0.
  Translator().SetCallback(&cards, &busy);
  Install({"translate"});
  Zent::CUnicodeString article;
  // The named dictionary does not exist, so the noun found below comes from the common file.
  EXPECT_TRUE(Translator().TranslateAbbreviation(L"n", L"No such dictionary", article));
  EXPECT_NE(-1, article.Find(L"noun"));
  EXPECT_FALSE(Translator().TranslateAbbreviation(L"zz", L"translate", article));
  EXPECT_FALSE(Translator().TranslateAbbreviation(L"", L"", article));
  // Two of the three requests failed, one of them with an empty abbreviation, and still each
  // opened and closed a span.
  EXPECT_EQ(3, busy.begins);
  EXPECT_EQ(3, busy.ends);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(Requests, NoDictionariesMessage) {
  EXPECT_STREQ(L"", Translator().GetNoDictionariesMessage(enRu).GetText()) << "before any loading";
  folders.Folder("resources/empty");
  // A load that finds no dictionaries differs from no load at all: the text was empty before and
  // now says that none are installed.
  Load({"empty"});
  EXPECT_STREQ(L"MSG_TV_NO_INSTALLED_DICTIONATIES", Translator().GetNoDictionariesMessage(enRu).GetText());
  Install({"translate"});
  const std::wstring enRuName = GetLanguagePairDisplayName(enRu).GetText();
  // translate is active and holds words, yet a text comes back, so a non-empty answer does not
  // prove that anything is missing.
  EXPECT_EQ(L"MSG_TV_ACTIVE_DICTS_ARE_EMPTY " + enRuName, Translator().GetNoDictionariesMessage(CLanguagePair()).GetText())
      << "0/0 stands for the current pair";
  EXPECT_EQ(L"MSG_TV_NO_INSTALLED_DIRECTION " + std::wstring(GetLanguagePairDisplayName(ruEn).GetText()),
            Translator().GetNoDictionariesMessage(ruEn).GetText());
  // The dictionary stays installed and merely stops being active, which is enough to change the
  // reason given for the same pair.
  Collection().GetGroup(enRu)->SetAllDictionariesActive(false);
  EXPECT_EQ(L"MSG_TV_NO_ACTIVE_DICTS_IN_DIRECTION " + enRuName, Translator().GetNoDictionariesMessage(enRu).GetText());
}

// An alias is enough: gtest names the suite after it, and the callback remains the base fixture's
// ui, which GetCards must leave alone.
typedef TranslatorTest Cards;

TEST_F(Cards, GetCardsCodes) {
  Install({"translate", "translate_ru"});
  // The set called lemmas keeps the defaults; exact and detect each change one switch of them.
  CCardsParameters exact;
  exact.EnableLemmasAlways = false;
  CCardsParameters lemmas;
  CCardsParameters detect;
  detect.DetectLanguageDirection = true;
  struct Case {
    const wchar_t* text;
    CLanguagePair pair;
    const CCardsParameters* parameters;
    // In these cases 0 means nothing found or an empty text, 2 a pair without a dictionary, 5 a
    // single heading equal to the text and 7 several entries. Further down, 4 answers inactive
    // dictionaries and 6 suggestions.
    int code;
    std::vector<std::wstring> headings;
    // The pair of the entries found, which can differ from the pair asked for: with detection on,
    // the Cyrillic word asked as enRu comes back as ruEn. It is not compared where no entries are
    // expected.
    CLanguagePair found;
  } cases[] = {
      {L"cat", enRu, &exact, 5, {L"cat"}, enRu},
      {L"cat", enRu, &lemmas, 5, {L"cat"}, enRu},
      {L"big cat", enRu, &lemmas, 7, {L"big cat", L"cat"}, enRu},
      {L"", enRu, &lemmas, 0, {}, enRu},
      {L"zebra", enRu, &lemmas, 0, {}, enRu},
      {L"cat", CLanguagePair(English, 1031), &lemmas, 2, {}, enRu},
      {L"\u043A\u043E\u0448\u043A\u0430", enRu, &detect, 5, {L"\u043A\u043E\u0448\u043A\u0430"}, ruEn},
      {L"cat", enRu, &detect, 5, {L"cat"}, enRu},
  };
  for (const Case& c : cases) {
    Zent::CArray<CCardEntry> entries;
    // GetCards has to empty the array itself, also when it finds nothing; otherwise this entry
    // would turn up among the headings.
    entries.Add(CCardEntry(L"left over", enRu));
    EXPECT_EQ(c.code, Translator().GetCards(c.text, c.pair, entries, *c.parameters)) << c.text;
    std::vector<std::wstring> headings;
    for (int i = 0; i < entries.GetSize(); ++i) {
      headings.push_back(entries[i].Heading.GetText());
      EXPECT_EQ(c.found, entries[i].Language) << c.text;
    }
    EXPECT_EQ(c.headings, headings) << c.text;
  }
  Collection().GetGroup(enRu)->SetAllDictionariesActive(false);
  Zent::CArray<CCardEntry> entries;
  EXPECT_EQ(4, Translator().GetCards(L"cat", enRu, entries, lemmas));
  EXPECT_TRUE(ui.calls.empty()) << "GetCards reports through its code alone";
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(Cards, GetCardsSuggestionsAndPrefixVariants) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 3);
  english.corrections = {L"dog"};
  CCardsParameters parameters;
  parameters.EnableSuggestions = true;
  Zent::CArray<CCardEntry> entries;
  // dgo is no heading, but its correction dog is, so the entry carries the corrected word and not
  // the typed one.
  EXPECT_EQ(6, Translator().GetCards(L"dgo", enRu, entries, parameters));
  ASSERT_EQ(1, entries.GetSize());
  EXPECT_TRUE(entries[0] == CCardEntry(L"dog", enRu));
  parameters.EnableSuggestions = false;
  parameters.EnablePrefixVariantsForLastWord = true;
  // The same parameters serve again, so suggestions were switched off first. The three entries are
  // dog and the two headings that begin with apr, apricot and apron.
  EXPECT_EQ(7, Translator().GetCards(L"dog apr", enRu, entries, parameters));
  EXPECT_EQ(3, entries.GetSize());
  EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
