// Lookups from the window word list and from open cards, and the choice of
// the better direction for the edit text.
#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "DictionariesWordList.h"
#include "LanguageWordsArray.h"
#include "MessageTexts.h"
#include "StringsCompare.h"
#include "Translator.h"
#include "WordSplitting.h"

// Decides what to look up, and in which direction, when a request comes from the word list or from
// an open card. From the word list, the typed text is compared with the selected heading to choose
// between opening that heading and translating the text. From a card, a direction is chosen first;
// translateTextFromCard then tries the text as an exact heading and falls back on the full lookup
// of translateTextInPair. The TR_ codes travel back up, so that a caller can try another direction
// or explain that dictionaries are missing.
#define TRANSLATION_SOURCE "TavimoEngine/Src/Translation"

namespace TavimoNamespace {

extern Zent::CMessageName MSG_TV_TRANSLATION_WORD_IS_EMPTY;
extern Zent::CMessageName MSG_TV_NO_TRANSLATION;

namespace {

enum { IconInformation = 64 };
// Values of compareEditLineAndSelectedWord.
enum { TextsEqual = 0, TextsDiffer = 1, TextBeginsWord = 2 };

CLanguagePair inverted(const CLanguagePair& pair) { return CLanguagePair(pair.ContentsLanguage, pair.HeadingsLanguage); }

// 0 equal, 2 the edit text a proper beginning of the word, 1 otherwise;
// the lengths are those of the texts prepared for sorting.
int compareBeginning(const Zent::CUnicodeString& text, const Zent::CUnicodeString& word, int textLength,
                     int wordLength, LANGID language) {
  // For the text "hou" and the word "house" the first three letters agree and 3 is less than 5, so
  // the text begins the word.
  if (textLength > wordLength) return TextsDiffer;
  if (CAscendingCmp(language).Compare(word.Mid(0, text.GetLength()), text) != 0) return TextsDiffer;
  return textLength == wordLength ? TextsEqual : TextBeginsWord;
}

// Compares the texts as they stand first. Only if they differ does it compare them in lower case,
// with the accents dropped from the word, so that plainly typed letters can match an accented
// heading.
int compareEditLineAndSelectedWord(const Zent::CUnicodeString& text, const Zent::CUnicodeString& word,
                                   LANGID language) {
  ZENT_ASSERT_AT(language != 0, "compareEditLineAndSelectedWord", TRANSLATION_SOURCE, 316);
  const int textLength = prepareString(text, language, false).GetLength();
  const int wordLength = prepareString(word, language, false).GetLength();
  if (textLength > wordLength) return TextsDiffer;
  const int exact = compareBeginning(text, word, textLength, wordLength, language);
  if (exact != TextsDiffer) return exact;
  return compareBeginning(MakeLowerByLanguage(text, language),
                          MakeLowerByLanguage(DropAccents(word, language), language), textLength, wordLength,
                          language);
}

}  // namespace

// Opens the card directly, with no lookup, because the word comes from the list itself. Without a
// selection nothing happens.
void CTranslator::TranslateSelectedWord() {
  const Zent::CUnicodeString word = getSelectedWord();
  if (word.IsEmpty()) return;
  callback().SelectEditText(true);
  callback().CreateCard(word, collection().GetCurrentLanguagePair(), Zent::CUnicodeString(), true);
}

void CTranslator::TranslateTextFromWordList() {
  const CLanguagePair pair = collection().GetCurrentLanguagePair();
  // An unusable current pair has nothing to look in: nothing happens rather
  // than an internal error.
  if (!IsSupportedLanguagePair(pair)) return;
  CBusyIndicatorScope busy(m_busyIndicator);
  const Zent::CUnicodeString selected = getSelectedWord();
  Zent::CUnicodeString text = windowWordList().SearchString();
  text.TrimRight();
  if (text.IsEmpty()) {
    TranslateSelectedWord();
    return;
  }
  // With nothing selected there is nothing to compare, so the typed text is translated as it is.
  if (selected.IsEmpty()) {
    translateEditLine(false);
    return;
  }
  const LANGID language = pair.HeadingsLanguage;
  switch (compareEditLineAndSelectedWord(text, selected, language)) {
    case TextsDiffer: translateEditLine(false); break;
    case TextBeginsWord:
      // The selected heading replaces an unfinished text only if both are phrases. The beginning
      // of a single word may be a word in its own right, so it is translated as typed.
      if (IsPhrase(text, language) && IsPhrase(selected, language))
        TranslateSelectedWord();
      else
        translateEditLine(true);
      break;
    default:
      // Text and selection agree here. A phrase opens at once; a single word takes the longer way
      // through the edit line only if the option asks for its morphology.
      if (IsPhrase(text, language))
        TranslateSelectedWord();
      else if (Options().ShowMorphologyWhenTranslateOneWord)
        translateEditLine(true);
      else
        TranslateSelectedWord();
  }
}

// True only if the pair really changes: canSwitchToPair refuses the current pair, so a direction
// that is already the best gives false.
bool CTranslator::SetBestDirectionForEditLine() {
  const Zent::CUnicodeString text = windowWordList().SearchString();
  if (text.IsEmpty()) return false;
  const CLanguagePair pair = getBestTranslationDirection(text, false);
  if (!canSwitchToPair(pair)) return false;
  return collection().SetCurrentLanguagePair(pair);
}

// Goes by the detected language first and compares dictionary matches only if detection gives 0.
// The answer is the current pair or its inverse.
CLanguagePair CTranslator::getBestTranslationDirection(const Zent::CUnicodeString& text, bool alwaysCompare) {
  const CLanguagePair current = collection().GetCurrentLanguagePair();
  if (current.HeadingsLanguage == current.ContentsLanguage) return current;
  const LANGID detected = DetectWordLanguage(text, current.HeadingsLanguage, current.ContentsLanguage, false);
  if (detected == current.HeadingsLanguage) return current;
  if (detected == current.ContentsLanguage) return inverted(current);
  if (detected != 0) ZENT_ASSERT_FAIL_AT("getBestTranslationDirection", TRANSLATION_SOURCE, 1347);
  // Unless the caller insists, languages with a common code page, such as English and German, keep
  // the current direction without a look into the dictionaries.
  if (!alwaysCompare &&
      GetLanguageCodePage(current.HeadingsLanguage) == GetLanguageCodePage(current.ContentsLanguage))
    return current;
  // Only a strictly longer match turns the direction: 5 against 3 does, 4 against 4 does not.
  return getMatchLength(text, inverted(current)) > getMatchLength(text, current) ? inverted(current) : current;
}

// Measures how much of the text the nearest heading shares from the start: "hous" against "house"
// gives 4. An unknown pair gives 0 and so cannot win the comparison.
int CTranslator::getMatchLength(const Zent::CUnicodeString& text, const CLanguagePair& pair) {
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return 0;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  CDictionariesOpeningController open(group.Get(), true);
  const Zent::CUnicodeString best = group->GetWordList().GetBestMatch(text);
  return GetCommonPrefixLengthNoCaseNoAccents(best, text, pair.HeadingsLanguage);
}

bool CTranslator::canSwitchToPair(const CLanguagePair& pair) {
  CDictionaries& dictionaries = collection();
  if (pair == dictionaries.GetCurrentLanguagePair() || !dictionaries.HasLanguagePair(pair)) return false;
  return dictionaries.GetGroup(pair)->HasActiveAndEnabledDictionaries();
}

// The pair must be known to the dictionaries, since the group is fetched without a check;
// translateTextFromCard makes that check before calling.
int CTranslator::translateTextInPair(const Zent::CUnicodeString& source, const CLanguagePair& pair, bool fromCard) {
  CBusyIndicatorScope busy(m_busyIndicator);
  Zent::CUnicodeString text = source;
  NormalizeText(text);
  if (text.IsEmpty()) {
    showMessage(MSG_TV_TRANSLATION_WORD_IS_EMPTY, IconInformation);
    return TR_Nothing;
  }
  Zent::CPtr<CDictionariesGroup> group = collection().GetGroup(pair);
  CDictionariesOpeningController open(group.Get(), true);
  Zent::CArray<CCardEntry> results;
  lookupText(text, pair, results, !fromCard);
  // From a card, a single result opens straight away. From elsewhere even a single one goes
  // through showTranslationResults.
  if (results.GetSize() == 1 && fromCard)
    return callback().CreateCard(results[0].Heading, results[0].Language, Zent::CUnicodeString(), true)
               ? TR_OneResult
               : TR_Nothing;
  if (results.GetSize() > 0) {
    showTranslationResults(results, pair, text, fromCard);
    return results.GetSize() == 1 ? TR_OneResult : TR_SeveralResults;
  }
  // Only a single word from outside a card goes on to suggestions, and then their code is the
  // result. Requests from a card get the message instead.
  if (!fromCard && Options().UseMorphology && text.FindChar(L' ') < 0) return ShowSuggest(text, pair, false);
  showMessageWithWord(MSG_TV_NO_TRANSLATION, text, pair.HeadingsLanguage);
  return TR_Nothing;
}

int CTranslator::translateTextFromCard(const Zent::CUnicodeString& text, const CLanguagePair& pair) {
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return TR_NoPair;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  // Keeps the group open across both attempts, although openCard and translateTextInPair each open
  // it for themselves as well.
  CDictionariesOpeningController open(group.Get(), true);
  const int opened = openCard(text, pair, true);
  if (opened == TR_OneResult) {
    // The result dialogs close only once a card has opened; with several results they stay.
    callback().CloseResultDialogs();
    return TR_OneResult;
  }
  if (opened == TR_NoActiveDictionaries) return opened;
  // openCard has four codes. Success and no active dictionaries are dealt with above, and an
  // unknown pair was ruled out at the start, so only TR_Nothing may arrive here.
  if (opened != TR_Nothing) ZENT_ASSERT_FAIL_AT("translateTextFromCard", TRANSLATION_SOURCE, 548);
  const int code = translateTextInPair(text, pair, true);
  if (code == TR_OneResult) callback().CloseResultDialogs();
  return code;
}

void CTranslator::TranslateTextFromCard(ILanguageWordsArray& words) {
  if (words.Size() == 0) {
    showMessage(MSG_TV_TRANSLATION_WORD_IS_EMPTY, IconInformation);
    return;
  }
  CBusyIndicatorScope busy(m_busyIndicator);
  const Zent::CUnicodeString text = words.GetText(0);
  const CLanguagePair pair = getBestTranslationDirectionForWords(words);
  const int code = translateTextFromCard(text, pair);
  // Only these two codes still need a message, since translateTextInPair has already reported an
  // empty text or a missing translation.
  if (code == TR_NoPair || code == TR_NoActiveDictionaries) showText(getNoDictionariesMessage(pair), IconInformation);
}

// The contents language is tested first: in an English-Russian card, words that may be either
// language are looked up from Russian to English. Words of neither language are translated into
// the headings language if that pair has active dictionaries, otherwise into the contents
// language, and that last pair is returned unchecked.
CLanguagePair CTranslator::getBestTranslationDirectionForWords(const ILanguageWordsArray& words) {
  const CLanguagePair main = words.GetMainLanguage();
  CLanguageSet best = words.GetBestLanguages();
  // Words without a language say nothing about the direction.
  best.Exclude(0);
  if (best.Has(main.ContentsLanguage)) return inverted(main);
  if (best.Has(main.HeadingsLanguage)) return main;
  LANGID lowest = 0;
  // With several other languages possible, the lowest identifier decides, so the same words always
  // give the same pair.
  for (int language = 1; language < 65535 && lowest == 0; ++language)
    if (best.Has(language)) lowest = static_cast<LANGID>(language);
  if (lowest == 0) return main;
  const CLanguagePair toSource(lowest, main.HeadingsLanguage);
  CDictionaries& dictionaries = collection();
  if (dictionaries.HasLanguagePair(toSource) && dictionaries.GetGroup(toSource)->HasActiveAndEnabledDictionaries())
    return toSource;
  return CLanguagePair(lowest, main.ContentsLanguage);
}

// Tries up to two directions, towards the headings language and then towards the contents
// language. For an English-Russian card a German word is tried as German-English, then as
// German-Russian; a word of unknown language as Russian-English, then as English-Russian.
void CTranslator::TranslateWordFromCard(const CLanguageWord& word, const CLanguagePair& pair) {
  if (word.Text.IsEmpty()) {
    showMessage(MSG_TV_TRANSLATION_WORD_IS_EMPTY, IconInformation);
    return;
  }
  CBusyIndicatorScope busy(m_busyIndicator);
  LANGID language = word.LangId;
  if (language == 0) language = DetectWordLanguage(word.Text, pair.HeadingsLanguage, pair.ContentsLanguage, true);
  CLanguagePair first(language, pair.HeadingsLanguage);
  if (language == 0)
    first = inverted(pair);
  else if (language == pair.HeadingsLanguage)
    first = pair;
  int code;
  {
    // The inner block ends the muting before the messages at the end of the method. A first
    // attempt that fails must not report anything while the second may still succeed.
    CMutedMessages muted;
    code = translateTextFromCard(word.Text, first);
    if (code != TR_OneResult && code != TR_Suggestions && code != TR_SeveralResults &&
        pair.HeadingsLanguage != pair.ContentsLanguage) {
      CLanguagePair second(language, pair.ContentsLanguage);
      if (language == 0)
        second = pair;
      else if (language == pair.ContentsLanguage)
        second = inverted(pair);
      code = translateTextFromCard(word.Text, second);
    }
  }
  if (code == TR_NoPair || code == TR_NoActiveDictionaries)
    showText(getNoDictionariesMessage(first), IconInformation);
  else if (code == TR_Nothing)
    showMessageWithWord(MSG_TV_NO_TRANSLATION, word.Text, first.HeadingsLanguage);
}

}  // namespace TavimoNamespace
