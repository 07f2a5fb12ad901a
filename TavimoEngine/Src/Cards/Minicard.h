// Building a mini-card: the word's entries looked up without any user
// interface, the first ones (or all) translated as short cards, the rest
// kept as variants.
#ifndef TAVIMOENGINE_MINICARD_H
#define TAVIMOENGINE_MINICARD_H

#include "Array.h"
#include "EngineTypes.h"
#include "MinicardHtml.h"

namespace TavimoNamespace {

// The translator's requests that a mini-card is made of.
class IMinicardLookups {
 public:
  // A result code: 5 one entry, 6 suggestions instead, 7 several entries.
  virtual int GetCards(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                       Zent::CArray<CCardEntry>& entries, const CCardsParameters& parameters) = 0;
  // False when no short card could be made.
  virtual bool GetShortCard(const CHistoryEntry& entry, CShortCard& card) = 0;

 protected:
  ~IMinicardLookups() {}
};

// The short cards come from the dictionary the entry names (any when empty).
void BuildMinicard(IMinicardLookups& translator, const CHistoryEntry& entry, const CMinicardParameters& parameters,
                   CMinicard& minicard);

}  // namespace TavimoNamespace

#endif
