// A morphological dictionary file from a fuzz input, mapped and its header
// checked; each non-empty part handed to visit. Shared by the fuzz targets
// of the searches and of the walk.
#ifndef MORPHOLOGY_DICTIONARYPARTS_FUZZ_H
#define MORPHOLOGY_DICTIONARYPARTS_FUZZ_H

#include <stdint.h>

#include <string>

#include "FileMapping.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "MorphoDictionary.h"
#include "ZentString.h"

namespace ZentFuzz {

template <class Visit>
void ForEachDictionaryPart(const uint8_t* data, size_t size, const char* what, Visit visit) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  if (size == 0) return;  // an empty file cannot be mapped
  const std::string path = WriteInputFile(data, size, "input.zme");
  Zent::CFileMapping mapping;
  OnlyCheckErrors("open", [&] { mapping.Open(Zent::Utf8ToUnicode(path.c_str()), Zent::CFileMapping::ReadOnly); });
  if (!mapping.IsMapped()) return;
  Morphology::CMorphoDictionaryHeader header;
  LANGID language = 0;
  if (!OnlyCheckErrors("header", [&] { header = Morphology::CheckDictionaryHeader(mapping, language, -1); })) return;
  for (int kind = 0; kind < Morphology::DictionaryKindCount; ++kind) {
    if (header.partSize[kind] == 0) continue;
    Morphology::CDictionaryPart part(0, &mapping, header.partOffset[kind], header.partSize[kind], kind);
    OnlyCheckErrors(what, [&] { visit(part); });
  }
}

}  // namespace ZentFuzz

#endif
