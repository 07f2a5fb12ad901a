// The translator's mini-card requests.
#include "Minicard.h"
#include "MinicardHtml.h"
#include "Translator.h"

namespace TavimoNamespace {

// Answers mini-card requests for a history entry by handing the translator itself to the mini-card
// builder; the HTML form fills a local mini-card through the same call and then renders it with
// the caller's no-translation text.
void CTranslator::GetMinicard(const CHistoryEntry& entry, const CMinicardParameters& parameters, CMinicard& minicard) {
  BuildMinicard(*this, entry, parameters, minicard);
}

Zent::CUnicodeString CTranslator::GetMinicardAsHtml(const CHistoryEntry& entry, const CMinicardParameters& parameters,
                                                    const Zent::CUnicodeString& noTranslationText) {
  CMinicard minicard;
  GetMinicard(entry, parameters, minicard);
  return MinicardToHtml(minicard, noTranslationText);
}

}  // namespace TavimoNamespace
