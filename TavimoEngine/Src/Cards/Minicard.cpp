/*
 * Fills a mini-card in two lookups: the entries for the heading, then a short card for each entry
 * that is to be translated. The result code and the parameters decide how many entries are
 * translated.
 */
#include "Minicard.h"

namespace TavimoNamespace {

namespace {

enum { CodeOneEntry = 5, CodeSuggestions = 6, CodeSeveralEntries = 7 };

}  // namespace

void BuildMinicard(IMinicardLookups& translator, const CHistoryEntry& entry, const CMinicardParameters& parameters,
                   CMinicard& minicard) {
  minicard.Entry = CCardEntry(entry.Heading, entry.Language);
  // Cleared before the lookup, so the early return below leaves a card with its entry alone.
  minicard.ShortCards.RemoveAll();
  minicard.Variants.RemoveAll();
  minicard.VariantsAreSuggestions = false;
  Zent::CArray<CCardEntry> entries;
  const int code = translator.GetCards(entry.Heading, entry.Language, entries, parameters.CardsParameters);
  if ((code != CodeOneEntry && code != CodeSuggestions && code != CodeSeveralEntries) || entries.GetSize() == 0)
    return;
  minicard.VariantsAreSuggestions = code == CodeSuggestions;
  int translated;
  if (code == CodeSuggestions)
    translated = parameters.TranslateSuggestions ? entries.GetSize() : 0;
  else
    translated = parameters.TranslateVariants ? entries.GetSize() : 1;
  // An entry whose short card fails is dropped; it does not move to the variants, which start at
  // index translated.
  for (int i = 0; i < translated; ++i) {
    CShortCard card;
    if (translator.GetShortCard(CHistoryEntry(entries[i].Heading, entries[i].Language, entry.DictName), card))
      minicard.ShortCards.Add(card);
  }
  for (int i = translated; i < entries.GetSize(); ++i) minicard.Variants.Add(entries[i]);
}

}  // namespace TavimoNamespace
