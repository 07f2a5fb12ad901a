// Spelling suggestions: the processor's corrections of a word that the
// pair's dictionaries hold as headings, themselves or by a normal form.
#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "DictionariesWordList.h"
#include "MorphoForms.h"
#include "MessageTexts.h"
#include "Translator.h"
#include "WordSplitting.h"

// Offers corrections for a misspelt word, limited to those the active dictionaries of the pair can
// show. The processor proposes candidates, and getSuggest keeps a candidate that is a heading, or
// else the first of its normal forms that is one. The public requests differ in what surrounds
// this: ShowSuggest explains by message why there is nothing to show, while GetSuggestResults and
// getSuggestCards stay silent. Morphology must be present before getSuggest is called, so each of
// them checks that first.
#define TRANSLATION_SOURCE "TavimoEngine/Src/Translation"

namespace TavimoNamespace {

ZENT_MESSAGE(MSG_TV_NO_WORD_TO_GET_SUGGEST, 0);
ZENT_MESSAGE(MSG_TV_MUST_BE_ONLY_ONE_WORD_TO_GET_SUGGEST, 0);
ZENT_MESSAGE(MSG_TV_NO_SUGGEST_RESULT, 2);

namespace {

enum { IconInformation = 64, IconWarning = 48, MaximumSuggestions = 20, TakenSetSize = 30, LemmatizeCheckCase = 1 };

}  // namespace

// Stops at the first failed condition and shows its message. One space anywhere counts as more
// than one word, which is why ShowSuggest normalizes the spaces beforehand.
bool CTranslator::checkSuggestPossible(const Zent::CUnicodeString& word, const CLanguagePair& pair) {
  if (word.IsEmpty()) {
    showMessage(MSG_TV_NO_WORD_TO_GET_SUGGEST, IconWarning);
    return false;
  }
  if (word.FindChar(L' ') >= 0) {
    showMessage(MSG_TV_MUST_BE_ONLY_ONE_WORD_TO_GET_SUGGEST, IconWarning);
    return false;
  }
  const Zent::CMessageName* message = morphologyMessage(pair.HeadingsLanguage);
  if (message) {
    showMessageWithWord(*message, word, pair.HeadingsLanguage);
    return false;
  }
  return true;
}

int CTranslator::ShowSuggest(const Zent::CUnicodeString& text, const CLanguagePair& pair, bool) {
  Zent::CUnicodeString word = text;
  NormalizeSpaces(word);
  if (!checkSuggestPossible(word, pair)) return TR_Nothing;
  CBusyIndicatorScope busy(m_busyIndicator);
  Zent::CArray<Zent::CUnicodeString> suggestions;
  getSuggest(word, pair, suggestions);
  // The busy indicator ends before the results or the message appear, not at the end of the
  // method.
  busy.End();
  if (suggestions.GetSize() > 0) {
    callback().ShowSuggestResults(suggestions, pair, word);
    return TR_Suggestions;
  }
  showMessageWithWord(MSG_TV_NO_SUGGEST_RESULT, word, pair.HeadingsLanguage);
  return TR_Nothing;
}

// Does not look for spaces, so true for a phrase does not mean that ShowSuggest will accept it.
bool CTranslator::CanShowSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair) {
  if (word.IsEmpty() || m_morphology.IsEmpty()) return false;
  const DWORD level = supportOf(pair.HeadingsLanguage).Level;
  if (level != 3 && level != 4) return false;
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return false;
  return dictionaries.GetGroup(pair)->HasActiveAndEnabledDictionaries();
}

int CTranslator::ShowSuggestEditLine() {
  return ShowSuggest(windowWordList().SearchString(), collection().GetCurrentLanguagePair(), false);
}

bool CTranslator::CanShowSuggestEditLine() {
  return CanShowSuggest(windowWordList().SearchString(), collection().GetCurrentLanguagePair());
}

bool CTranslator::GetSuggestResults(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                                    Zent::CArray<Zent::CUnicodeString>& suggestions) {
  Zent::CUnicodeString word = text;
  NormalizeSpaces(word);
  suggestions.RemoveAll();
  // No morphology, or none for the language, is no suggestion: like
  // CanShowSuggest, and without ShowSuggest's message.
  if (morphologyMessage(pair.HeadingsLanguage) != 0) return false;
  getSuggest(word, pair, suggestions);
  return suggestions.GetSize() > 0;
}

