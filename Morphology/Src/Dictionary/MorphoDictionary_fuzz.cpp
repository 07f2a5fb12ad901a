// A morphological dictionary file from the input: the header checked, then
// every part searched with a few words and every stem's record decoded.
#include <stdint.h>

#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "MorphoDictionary.h"
#include "ZentString.h"

namespace {

void searchPart(Morphology::CDictionaryPart& part) {
  const wchar_t* words[] = {L"a", L"ab", L"abc", L"abcd", L"cats", L"eds", L"zz"};
  for (const wchar_t* w : words) {
    Morphology::CSymbolVariants variants;
    Morphology::InitLowerCaseSymbolVariants(variants, w, 1033, false);
    Zent::CArray<Morphology::CPrefixSearchResult> results;
    part.FindDictionaryPrefixes(variants, results);
    for (int i = 0; i < results.GetSize(); ++i) {
      for (int v = 0; v < results[i].GetStemCount() && v < 8; ++v) results[i].GetStem(v).GetAttributes();
    }
    if (Morphology::IsInflexionPart(part.GetKind())) {
      Morphology::CInflexionsByLength inflexions;
      part.FindInflexions(variants, inflexions);
    } else {
      Morphology::CInflexionsByLength inflexions;
      inflexions.Add(0, Morphology::CInflexionTriple{0, 0, 0xFFFFFFFF});
      inflexions.Add(1, Morphology::CInflexionTriple{1, 0, 0xFFFFFFFF});
      Zent::CArray<Morphology::CStemInflexion> stems;
      part.FindAllStems(variants, inflexions, stems);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  if (size == 0) return 0;  // an empty file cannot be mapped
  const std::string path = ZentFuzz::WriteInputFile(data, size, "input.zme");
  Zent::CFileMapping mapping;
  ZentFuzz::OnlyCheckErrors("open", [&] { mapping.Open(Zent::Utf8ToUnicode(path.c_str()), Zent::CFileMapping::ReadOnly); });
  if (!mapping.IsMapped()) return 0;
  Morphology::CMorphoDictionaryHeader header;
  LANGID language = 0;
  if (!ZentFuzz::OnlyCheckErrors("header", [&] { header = Morphology::CheckDictionaryHeader(mapping, language, -1); })) {
    return 0;
  }
  for (int kind = 0; kind < Morphology::DictionaryKindCount; ++kind) {
    if (header.partSize[kind] == 0) continue;
    Morphology::CDictionaryPart part(0, &mapping, header.partOffset[kind], header.partSize[kind], kind);
    ZentFuzz::OnlyCheckErrors("search", [&] { searchPart(part); });
  }
  return 0;
}
