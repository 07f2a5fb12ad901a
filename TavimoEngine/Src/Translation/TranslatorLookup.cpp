// The edit-line lookup: phrases, the words as typed and their lemmas, looked
// up in the merged word list of the pair's group.
#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "DictionariesWordList.h"
#include "MorphoForms.h"
#include "MessageTexts.h"
#include "StringsCompare.h"
#include "Translator.h"
#include "WordSplitting.h"

// Turns typed text into dictionary headings and hands them to the application's callback.
// translateEditLine validates the text and the pair, calls lookupText, and falls back to
// suggestions or a message when nothing is found. lookupText gathers phrases first, then single
// words with their lemmas, then headings that complete an unfinished last word, and the order of
// that list becomes the order of the results. Morphology is optional throughout: without it, the
// text is still looked up as typed. FindWordHeadings enters at the single-word stage, so it has to
// open the group itself.
#define TRANSLATION_SOURCE "TavimoEngine/Src/Translation"

namespace TavimoNamespace {

extern Zent::CMessageName MSG_TV_TRANSLATION_WORD_IS_EMPTY;
extern Zent::CMessageName MSG_TV_NO_TRANSLATION;

namespace {

enum {
  IconInformation = 64,
  PhraseWords = 6,       // words the phrase query gets
  SingleWords = 10,      // words looked up one by one
  PrefixVariants = 3,    // headings taken for an unfinished last word
  SeenSetSize = 30,
  LemmatizeCheckCase = 1
};

// Few texts: insertion keeps equal ones in their order.
void sortTexts(Zent::CArray<Zent::CUnicodeString>& texts, const CAscendingCmp& compare) {
  for (int i = 1; i < texts.GetSize(); ++i) {
    // A copy, because the first shift overwrites the slot it came from.
    const Zent::CUnicodeString moving = texts[i];
    int k = i;
    for (; k > 0 && compare.Compare(texts[k - 1], moving) > 0; --k) texts[k] = texts[k - 1];
    texts[k] = moving;
  }
}

}  // namespace

bool CTranslator::TranslateEditLine() {
  const int code = translateEditLine(false);
  return code == TR_OneResult || code == TR_Suggestions || code == TR_SeveralResults;
}

// An empty text, a pair that is not held and a failed lookup of several words all end in
// TR_Nothing after a message has been requested here, so the caller has nothing more to report.
int CTranslator::translateEditLine(bool addSelectedWord) {
  CBusyIndicatorScope busy(m_busyIndicator);
  callback().SelectEditText(true);
  Zent::CUnicodeString text = windowWordList().SearchString();
  // Normalizing comes before the empty check, so that a text which normalizes to nothing gets the
  // same message as an empty line.
  NormalizeText(text);
  if (text.IsEmpty()) {
    showMessage(MSG_TV_TRANSLATION_WORD_IS_EMPTY, IconInformation);
    return TR_Nothing;
  }
  CDictionaries& dictionaries = collection();
  const CLanguagePair pair = dictionaries.GetCurrentLanguagePair();
  if (!dictionaries.HasLanguagePair(pair)) {
    // Say why there is nothing to look in rather than fail.
    showText(getNoDictionariesMessage(pair), IconInformation);
    return TR_Nothing;
  }
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  // Declared after the group pointer and so destroyed before it. It spans the whole request,
  // including the display of results and the suggestions, while lookupText opens the same group
  // again for its own part.
  CDictionariesOpeningController open(group.Get(), true);
  Zent::CArray<CCardEntry> results;
  lookupText(text, pair, results, true);
  if (addSelectedWord) {
    const CCardEntry selected(getSelectedWord(), pair);
    // With no word selected the heading is empty and counts as present, so no blank card is added;
    // otherwise the loop stops at the first equal entry and a duplicate is avoided.
    bool present = selected.Heading.IsEmpty();
    for (int i = 0; i < results.GetSize() && !present; ++i) present = results[i] == selected;
    if (!present) results.Add(selected);
  }
  if (results.GetSize() > 0) {
    showTranslationResults(results, pair, text, false);
    return results.GetSize() == 1 ? TR_OneResult : TR_SeveralResults;
  }
  // Only a text without a space goes on to suggestions, and the result code is then that of
  // ShowSuggest. "recieve" would take this way, while "recieve mail" gets the no-translation
  // message.
  if (Options().UseMorphology && text.FindChar(L' ') < 0) return ShowSuggest(text, pair, false);
  showMessageWithWord(MSG_TV_NO_TRANSLATION, text, pair.HeadingsLanguage);
  return TR_Nothing;
}

// Gives an empty string when nothing is selected (index -1); callers here test for that instead of
// the index.
Zent::CUnicodeString CTranslator::getSelectedWord() {
  CDictionariesWordListEx& list = windowWordList();
  const int index = list.GetSelectedIndex();
  if (index == -1) return Zent::CUnicodeString();
  return list.Item(index);
}

// Results are emptied first, so an unheld pair or a group without active dictionaries looks the
// same to the caller as a lookup that found nothing. The text must hold at least one word, since
// limitTextToTranslate asserts it.
void CTranslator::lookupText(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                             Zent::CArray<CCardEntry>& results, bool prefixVariantsForLastWord) {
  results.RemoveAll();
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  if (!group->HasActiveAndEnabledDictionaries()) return;
  CDictionariesOpeningController open(group.Get(), true);
  const LANGID language = pair.HeadingsLanguage;
  Zent::CArray<Zent::CUnicodeString> candidates;
  Zent::CArray<Zent::CUnicodeString> found;
  getPhrases(text, language, candidates);
  findPhrases(candidates, found, pair, false);
  Zent::CArray<Zent::CUnicodeString> words;
  splitToWords(text, language, words);
  // Lemmas are wanted even when the typed form is itself a heading, hence the final true.
  translateSingleWordsInLanguage(words, found, pair, prefixVariantsForLastWord, true);
  for (int i = 0; i < found.GetSize(); ++i) results.Add(CCardEntry(found[i], pair));
}

// Combines the phrases that morphology finds in the text with the text itself, if that is a
// phrase. Any morphology failure costs only the first part.
void CTranslator::getPhrases(const Zent::CUnicodeString& text, LANGID language,
                             Zent::CArray<Zent::CUnicodeString>& phrases) {
  phrases.RemoveAll();
  if (Options().UseMorphology && !m_morphology.IsEmpty()) {
    const Morphology::CLanguageSupport support = supportOf(language);
    // Phrases need level 4, whereas lemmas of single words are also asked for at level 3. The
    // language that serves the request may differ from the headings language, so the processor
    // gets support.Language while the phrase checks use the original one.
    if (support.Level == 4) {
      ZENT_ASSERT_AT(m_morphology.GetEngine()->HasStandardDictionary(support.Language), "getPhrases",
                     TRANSLATION_SOURCE, 1496);
      Zent::CPtr<Morphology::ILanguageProcessor> processor = createLanguageProcessor(support.Language);
      if (processor) {
        const Zent::CUnicodeString limited = limitTextToTranslate(text, PhraseWords);
        // A failure can leave the array partly filled, so it is emptied and only the typed text
        // can still become a candidate.
        if (!askMorphology(support.Language, [&] { processor->FindPhrases(limited.GetText(), 0, phrases); }))
          phrases.RemoveAll();
        // Runs backwards so that a deletion does not shift entries still to be checked.
        for (int i = phrases.GetSize() - 1; i >= 0; --i)
          if (!IsPhrase(phrases[i], language)) phrases.DeleteAt(i);
      }
    }
  }
  if (!IsPhrase(text, language)) return;
  // A looser comparison than the one used for sorting: the typed phrase is left out if morphology
  // already gave an equal one, and otherwise becomes the first candidate.
  const CAscendingCmpNoCaseNoAccents compare(language);
  for (int i = 0; i < phrases.GetSize(); ++i)
    if (compare.Compare(phrases[i], text) == 0) return;
  phrases.InsertAt(0, text);
}

// Keeps the first count words, joined by single spaces: with a count of 6, a text of eight words
// loses its last two. The assertion guards the unconditional read of words[0].
Zent::CUnicodeString CTranslator::limitTextToTranslate(const Zent::CUnicodeString& text, int count) {
  Zent::CUnicodeStringArray words;
  SplitText(words, text, L" ");
  ZENT_ASSERT_AT(words.GetSize() > 0, "limitTextToTranslate", TRANSLATION_SOURCE, 1524);
  if (words.GetSize() > count) words.SetSize(count);
  Zent::CUnicodeString limited = words[0];
  for (int i = 1; i < words.GetSize(); ++i) limited += L" " + words[i];
  return limited;
}

void CTranslator::findPhrases(const Zent::CArray<Zent::CUnicodeString>& candidates,
                              Zent::CArray<Zent::CUnicodeString>& found, const CLanguagePair& pair, bool sorted) {
  // Sorting works in place and the candidates are const, so a copy is used. The sorted way orders
  // the input before GetHomonyms and the output after it; the other passes the candidates on in
  // their given order.
  Zent::CArray<Zent::CUnicodeString> copy(candidates);
  const CAscendingCmp compare(pair.HeadingsLanguage);
  CDictionariesGroupWordList& words = collection().GetGroup(pair)->GetWordList();
  if (!sorted) {
    words.GetHomonymsOfWords(copy, 0, found);
    return;
  }
  sortTexts(copy, compare);
  words.GetHomonyms(copy, 0, found);
  sortTexts(found, compare);
}

void CTranslator::splitToWords(const Zent::CUnicodeString& text, LANGID language,
                               Zent::CArray<Zent::CUnicodeString>& words) {
  words.RemoveAll();
  Zent::CUnicodeStringArray parts;
  SplitText(parts, text, L" ");
  for (int i = 0; i < parts.GetSize(); ++i) {
    if (IsSymbolicLanguage(language)) {
      Zent::CUnicodeStringArray pieces;
      SplitTextInSymbolicLang(parts[i], language, pieces);
      words.Add(pieces);
    } else {
      words.Add(parts[i]);
    }
  }
  // The limit applies after symbolic text has been cut into pieces, so it counts pieces there and
  // not the parts between spaces. Twelve words leave the first ten.
  if (words.GetSize() > SingleWords) words.SetSize(SingleWords);
}

// The group must already be open. Each word is tried as typed, then through its lemmas if a
// processor is available; found is appended to, so phrases already in it stay in front.
void CTranslator::translateSingleWordsInLanguage(const Zent::CArray<Zent::CUnicodeString>& words,
                                                 Zent::CArray<Zent::CUnicodeString>& found, const CLanguagePair& pair,
                                                 bool prefixVariantsForLastWord, bool lemmasAlways) {
  Zent::CPtr<CDictionariesGroup> group = collection().GetGroup(pair);
  ZENT_ASSERT_AT(group->IsOpen(), "translateSingleWordsInLanguage", TRANSLATION_SOURCE, 1608);
  const LANGID language = pair.HeadingsLanguage;
  Zent::CPtr<Morphology::ILanguageProcessor> processor;
  const Morphology::CLanguageSupport support = supportOf(language);
  if (support.Level == 3 || support.Level == 4) processor = createLanguageProcessor(support.Language);
  CHeadingSet seen(SeenSetSize);
  // Holds the answer of the latest translateWord call. After the loop it therefore belongs to the
  // last word, or to its last lemma tried, and decides whether prefix variants are needed.
  bool outcome = false;
  const CAscendingCmp compare(language);
  for (int i = 0; i < words.GetSize(); ++i) {
    const Zent::CUnicodeString& word = words[i];
    // A capital on the first word may only mark the start of a sentence. For "Polish rules" the
    // lower-case form of "Polish" differs, so its homonyms are collected even after an exact hit;
    // "rules" gets no such treatment.
    const bool collectVariants = i == 0 && compare.Compare(MakeLowerByLanguage(word, language), word) != 0;
    outcome = translateWord(word, pair, seen, found, collectVariants);
    if (outcome && !lemmasAlways) continue;
    if (!processor) continue;
    Morphology::CLexemeArray lexemes;
    Zent::CArray<Zent::CUnicodeString> lemmas;
    // Lemma texts are copied inside the guarded call, so damage met while reading a form is caught
    // too. The dictionary lookups stay outside, or a check error from them would be blamed on the
    // morphology file.
    const bool asked = askMorphology(support.Language, [&] {
      processor->Lemmatize(word.GetText(), LemmatizeCheckCase, lexemes);
      for (int k = 0; k < lexemes.GetSize(); ++k) lemmas.Add(lexemes[k]->GetPrimaryFormText(0));
    });
    if (!asked) {
      // The rest of the text is looked up without morphology.
      processor.Release();
      continue;
    }
    for (int k = 0; k < lemmas.GetSize(); ++k) {
      outcome = translateWord(lemmas[k], pair, seen, found, false);
      if (outcome && !lemmasAlways) break;
    }
  }
  // A single word gets no variants, and neither does a last word whose latest attempt succeeded.
  // For "red appl" with "appl" unknown, up to three headings from the list searched with "appl"
  // are added.
  if (!prefixVariantsForLastWord || words.GetSize() < 2 || outcome) return;
  CDictionariesWordList variants(pair, PrefixVariants);
  variants.SetSearchString(words.GetLast());
  // While the count is unknown, three positions are tried and empty items are skipped below.
  const int taken = variants.IsCountKnown() ? variants.Count() : PrefixVariants;
  for (int i = 0; i < taken; ++i) {
    const Zent::CUnicodeString item = variants.Item(i);
    if (!item.IsEmpty() && !seen.Has(item)) found.Add(item);
  }
}

// Adds the headings for one word or lemma and records them in seen, which lasts for the whole word
// pass. True can also mean that nothing was added: if "run" was taken earlier, the lemma "run" of
// "running" returns true at once, so no heading is repeated.
bool CTranslator::translateWord(const Zent::CUnicodeString& word, const CLanguagePair& pair, CHeadingSet& seen,
                                Zent::CArray<Zent::CUnicodeString>& found, bool collectVariants) {
  CDictionariesGroupWordList& words = collection().GetGroup(pair)->GetWordList();
  if (seen.Has(word)) {
    if (!collectVariants) return true;
  } else if (words.HasHeading(word)) {
    found.Add(word);
    seen.Set(word, true);
    if (!collectVariants) return true;
  }
  // Reached when there is no exact heading, or when variants are wanted besides it; the set then
  // keeps the exact heading from being added twice.
  Zent::CArray<Zent::CUnicodeString> one;
  one.Add(word);
  Zent::CArray<Zent::CUnicodeString> homonyms;
  words.GetHomonyms(one, 0, homonyms);
  if (homonyms.GetSize() == 0) return false;
  for (int i = 0; i < homonyms.GetSize(); ++i) {
    if (seen.Has(homonyms[i])) continue;
    found.Add(homonyms[i]);
    seen.Set(homonyms[i], true);
  }
  return true;
}

void CTranslator::showTranslationResults(const Zent::CArray<CCardEntry>& results, const CLanguagePair& pair,
                                         const Zent::CUnicodeString& text, bool picked) {
  ZENT_ASSERT_AT(results.GetSize() > 0, "showTranslationResults", TRANSLATION_SOURCE, 1702);
  callback().ShowTranslationResults(results, pair, text, picked);
}

// Checks conditions only, with no lookup and without opening the group, so true does not promise
// that a translation exists.
bool CTranslator::CanTranslateEditLine() {
  CDictionaries& dictionaries = collection();
  const CLanguagePair pair = dictionaries.GetCurrentLanguagePair();
  if (!IsSupportedLanguagePair(pair)) return false;
  if (windowWordList().SearchString().IsEmpty() && getSelectedWord().IsEmpty()) return false;
  if (!dictionaries.HasLanguagePair(pair)) return false;
  return dictionaries.GetGroup(pair)->HasActiveAndEnabledDictionaries();
}

// Headings are emptied before any check, so each refusal leaves them empty. Phrases are refused
// because the pass below treats its input as one word.
bool CTranslator::FindWordHeadings(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                                   Zent::CArray<Zent::CUnicodeString>& headings) {
  headings.RemoveAll();
  if (text.IsEmpty() || IsPhrase(text, pair.HeadingsLanguage)) return false;
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return false;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  // Needed before the word pass, which asserts an open group.
  CDictionariesOpeningController open(group.Get(), true);
  if (!group->HasActiveAndEnabledDictionaries()) return false;
  Zent::CArray<Zent::CUnicodeString> words;
  words.Add(text);
  translateSingleWordsInLanguage(words, headings, pair, false, true);
  return headings.GetSize() > 0;
}

}  // namespace TavimoNamespace
