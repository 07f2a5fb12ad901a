// A morphological dictionary file from the input: the header checked, then
// every part searched with a few words and every stem's record decoded.
#include <stdint.h>

#include "DictionaryParts_fuzz.h"
#include "MorphoDictionary.h"

namespace {

// Each word goes through the prefix search and then through the one search that suits the part's
// kind, inflexions or stems. The results are dropped, as only the reads they cause matter.
void searchPart(Morphology::CDictionaryPart& part) {
  const wchar_t* words[] = {L"a", L"ab", L"abc", L"abcd", L"cats", L"eds", L"zz"};
  for (const wchar_t* w : words) {
    Morphology::CSymbolVariants variants;
    Morphology::InitLowerCaseSymbolVariants(variants, w, 1033, false);
    Zent::CArray<Morphology::CPrefixSearchResult> results;
    part.FindDictionaryPrefixes(variants, results);
    for (int i = 0; i < results.GetSize(); ++i) {
      // GetAttributes is the call that decodes the secondary record, so it is needed though its
      // value is unused. At most eight stems of a result are read, which bounds the work on a long
      // leaf.
      for (int v = 0; v < results[i].GetStemCount() && v < 8; ++v) results[i].GetStem(v).GetAttributes();
    }
    if (Morphology::IsInflexionPart(part.GetKind())) {
      Morphology::CInflexionsByLength inflexions;
      part.FindInflexions(variants, inflexions);
    } else {
      Morphology::CInflexionsByLength inflexions;
      // The stem search needs an inflexion map, so it gets two made-up entries, under keys 0 and
      // 1.
      inflexions.Add(0, Morphology::CInflexionTriple{0, 0, 0xFFFFFFFF});
      inflexions.Add(1, Morphology::CInflexionTriple{1, 0, 0xFFFFFFFF});
      Zent::CArray<Morphology::CStemInflexion> stems;
      part.FindAllStems(variants, inflexions, stems);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::ForEachDictionaryPart(data, size, "search", [](Morphology::CDictionaryPart& part) { searchPart(part); });
  return 0;
}
