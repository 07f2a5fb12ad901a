/*
 * Follows the translator from the typed text down to the morphology behind it: which headings a
 * text finds and in what order, which message a fruitless request shows, and which corrections are
 * worth suggesting. Type() sets the text of the window's word list, TranslateEditLine() works from
 * it, and the outcome is read from the callback, the messages and the busy counts. Morphology is
 * scripted: Serve() sets a language's level and returns a fake processor whose answers a test
 * fills in and whose queries it reads back. In these tests suggestions work from level 3, and
 * lexemes need level 4.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../../Zentile/Tests/AssertionProbe.h"
#include "TranslatorTestUtil.h"
#include "Utils.h"

using namespace EngineTest;
using namespace TavimoNamespace;

namespace {

const LANGID English = 1033;
const LANGID Latin = 1540;

// The messages carry the localized name of the language, so the expected texts ask for it as well
// and hold under any interface language.
std::wstring EnglishName() { return GetLocalizedLanguageName(English).GetText(); }

typedef TranslatorTest EditLine;

TEST_F(EditLine, AWordHeldByTwoDictionariesIsOneResult) {
  Install({"translate", "words_cat2"});
  Type(L"cat");
  EXPECT_TRUE(Translator().TranslateEditLine());
  EXPECT_EQ((std::vector<std::wstring>{L"SelectEditText(true)", L"ShowTranslationResults(1,1033-1049,cat,false)"}),
            ui.calls);
  // Both dictionaries hold cat, but a result consists of heading and pair and names no dictionary,
  // so the two finds fall together.
  ASSERT_EQ(1u, ui.results.size());
  EXPECT_TRUE(ui.results[0] == CCardEntry(L"cat", enRu));
  EXPECT_EQ(1, busy.begins);
  EXPECT_EQ(1, busy.ends);
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(EditLine, OnlyTheFirstWordCollectsItsCaseVariants) {
  Install({"translate", "words_Cat"});
  struct Case {
    const wchar_t* text;
    // The variants go one way: Cat also brings cat, while cat brings itself alone. As the second
    // word, after dog, Cat does not bring cat either.
    std::vector<std::wstring> headings;
  } cases[] = {
      {L"Cat", {L"Cat", L"cat"}},
      {L"cat", {L"cat"}},
      {L"dog Cat", {L"dog", L"Cat"}},
  };
  for (const Case& c : cases) {
    ui.results.clear();
    Type(c.text);
    EXPECT_TRUE(Translator().TranslateEditLine()) << c.text;
    std::vector<std::wstring> got = Headings();
    std::vector<std::wstring> expected = c.headings;
    // Two headings are accepted in either order. This applies to dog Cat as well, so the test does
    // not fix the order of the words.
    if (got.size() == 2 && expected.size() == 2 && got[0] != expected[0]) std::swap(expected[0], expected[1]);
    EXPECT_EQ(expected, got) << c.text;
  }
}

TEST_F(EditLine, PhrasesComeFirstThenWordsThenLemmas) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 4);
  // The processor's phrases are checked against the dictionary: the last one is no heading and
  // drops out. cat arrives both as a phrase and as a word and is listed once.
  english.phrases = {L"big cat", L"cat", L"no such phrase"};
  // mice itself is not a heading and reaches the results through this lemma, behind the phrases
  // and words.
  english.lemmas[L"mice"] = {L"mouse"};
  Type(L"big cat mice");
  EXPECT_TRUE(Translator().TranslateEditLine());
  EXPECT_EQ((std::vector<std::wstring>{L"big cat", L"cat", L"mouse"}), Headings());
  EXPECT_EQ((std::vector<std::wstring>{L"big cat mice"}), english.phraseQueries);
  // Every word is asked for its lemmas, even cat, which the dictionary holds as typed.
  EXPECT_EQ((std::vector<std::wstring>{L"big", L"cat", L"mice"}), english.lemmatized) << "lemmas always";
}

TEST_F(EditLine, LongTextsAreCutForThePhraseQueryAndTheWordLookups) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 4);
  Type(L"w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12");
  Translator().TranslateEditLine();
  // Two limits apply to the twelve words: the phrase query receives the first six, and the word
  // lookups stop after the tenth, so w11 and w12 are dropped.
  EXPECT_EQ((std::vector<std::wstring>{L"w1 w2 w3 w4 w5 w6"}), english.phraseQueries);
  ASSERT_EQ(10u, english.lemmatized.size());
  EXPECT_EQ(L"w10", english.lemmatized.back());
}

TEST_F(EditLine, AnUnfinishedLastWordBringsTheFirstHeadingsThatBeginWithIt) {
  Install({"translate"});
  // apr is no heading, so the headings that begin with it stand in for it, after the word that was
  // found.
  Type(L"dog apr");
  EXPECT_TRUE(Translator().TranslateEditLine());
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"apricot", L"apron"}), Headings());
  // Four headings begin with ap: apple, apply, apricot and apron. The first three are taken and
  // apron is left out.
  Type(L"dog ap");
  Translator().TranslateEditLine();
  EXPECT_EQ((std::vector<std::wstring>{L"dog", L"apple", L"apply", L"apricot"}), Headings()) << "at most three";
  Type(L"ap");
  ui.results.clear();
  UseMorphology(false);
  EXPECT_FALSE(Translator().TranslateEditLine()) << "a single word gets no prefix variants";
}

TEST_F(EditLine, NothingFoundOrNothingToLookUpShowsAMessage) {
  Install({"translate"});
  // With morphology on, an unknown word could end in suggestions; switched off, the lookup leads
  // straight to the message.
  UseMorphology(false);
  // Of the 45 letters the message shows the first 37 and then three dots, 40 characters in all.
  const std::wstring longWord(45, L'q');
  struct Case {
    std::wstring text;
    // A text of blanks and a control character counts as empty, while punctuation is looked up and
    // appears in the message without the blanks around it.
    std::wstring message;
  } cases[] = {
      {longWord, L"MSG_TV_NO_TRANSLATION " + longWord.substr(0, 37) + L"... " + EnglishName()},
      {L"qqq", L"MSG_TV_NO_TRANSLATION qqq " + EnglishName()},
      // A word of punctuation alone stays a word in the text services' cleaning.
      {L" \t\u00A0 \x01", L"MSG_TV_TRANSLATION_WORD_IS_EMPTY"},
      {L" ,.; ", L"MSG_TV_NO_TRANSLATION ,.; " + EnglishName()},
  };
  for (const Case& c : cases) {
    messages.Clear();
    // The assignment resets the counts inside the same object. The translator holds its address,
    // so it goes on counting there from zero.
    busy = CountingBusyIndicator();
    Type(c.text);
    EXPECT_FALSE(Translator().TranslateEditLine());
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ(c.message, messages.Shown()[0].text);
    EXPECT_EQ(64u, messages.Shown()[0].flags & 0xF0);
    EXPECT_EQ(1, busy.begins);
    EXPECT_EQ(1, busy.ends);
  }
}

TEST_F(EditLine, WithMorphologyAnUnknownWordGetsSuggestions) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 3);
  // dgo is offered as a correction of itself but is no heading, so dog alone remains.
  english.corrections = {L"dgo", L"dog"};
  Type(L"dgo");
  EXPECT_TRUE(Translator().TranslateEditLine());
  EXPECT_EQ(L"ShowSuggestResults(1,1033-1049,dgo)", ui.calls.back());
  EXPECT_EQ((std::vector<std::wstring>{L"dog"}), ui.suggestions);
  EXPECT_EQ(busy.begins, busy.ends);
}

TEST_F(EditLine, ACurrentPairWithoutDictionariesSaysSo) {
  Install({"translate"});
  // The pair is set although no dictionary has it. A false from the setter is accepted when the
  // pair is current already.
  ASSERT_TRUE(Collection().SetCurrentLanguagePair(ruEn) || Collection().GetCurrentLanguagePair() == ruEn);
  Type(L"cat");
  EXPECT_FALSE(Translator().TranslateEditLine());
  ASSERT_EQ(1u, messages.Shown().size());
  // Position 0 means that the message begins with this name; the rest, which describes the pair,
  // is left open.
  EXPECT_EQ(0u, messages.Shown()[0].text.find(L"MSG_TV_NO_INSTALLED_DIRECTION "));
  EXPECT_EQ(busy.begins, busy.ends);
}

TEST_F(EditLine, RequestsBeforeACallbackIsSetShowNothing) {
  Install({"translate"});
  Translator().SetCallback(0, 0);
  Type(L"cat");
  // Finding headings does not depend on anyone to show them, so this succeeds. Opening a card
  // needs the callback's answer, and without one the next request is false.
  EXPECT_TRUE(Translator().TranslateEditLine());
  EXPECT_FALSE(Translator().TranslateCardEntry(CCardEntry(L"cat", enRu))) << "no card opened";
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(EditLine, CanTranslateEditLine) {
  EXPECT_FALSE(Translator().CanTranslateEditLine()) << "nothing loaded";
  Install({"translate"});
  EXPECT_FALSE(Translator().CanTranslateEditLine()) << "nothing typed";
  Type(L"c");
  EXPECT_TRUE(Translator().CanTranslateEditLine());
  // The typed text is still there, so the missing active dictionary alone turns the answer to
  // false.
  Collection().GetGroup(enRu)->SetAllDictionariesActive(false);
  EXPECT_FALSE(Translator().CanTranslateEditLine());
}

TEST_F(EditLine, FindWordHeadingsGivesAWordsHeadingsAndLemmas) {
  Install({"translate"});
  // cats is no heading of the dictionary. The lemma leads to cat, and the heading is what comes
  // back, not the word that was asked for.
  morphology->Serve(English, 3).lemmas[L"cats"] = {L"cat"};
  Zent::CArray<Zent::CUnicodeString> headings;
  EXPECT_TRUE(Translator().FindWordHeadings(L"cats", enRu, headings));
  EXPECT_EQ((std::vector<std::wstring>{L"cat"}), Texts(headings));
  EXPECT_FALSE(Translator().FindWordHeadings(L"big cat", enRu, headings)) << "a phrase";
  EXPECT_FALSE(Translator().FindWordHeadings(L"cat", ruEn, headings)) << "a pair not held";
  EXPECT_FALSE(Translator().FindWordHeadings(L"", enRu, headings));
  // The first call left cat in the array, so the failed calls must have emptied it.
  EXPECT_EQ(0, headings.GetSize());
}

TEST_F(EditLine, WindowWordListPutsLemmaHeadingsFirst) {
  Install({"translate"});
  morphology->Serve(English, 3).lemmas[L"mice"] = {L"mouse"};
  Type(L"mice");
  // The lemma's heading takes the first place although it does not begin with the typed text.
  EXPECT_STREQ(L"mouse", Window().Item(0).GetText());
}

TEST_F(EditLine, AnotherPairsWordListReadsItsOwnGroup) {
  Install({"translate", "RuEn"});
  ASSERT_EQ(enRu, Collection().GetCurrentLanguagePair());
  // RuEn is installed but not current. The list reads the group of the pair it was made with, so b
  // finds banana here.
  CDictionariesWordList own(ruEn, 3);
  own.SetSearchString(L"b");
  EXPECT_STREQ(L"banana", own.Item(0).GetText());
  // A default pair stands for the current one, here enRu, so the same letter finds big cat.
  CDictionariesWordList current(CLanguagePair(), 3);
  current.SetSearchString(L"b");
  EXPECT_STREQ(L"big cat", current.Item(0).GetText());
}

typedef TranslatorTest MorphologyUse;

TEST_F(MorphologyUse, InitWithFoldersStartsTheSessionAndWithNoneStopsIt) {
  Translator().InitMorphologyEngine(Strings({"m1", "m2"}));
  EXPECT_EQ(1, morphology->initCalls);
  EXPECT_EQ(2, morphology->folders.GetSize());
  // An empty list of folders ends the session and forgets the earlier folders. The next call shows
  // that a stopped session can be started again.
  Translator().InitMorphologyEngine(Strings({}));
  EXPECT_EQ(1, morphology->deinitCalls);
  EXPECT_EQ(0, morphology->folders.GetSize());
  Translator().InitMorphologyEngine(Strings({"m3"}));
  EXPECT_EQ(2, morphology->initCalls);
}

TEST_F(MorphologyUse, DictionaryFileNameComesFromTheSession) {
  morphology->baseNames[English] = L"English";
  EXPECT_STREQ(L"English", Translator().GetMorphologyDictionaryFileName(English).GetText());
  // A language for which the session has no file gives an empty name.
  EXPECT_STREQ(L"", Translator().GetMorphologyDictionaryFileName(0x7777).GetText());
  // With no engine in the holder the name is empty as well, so callers need not check for an
  // engine first. The fake is put back at the end of the test.
  Holder().Replace(Zent::CPtr<Morphology::IEngine>());
  EXPECT_STREQ(L"", Translator().GetMorphologyDictionaryFileName(English).GetText());
  Holder().Replace(Zent::CPtr<Morphology::IEngine>(morphology.Get()));
}

TEST_F(MorphologyUse, LexemesOfALatinWordAreThoseOfItsUnaccentedForm) {
  FakeProcessor& latin = morphology->Serve(Latin, 4);
  // Python: ''.join(c for c in unicodedata.normalize('NFD', 'amō') if unicodedata.category(c) != 'Mn')
  latin.lexemesOfForms[0x48][L"amo"] = {L"amo"};
  Morphology::CLexemeArray lexemes;
  EXPECT_TRUE(Translator().getLexemes(L"am\u014D", Latin, lexemes));
  // The macron is gone from both queries. The first asks with 73 and finds nothing, so a second
  // follows with 72, the same flags without the lowest bit, and meets the scripted answer.
  EXPECT_EQ((std::vector<std::wstring>{L"amo/73", L"amo/72"}), latin.lexemeQueries);
  ASSERT_EQ(1, lexemes.GetSize());
  EXPECT_STREQ(L"amo", lexemes[0]->GetPrimaryFormText(0).GetText());
}

TEST_F(MorphologyUse, LexemesOnlyAtTheFullLevel) {
  morphology->Serve(English, 3);
  Morphology::CLexemeArray lexemes;
  // Level 3 serves lemmas and suggestions elsewhere in these tests but is too low for lexemes. The
  // level is looked at before a processor is requested, so none is made in vain.
  EXPECT_FALSE(Translator().getLexemes(L"cat", English, lexemes));
  EXPECT_TRUE(morphology->processorRequests.empty()) << "no processor at level 3";
}

TEST_F(MorphologyUse, AProcessorThatCannotBeMadeIsReportedOnceAndLeftOut) {
  Install({"translate"});
  morphology->Serve(English, 4);
  // The language still claims level 4, but making its processor fails. The request shows the
  // engine's message and returns false instead of passing the failure on to its caller.
  morphology->failProcessor = English;
  Morphology::CLexemeArray lexemes;
  EXPECT_FALSE(Translator().getLexemes(L"cat", English, lexemes));
  ASSERT_EQ(1u, messages.Shown().size());
  EXPECT_EQ(L"ERR_FAKE_NO_PROCESSOR", messages.Shown()[0].text);
  messages.Clear();
  // The failure belongs to morphology alone: the dictionary still has cat as a heading, so the
  // same language can be looked up.
  Type(L"cat");
  EXPECT_TRUE(Translator().TranslateEditLine()) << "looked up without morphology";
  EXPECT_EQ((std::vector<std::wstring>{L"cat"}), Headings());
}

// A processor whose file proves damaged while it searches: the request
// that finds it goes on without morphology (a word that needs none is
// found), the file is named once, and the language asks its processor
// nothing more until the engine starts again.
TEST_F(MorphologyUse, ADamagedMorphologyFileIsShownOnceAndTheLookupGoesOn) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 4);
  english.damagedFile = L"/data/English.zme";
  // The requests reach the processor through different queries, and the loop lets each of them be
  // the first to meet the damage.
  const struct {
    const char* request;
    std::function<void()> run;
  } requests[] = {
      {"edit line", [&] {
         Type(L"cat");
         EXPECT_TRUE(Translator().TranslateEditLine());
         EXPECT_EQ((std::vector<std::wstring>{L"cat"}), Headings());
       }},
      {"suggestions", [&] { EXPECT_EQ(0, Translator().ShowSuggest(L"dgo", enRu, false)); }},
      {"lexemes", [&] {
         Morphology::CLexemeArray lexemes;
         EXPECT_FALSE(Translator().getLexemes(L"cat", English, lexemes));
       }},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.request);
    // Starting the engine again lets the language ask its processor once more. Without this, the
    // second and third rounds would find it already silenced and show no message.
    Translator().InitMorphologyEngine(Strings({"m"}));
    messages.Clear();
    english.phraseQueries.clear();
    english.lemmatized.clear();
    english.lexemeQueries.clear();
    english.suggestMaximums.clear();
    r.run();
    // At least one message is required, with the damaged file first; a request may add its own
    // about having no result.
    ASSERT_LE(1u, messages.Shown().size());
    EXPECT_EQ(L"ERR_FAKE_DAMAGED_FILE /data/English.zme", messages.Shown()[0].text);
    // The sum of the four query logs. The failing query is logged too, so 1 means that the request
    // asked nothing further after it.
    const size_t asked = english.phraseQueries.size() + english.lemmatized.size() + english.lexemeQueries.size() +
                         english.suggestMaximums.size();
    EXPECT_EQ(1u, asked) << "the first query that failed, and no other";
    // All three run again with the logs kept. None may add a query or name the file a second time,
    // whichever request met the damage.
    for (const auto& again : requests) again.run();
    EXPECT_EQ(1u, messages.StartingWith(L"ERR_FAKE_DAMAGED_FILE").size());
    EXPECT_EQ(asked, english.phraseQueries.size() + english.lemmatized.size() + english.lexemeQueries.size() +
                         english.suggestMaximums.size());
  }
}

typedef TranslatorTest Suggestions;

TEST_F(Suggestions, ChecksBeforeSuggesting) {
  Install({"translate"});
  // Both levels are too low for suggestions, but they give different messages: level 1 counts as
  // not installed and level 2 as inaccessible. English is left without a level and gets the plain
  // message that there is no translation.
  morphology->levels[1049] = FakeMorphology::Support{1, 0};
  morphology->levels[1031] = FakeMorphology::Support{2, 0};
  // Put beside translate in the same folder, which is then loaded again, so that the pair of slovo
  // has a dictionary too.
  Install({"RuEn"});
  struct Case {
    std::wstring word;
    CLanguagePair pair;
    std::wstring message;
    // 48 goes with a text that cannot be used, being empty or of several words, and 64 with a
    // usable word that gets no answer. Blanks around a word are removed first, so the tab and
    // spaces around two do not make it several.
    unsigned flags;
  } cases[] = {
      {L"", enRu, L"MSG_TV_NO_WORD_TO_GET_SUGGEST", 48},
      {L"two words", enRu, L"MSG_TV_MUST_BE_ONLY_ONE_WORD_TO_GET_SUGGEST", 48},
      {L"\t two  ", enRu, L"MSG_TV_NO_TRANSLATION two " + EnglishName(), 64},
      {L"slovo", ruEn, L"MSG_TV_MORPHOLOGY_LANG_NOT_INSTALLED slovo " +
                           std::wstring(GetLocalizedLanguageName(1049).GetText()), 64},
      {L"wort", CLanguagePair(1031, 1033), L"MSG_TV_MORPHOLOGY_LANG_INACCESSIBLE wort " +
                                               std::wstring(GetLocalizedLanguageName(1031).GetText()), 64},
  };
  for (const Case& c : cases) {
    messages.Clear();
    EXPECT_EQ(0, Translator().ShowSuggest(c.word.c_str(), c.pair, false)) << c.word;
    ASSERT_EQ(1u, messages.Shown().size()) << c.word;
    EXPECT_EQ(c.message, messages.Shown()[0].text);
    EXPECT_EQ(c.flags, messages.Shown()[0].flags & 0xF0) << c.word;
  }
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(0, busy.begins) << "no request starts when a check fails";
  // The quiet list: nothing, without a message, for a language that cannot suggest.
  Zent::CArray<Zent::CUnicodeString> texts;
  // Old content shows whether the array is emptied when the answer is false.
  texts.Add(L"old");
  messages.Clear();
  EXPECT_FALSE(Translator().GetSuggestResults(L"slovo", ruEn, texts));
  EXPECT_FALSE(Translator().GetSuggestResults(L"wort", CLanguagePair(1031, 1033), texts));
  EXPECT_EQ(0, texts.GetSize());
  // Now there is no engine at all, which has a message of its own, apart from those for a single
  // language.
  Holder().Replace(Zent::CPtr<Morphology::IEngine>());
  messages.Clear();
  EXPECT_EQ(0, Translator().ShowSuggest(L"word", enRu, false));
  EXPECT_EQ((std::vector<std::wstring>{L"MSG_TV_MORPHOLOGY_NOT_INSTALLED word " + EnglishName()}), MessageTexts());
  // Before any morphology: no suggestions, not an internal error.
  texts.Add(L"old");
  EXPECT_FALSE(Translator().GetSuggestResults(L"aple", enRu, texts));
  EXPECT_EQ(0, texts.GetSize());
  EXPECT_FALSE(Translator().CanShowSuggest(L"aple", enRu));
  // The one message is that of ShowSuggest above.
  EXPECT_EQ(1u, messages.Shown().size()) << "the quiet calls show nothing";
  Holder().Replace(Zent::CPtr<Morphology::IEngine>(morphology.Get()));
}

TEST_F(Suggestions, OnlyHeadingsOrTheirNormalFormsOnceEachOfTheFirstTwenty) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 3);
  // The fake returns more corrections than it is asked for, so the limit has to hold in the
  // translator itself.
  english.honourMaximum = false;
  // hunspell -d en_US -a for "aple" proposes: ale, apple, ape, maple, pale, plea, apples, ...
  english.corrections = {L"ale", L"apple", L"ape", L"maple", L"apples", L"pale", L"applies", L"apple"};
  english.lemmas[L"apples"] = {L"apple"};
  english.lemmas[L"applies"] = {L"applied", L"apply"};
  // Eight corrections and thirteen fillers make 21. The twentieth is x11, so the limit falls among
  // the fillers and dog lies beyond it, although it is a heading.
  for (int i = 0; i < 13; ++i) english.corrections.push_back(L"x" + std::to_wstring(i));
  english.corrections.push_back(L"dog");  // 22nd: never looked at
  // 6 is the result when suggestions were shown, and 0 when a message took their place.
  EXPECT_EQ(6, Translator().ShowSuggest(L"aple", enRu, false));
  EXPECT_EQ((std::vector<int>{20}), english.suggestMaximums);
  EXPECT_EQ(L"ShowSuggestResults(2,1033-1049,aple)", ui.calls.back());
  // apple is a heading. apples leads to it again through its lemma and the last correction repeats
  // it, so it counts once. Of the lemmas of applies, applied is no heading and apply is. The
  // others lead to no heading.
  EXPECT_EQ((std::vector<std::wstring>{L"apple", L"apply"}), ui.suggestions);
  EXPECT_EQ(1, busy.begins);
  EXPECT_EQ(1, busy.ends);

  Zent::CArray<Zent::CUnicodeString> texts;
  // The blanks and the tab are removed before the query, so the list is the same as for the bare
  // word.
  EXPECT_TRUE(Translator().GetSuggestResults(L"  aple\t", enRu, texts));
  EXPECT_EQ((std::vector<std::wstring>{L"apple", L"apply"}), Texts(texts));
}

TEST_F(Suggestions, TheLemmaOfTheThirdSuggestion) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 3);
  // The first two lead to no heading, and dogs is none itself but has a lemma that is. The search
  // therefore has to go on past failures and look at lemmas too.
  english.corrections = {L"dugs", L"dig", L"dogs"};
  english.lemmas[L"dogs"] = {L"dog"};
  EXPECT_EQ(6, Translator().ShowSuggest(L"dgos", enRu, false));
  EXPECT_EQ((std::vector<std::wstring>{L"dog"}), ui.suggestions);
  // Corrections exist, but none leads to a heading, which counts as no result: a message appears
  // and 0 comes back.
  english.corrections = {L"dugs"};
  messages.Clear();
  EXPECT_EQ(0, Translator().ShowSuggest(L"dgos", enRu, false));
  EXPECT_EQ((std::vector<std::wstring>{L"MSG_TV_NO_SUGGEST_RESULT dgos " + EnglishName()}), MessageTexts());
}

// A text of several misspelled words: the edit line looks its words up as
// typed and by their lemmas and its phrases as they stand, and neither it,
// the suggestion list nor GetCards asks for corrections of a text with a
// blank; GetSuggestResults alone hands the whole text to the processor.
TEST_F(Suggestions, ATextOfSeveralWordsIsNotCorrectedByTheLookups) {
  Install({"translate"});
  FakeProcessor& english = morphology->Serve(English, 4);
  // Both corrections are headings, so they would show up in the results if one of the lookups
  // asked for them.
  english.corrections = {L"big cat", L"cat"};
  Type(L"bgi cta");
  EXPECT_FALSE(Translator().TranslateEditLine());
  EXPECT_EQ((std::vector<std::wstring>{L"MSG_TV_NO_TRANSLATION bgi cta " + EnglishName()}), MessageTexts());
  EXPECT_EQ((std::vector<std::wstring>{L"bgi", L"cta"}), english.lemmatized);
  messages.Clear();
  EXPECT_EQ(0, Translator().ShowSuggest(L"bgi cta", enRu, false));
  EXPECT_EQ((std::vector<std::wstring>{L"MSG_TV_MUST_BE_ONLY_ONE_WORD_TO_GET_SUGGEST"}), MessageTexts());
  CCardsParameters parameters;
  // The switch is on, and GetCards still returns 0 without asking the processor, because the text
  // has a blank in it.
  parameters.EnableSuggestions = true;
  Zent::CArray<CCardEntry> entries;
  EXPECT_EQ(0, Translator().GetCards(L"bgi cta", enRu, entries, parameters));
  EXPECT_EQ(0, entries.GetSize());
  EXPECT_TRUE(english.suggestQueries.empty());
  Zent::CArray<Zent::CUnicodeString> texts;
  EXPECT_TRUE(Translator().GetSuggestResults(L"bgi cta", enRu, texts));
  EXPECT_EQ((std::vector<std::wstring>{L"big cat", L"cat"}), Texts(texts));
  EXPECT_EQ((std::vector<std::wstring>{L"bgi cta"}), english.suggestQueries);
}

TEST_F(Suggestions, CanShowSuggest) {
  Install({"translate"});
  EXPECT_FALSE(Translator().CanShowSuggest(L"aple", enRu)) << "level 0";
  morphology->Serve(English, 3);
  // No corrections are scripted, so a true answer says that suggestions can be asked for, not that
  // there will be any.
  EXPECT_TRUE(Translator().CanShowSuggest(L"aple", enRu));
  EXPECT_FALSE(Translator().CanShowSuggest(L"", enRu));
  EXPECT_FALSE(Translator().CanShowSuggest(L"aple", ruEn)) << "a pair not held";
  Type(L"aple");
  // Takes the word from the edit line and gives the same answer as the call above for that word.
  EXPECT_TRUE(Translator().CanShowSuggestEditLine());
  EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
