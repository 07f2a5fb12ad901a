// Requests that open the card of one known heading: a result, a suggestion,
// a history entry, a reference between articles; and abbreviations.
#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "History.h"
#include "ITavimoEngine.h"
#include "MessageTexts.h"
#include "Translator.h"

// Opens the card of a heading the caller already has and turns the different failures into
// warnings. openCard looks through all the dictionaries of a language pair, translateReference
// through one named dictionary; both only return a TR_ code and leave the message to the request
// that called them. Either way the language pair or dictionary is checked first, then the group is
// opened, then the heading is looked for, and only then is the card created through the callback.
// Abbreviations go a separate way: they fill in article text and open no card.
#define TRANSLATION_SOURCE "TavimoEngine/Src/Translation"

namespace TavimoNamespace {

extern Zent::CMessageName MSG_TV_NO_TRANSLATION;

ZENT_MESSAGE(MSG_TV_NO_TRANSLATION_FROM_HISTORY_DLG, 1);
ZENT_MESSAGE(MSG_TV_NO_TRANSLATION_FROM_SUGGEST_DLG, 1);
ZENT_MESSAGE(MSG_TV_NO_TRANSLATION_FROM_TRANSLATION_DLG, 1);
ZENT_MESSAGE(MSG_TV_NO_TRANSLATION_FROM_HISTORY_DLG_FOR_DICT, 2);
ZENT_MESSAGE(MSG_TV_CARD_NOT_EXISTS_IN_REFERENCED_DICTIONARY, 2);
ZENT_MESSAGE(MSG_TV_REFERENCED_DICTIONARY_IS_NOT_ENABLE, 1);
ZENT_MESSAGE(MSG_TV_REFERENCED_DICTIONARY_NOT_EXISTS, 1);
ZENT_MESSAGE(MSG_TV_REFERENCED_DICTIONARY_IS_NOT_ACTIVE, 1);

namespace {

enum { IconWarning = 48 };
// Kinds of translateCardEntry.
enum { KindHistoryEntry = 2, KindSuggestion = 3, KindResultEntry = 4 };

bool isOneLanguagePair(const CLanguagePair& pair) { return pair.HeadingsLanguage == pair.ContentsLanguage; }

}  // namespace

// Shows no message itself; the code tells the caller how far it got. TR_Nothing stands both for a
// heading that is not in the word list and for a card that could not be created.
int CTranslator::openCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair, bool flag) {
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasLanguagePair(pair)) return TR_NoPair;
  CBusyIndicatorScope busy(m_busyIndicator);
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
  // Declared after the group so that it is destroyed before the group pointer, as locals go in
  // reverse order.
  CDictionariesOpeningController open(group.Get(), true);
  if (!group->HasActiveAndEnabledDictionaries()) return TR_NoActiveDictionaries;
  if (!group->GetWordList().HasHeading(heading)) return TR_Nothing;
  CMutedMessages muted;
  return callback().CreateCard(heading, pair, Zent::CUnicodeString(), flag) ? TR_OneResult : TR_Nothing;
}

// Treats every code but TR_OneResult alike: the message depends on where the request came from,
// not on why the card did not open.
bool CTranslator::translateCardEntry(const CCardEntry& entry, int kind) {
  if (openCard(entry.Heading, entry.Language, true) == TR_OneResult) return true;
  const Zent::CMessageName* message = 0;
  switch (kind) {
    case 0:
    case 1: message = &MSG_TV_NO_TRANSLATION; break;
    case KindHistoryEntry: message = &MSG_TV_NO_TRANSLATION_FROM_HISTORY_DLG; break;
    case KindSuggestion: message = &MSG_TV_NO_TRANSLATION_FROM_SUGGEST_DLG; break;
    case KindResultEntry: message = &MSG_TV_NO_TRANSLATION_FROM_TRANSLATION_DLG; break;
    default: ZENT_ASSERT_FAIL_AT("translateCardEntry", TRANSLATION_SOURCE, 172);
  }
  showText(Zent::FormatMessageText(*message, entry.Heading), IconWarning);
  return false;
}

bool CTranslator::TranslateCardEntry(const CCardEntry& entry) { return translateCardEntry(entry, KindResultEntry); }

bool CTranslator::TranslateSuggestion(const CCardEntry& entry) { return translateCardEntry(entry, KindSuggestion); }

bool CTranslator::TranslateHistoryEntry(const CHistoryEntry& entry) {
  CLanguagePair direction = entry.Language;
  const CLanguagePair current = collection().GetCurrentLanguagePair();
  // An entry with one language on both sides follows the current pair if that has the same
  // headings language and a different contents language. An English-English entry is looked up as
  // English-Russian while that pair is current, but stays English-English while Russian-English
  // is.
  if (isOneLanguagePair(direction) && direction.HeadingsLanguage == current.HeadingsLanguage &&
      current.ContentsLanguage != current.HeadingsLanguage)
    direction = CLanguagePair(direction.HeadingsLanguage, current.ContentsLanguage);
  if (entry.DictName.IsEmpty()) return translateCardEntry(CCardEntry(entry.Heading, direction), KindHistoryEntry);
  // The dictionary name changes only the message: openCard is given no dictionary, so the whole
  // pair is searched here too.
  if (openCard(entry.Heading, direction, true) == TR_OneResult) return true;
  showText(Zent::FormatMessageText(MSG_TV_NO_TRANSLATION_FROM_HISTORY_DLG_FOR_DICT, entry.Heading, entry.DictName),
           IconWarning);
  return false;
}

