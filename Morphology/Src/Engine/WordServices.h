// The hand-over from a language processor to the word-form, suggestion and
// phrase services: what each service gets and gives. The services install
// their functions; a processor without them gives empty results.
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

// Installs the services (null: none); returns the ones installed before.
const CWordServices* SetWordServices(const CWordServices* services);
const CWordServices* GetWordServices();

}  // namespace Morphology

#endif
