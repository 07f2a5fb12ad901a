// A morphological dictionary file from the input: every part walked, its
// stems collected and sorted into a stream, and counted.
#include <stdint.h>

#include <stdlib.h>

#include <memory>

#include "DictionaryParts_fuzz.h"
#include "DictionaryWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::ForEachDictionaryPart(data, size, "walk", [](Morphology::CDictionaryPart& part) {
    Morphology::CStemCounter counter;
    Morphology::CRecursiveDictionaryIterator<Morphology::CStemCounter>::Process(part, 0, counter);
    std::unique_ptr<Morphology::CSortedStream> stream = Morphology::SortedStemsOfPart(part);
    Morphology::CStem stem;
    int records = 0;
    while (stream->ReadRecord(stem)) ++records;
    if (records > counter.count) abort();  // the stream drops repeats, it never adds
  });
  return 0;
}