// False means only that the pair is unknown. No active dictionaries, no processor and failed
// morphology all give true with an empty list, so the callers here go by the list and ignore the
// result.
bool CTranslator::getSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                             Zent::CArray<Zent::CUnicodeString>& suggestions) {
  ZENT_ASSERT_AT(!m_morphology.IsEmpty(), "getSuggest", TRANSLATION_SOURCE, __LINE__);
  suggestions.RemoveAll();
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return false;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  CDictionariesOpeningController open(group.Get(), true);
  if (!group->HasActiveAndEnabledDictionaries()) return true;
  const Morphology::CLanguageSupport support = supportOf(pair.HeadingsLanguage);
  ZENT_ASSERT_AT(m_morphology.GetEngine()->HasStandardDictionary(support.Language), "getSuggest",
                 TRANSLATION_SOURCE, __LINE__);
  Zent::CPtr<Morphology::ILanguageProcessor> processor = createLanguageProcessor(support.Language);
  if (!processor) return true;
  // Only the processor's work is the morphology's: a damaged file of it
  // ends the suggestions and the language's morphology, not the lookups.
  Morphology::CStringArray candidates;
  if (!askMorphology(support.Language,
                     [&] { processor->Suggest(word.GetText(), 0, MaximumSuggestions, candidates, 0); }))
    return true;
  // The processor may give more than it was asked for; the rest is not looked at.
  const int considered = candidates.GetSize() < MaximumSuggestions ? candidates.GetSize() : MaximumSuggestions;
  CDictionariesGroupWordList& words = group->GetWordList();
  // Holds headings already suggested, whether they came in as a candidate or as a normal form. If
  // "cats" is no heading and gives "cat", a later candidate "cat" is skipped.
  CHeadingSet taken(TakenSetSize);
  for (int i = 0; i < considered; ++i) {
    const Zent::CUnicodeString& candidate = candidates[i];
    if (taken.Has(candidate)) continue;
    if (words.HasHeading(candidate)) {
      suggestions.Add(candidate);
      taken.Set(candidate, true);
      continue;
    }
    // The normal forms are copied out inside the morphology call so that the word list can be
    // asked outside it.
    Zent::CArray<Zent::CUnicodeString> lemmas;
    const bool asked = askMorphology(support.Language, [&] {
      Morphology::CLexemeArray lexemes;
      processor->Lemmatize(candidate.GetText(), LemmatizeCheckCase, lexemes);
      for (int k = 0; k < lexemes.GetSize(); ++k) lemmas.Add(lexemes[k]->GetPrimaryFormText(0));
    });
    // A failure halfway also discards the suggestions found so far: the list is either complete or
    // empty.
    if (!asked) {
      suggestions.RemoveAll();
      return true;
    }
    // A candidate adds at most one normal form. The loop also ends at a form that is already
    // taken, since the candidate is then represented in the list.
    for (int k = 0; k < lemmas.GetSize(); ++k) {
      const Zent::CUnicodeString& lemma = lemmas[k];
      if (taken.Has(lemma)) break;
      if (words.HasHeading(lemma)) {
        suggestions.Add(lemma);
        taken.Set(lemma, true);
        break;
      }
    }
  }
  return true;
}

// The silent counterpart of ShowSuggest: the same corrections as card entries of the pair. A text
// that still has a space after normalizing gives TR_Nothing.
int CTranslator::getSuggestCards(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                                 Zent::CArray<CCardEntry>& entries) {
  entries.RemoveAll();
  Zent::CUnicodeString normalized = word;
  NormalizeText(normalized);
  if (!CanShowSuggest(word, pair) || normalized.IsEmpty() || normalized.FindChar(L' ') >= 0) return TR_Nothing;
  Zent::CArray<Zent::CUnicodeString> texts;
  getSuggest(normalized, pair, texts);
  for (int i = 0; i < texts.GetSize(); ++i) entries.Add(CCardEntry(texts[i], pair));
  return entries.GetSize() > 0 ? TR_Suggestions : TR_Nothing;
}

}  // namespace TavimoNamespace
