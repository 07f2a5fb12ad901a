/*
 * Runs the recursive walk over a part with an action that fills a buffer or counts stems; a filled
 * buffer can then become a sorted stream.
 */
#include "DictionaryWalk.h"

#include "LanguageData.h"

namespace Morphology {

void CollectPartStems(const CDictionaryPart& part, CSourceBuffer& buffer) {
  CCollectorFiller filler(buffer);
  CRecursiveDictionaryIterator<CCollectorFiller>::Process(part, part.GetModel(), filler);
}

std::unique_ptr<CSortedStream> SortedStemsOfPart(const CDictionaryPart& part) {
  CSourceBuffer buffer;
  CollectPartStems(part, buffer);
  return buffer.MakeSortedStream();
}

int CountStems(const CLanguageData& processor, int kind) {
  const CDictionaryPart* part = processor.GetPart(kind);
  if (!part) return 0;
  CStemCounter counter;
  CRecursiveDictionaryIterator<CStemCounter>::Process(*part, part->GetModel(), counter);
  // Repeated stems count too, so this can exceed the part's sorted records.
  return counter.count;
}

}  // namespace Morphology
