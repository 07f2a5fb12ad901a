// The hand-over from a language processor to the word-form, suggestion and
// phrase services: what each service gets and gives. A processor takes this
// room's services when it is made; one without them gives empty results.
#ifndef MORPHOLOGY_WORDSERVICES_H
#define MORPHOLOGY_WORDSERVICES_H

#include "LanguageProcessor.h"

namespace Morphology {

class CLanguageData;

struct CSuggestResult {
  Zent::CUnicodeString text;
  int weight;
};

struct CWordServices {
  // The single-word generator over a collector of at most maximum
  // variants: texts in ascending weight, with their weights.
  void (*suggest)(CLanguageData& processor, const wchar_t* word, DWORD flags, int maximum,
                  CStringArray& texts, Zent::CArray<int>& weights);
  // The multi-word generator: at most maximum results, in their order.
  void (*suggestExp)(CLanguageData& processor, const wchar_t* word, DWORD flags, int maximum,
                     Zent::CArray<CSuggestResult>& results);
  void (*findPhrases)(CLanguageData& processor, const wchar_t* text, CStringArray& phrases);
  Zent::CPtr<IParadigmBuilder> (*createParadigmBuilder)(CLanguageData& processor, const wchar_t* word,
                                                         const IGrammarValue* preset, BYTE primaryForm);
  Zent::CPtr<IMachine> (*createMachine)(CLanguageData& processor, DWORD argument, bool option);
  void (*generateTrigrams)(CLanguageData& processor, ITrigramReceiver* receiver);
};

}  // namespace Morphology

#endif