// Uses the TR_ codes in a sense of its own, which TranslateReference relies on for its messages:
// TR_Unknown is a dictionary that is missing or does not fit the pair, TR_NoActiveDictionaries one
// that belongs to no usable pair, TR_NoPair one that is not enabled, and TR_Nothing a heading it
// does not have.
int CTranslator::translateReference(const Zent::CUnicodeString& heading, const Zent::CUnicodeString& dictionaryName,
                                    const CLanguagePair& pair, bool flag) {
  CDictionaries& dictionaries = collection();
  if (!dictionaries.HasDictionary(dictionaryName)) return TR_Unknown;
  const CLanguagePair own = dictionaries.GetDictionary(dictionaryName)->LanguagePair();
  // A complete pair must be the dictionary's own, except that a one-language dictionary fits any
  // pair with its headings language: English-English passes for English-Russian, while
  // English-German does not. A pair with a zero on either side is not compared at all.
  if (pair.HeadingsLanguage != 0 && pair.ContentsLanguage != 0 && pair != own &&
      !(isOneLanguagePair(own) && own.HeadingsLanguage == pair.HeadingsLanguage))
    return TR_Unknown;
  // From here on this pair, not the caller's, selects the group and goes into the card.
  const CLanguagePair groupPair = dictionaries.GetLanguagePairForDictionary(dictionaryName);
  if (groupPair.HeadingsLanguage == 0 || groupPair.ContentsLanguage == 0) return TR_NoActiveDictionaries;
  Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(groupPair);
  ZENT_ASSERT_AT(group->IsDictionaryActive(dictionaryName), "translateReference", TRANSLATION_SOURCE, 286);
  CBusyIndicatorScope busy(m_busyIndicator);
  CDictionariesOpeningController open(group.Get(), true);
  if (!group->IsDictionaryEnable(dictionaryName)) return TR_NoPair;
  CDictionary* file = dictionaries.GetDictionary(dictionaryName)->Dictionary();
  // The test for an empty heading comes first, so HasMatch is never asked about one.
  if (heading.IsEmpty() || !file->HasMatch(heading)) return TR_Nothing;
  CMutedMessages muted;
  return callback().CreateCard(heading, groupPair, dictionaryName, flag) ? TR_OneResult : TR_Nothing;
}

bool CTranslator::TranslateReference(const Zent::CUnicodeString& heading, const Zent::CUnicodeString& dictionaryName,
                                     const CLanguagePair& pair) {
  Zent::CUnicodeString text;
  switch (translateReference(heading, dictionaryName, pair, true)) {
    case TR_OneResult: return true;
    case TR_Nothing:
      text = Zent::FormatMessageText(MSG_TV_CARD_NOT_EXISTS_IN_REFERENCED_DICTIONARY, heading, dictionaryName);
      break;
    case TR_NoPair: text = Zent::FormatMessageText(MSG_TV_REFERENCED_DICTIONARY_IS_NOT_ENABLE, dictionaryName); break;
    case TR_Unknown: text = Zent::FormatMessageText(MSG_TV_REFERENCED_DICTIONARY_NOT_EXISTS, dictionaryName); break;
    case TR_NoActiveDictionaries:
      text = Zent::FormatMessageText(MSG_TV_REFERENCED_DICTIONARY_IS_NOT_ACTIVE, dictionaryName);
      break;
    default: ZENT_ASSERT_FAIL_AT("TranslateReference", TRANSLATION_SOURCE, 259);
  }
  showText(text, IconWarning);
  return false;
}

// Tries the entry's own dictionary first and then the whole pair, without a message of its own if
// both fail. The current history word must have a heading, both languages and a dictionary name.
bool CTranslator::TranslateHistoryEntryFromCard() {
  const CHistoryEntry entry = GetEngineObject()->GetHistory()->GetCurrentWord();
  ZENT_ASSERT_AT(!entry.Heading.IsEmpty() && entry.Language.HeadingsLanguage != 0 &&
                     entry.Language.ContentsLanguage != 0 && !entry.DictName.IsEmpty(),
                 "TranslateHistoryEntryFromCard", TRANSLATION_SOURCE, 142);
  if (translateReference(entry.Heading, entry.DictName, entry.Language, false) == TR_OneResult) return true;
  return openCard(entry.Heading, entry.Language, false) == TR_OneResult;
}

bool CTranslator::TranslateAbbreviation(const Zent::CUnicodeString& abbreviation,
                                        const Zent::CUnicodeString& dictionaryName, Zent::CUnicodeString& article) {
  CBusyIndicatorScope busy(m_busyIndicator);
  CDictionaries& dictionaries = collection();
  // An empty or unknown name, a disabled dictionary, one without an attached file and one without
  // this abbreviation all end in the same place: the translator's own abbreviations below.
  if (!dictionaryName.IsEmpty() && dictionaries.HasDictionary(dictionaryName)) {
    Zent::CPtr<CShellDictionary> dictionary = dictionaries.GetDictionary(dictionaryName);
    if (dictionary->IsEnabled()) {
      CDictionary* file = dictionary->AttachedDictionary();
      if (file && file->GetAbbreviationArticleText(abbreviation, article)) return true;
    }
  }
  return m_abbreviations.GetArticleText(abbreviation, article);
}

}  // namespace TavimoNamespace
