// A morphological dictionary file from the input: every part walked, its
// stems collected and sorted into a stream, and counted.
#include <stdint.h>

#include "DictionaryWalk.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "ZentString.h"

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
    ZentFuzz::OnlyCheckErrors("walk", [&] {
      Morphology::CStemCounter counter;
      Morphology::CRecursiveDictionaryIterator<Morphology::CStemCounter>::Process(part, 0, counter);
      std::unique_ptr<Morphology::CSortedStream> stream = Morphology::SortedStemsOfPart(part);
      Morphology::CStem stem;
      int records = 0;
      while (stream->ReadRecord(stem)) ++records;
      if (records > counter.count) abort();  // the stream drops repeats, it never adds
    });
  }
  return 0;
}
