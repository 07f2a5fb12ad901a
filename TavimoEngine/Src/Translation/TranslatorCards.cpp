// GetCards: the edit-line lookup without any user interface, for the
// application's own lists.
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "Translator.h"
#include "WordSplitting.h"

namespace TavimoNamespace {

namespace {

// Collects cards without showing anything to the user: the caller gets a result code and the
// filled entries. GetCards chooses the direction or directions to try, and getCards does the work
// for one pair. That work goes from an exact heading to the phrase and word lookup of lookupText,
// then to suggestions if they are enabled. Three codes count as an answer and stop the search;
// after any other code the next direction or stage may run.
bool isAnswer(int code) { return code == TR_OneResult || code == TR_Suggestions || code == TR_SeveralResults; }

CLanguagePair inverted(const CLanguagePair& pair) { return CLanguagePair(pair.ContentsLanguage, pair.HeadingsLanguage); }

}  // namespace

int CTranslator::GetCards(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                          Zent::CArray<CCardEntry>& entries, const CCardsParameters& parameters) {
  if (!parameters.DetectLanguageDirection || pair.HeadingsLanguage == pair.ContentsLanguage)
    return getCards(text, pair, entries, parameters);
  const LANGID detected = DetectWordLanguage(text, pair.HeadingsLanguage, pair.ContentsLanguage, true);
  // Undetected text (0) keeps the caller's pair, like text in its headings language. For an
  // English-German pair, a text detected as German is looked up as German-English.
  const CLanguagePair detectedPair = detected == pair.ContentsLanguage ? inverted(pair) : pair;
  // Suggestions wait until headings have been tried, in both directions when the language is
  // undetected; otherwise a guess in the first direction would hide a real heading in the second.
  CCardsParameters withoutSuggestions = parameters;
  withoutSuggestions.EnableSuggestions = false;
  int code = getCards(text, detectedPair, entries, withoutSuggestions);
  if (isAnswer(code)) return code;
  if (detected == 0) {
    code = getCards(text, inverted(pair), entries, withoutSuggestions);
    if (isAnswer(code)) return code;
  }
  if (!parameters.EnableSuggestions) return code;
  if (detected != 0) return getSuggestCards(text, detectedPair, entries);
  code = getSuggestCards(text, pair, entries);
  if (isAnswer(code)) return code;
  return getSuggestCards(text, inverted(pair), entries);
}

int CTranslator::getCards(const Zent::CUnicodeString& text, const CLanguagePair& pair, Zent::CArray<CCardEntry>& entries,
                          const CCardsParameters& parameters) {
  entries.RemoveAll();
  if (text.IsEmpty()) return TR_Nothing;
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return TR_Unknown;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  CDictionariesOpeningController open(group.Get(), true);
  if (!group->HasActiveAndEnabledDictionaries()) return TR_NoActiveDictionaries;
  // The text is tried exactly as given before NormalizeText changes it, so a heading that
  // normalizing would alter can still match.
  const bool found = group->GetWordList().HasHeading(text);
  if (found) entries.Add(CCardEntry(text, pair));
  if (found && !parameters.EnableLemmasAlways) return TR_OneResult;
  Zent::CUnicodeString normalized = text;
  NormalizeText(normalized);
  if (normalized.IsEmpty()) return TR_Nothing;
  lookupText(normalized, pair, entries, parameters.EnablePrefixVariantsForLastWord);
  if (entries.GetSize() == 1) return TR_OneResult;
  if (entries.GetSize() > 1) return TR_SeveralResults;
  return parameters.EnableSuggestions ? getSuggestCards(text, pair, entries) : TR_Nothing;
}

}  // namespace TavimoNamespace
