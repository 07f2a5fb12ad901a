// The stem collector: stems copied into a bounded arena, sorted into a
// temporary stream whenever the arena would pass its limit, and at the end
// merged pairwise into one sorted stream, so that any number of stems is
// ordered in bounded memory.
#ifndef MORPHOLOGY_SOURCEBUFFER_H
#define MORPHOLOGY_SOURCEBUFFER_H

#include <memory>

#include "Alloc.h"
#include "Array.h"
#include "MorphoDictionary.h"
#include "PointerArray.h"
#include "SortedStream.h"
#include "StemRecord.h"

namespace Morphology {

enum { SourceBufferLimit = 1048576, SourceBufferPageSize = 65536 };

class CSourceBuffer {
 public:
  explicit CSourceBuffer(int limit = SourceBufferLimit, int pageSize = SourceBufferPageSize);
  ~CSourceBuffer();

  void Add(const CStem& stem);
  // Sorts the held stems into a new stream; nothing when none is held.
  void Flush();
  // Flushes and merges everything into one stream for the caller.
  std::unique_ptr<CSortedStream> MakeSortedStream();

  int GetHeldCount() const { return m_stems.GetSize(); }
  int GetStreamCount() const { return m_streams.GetSize(); }
  int GetAllocatedBytes() const { return m_arena.GetTotalRequested(); }
  const CSortedStream* GetStream(int index) const { return m_streams[index]; }

 private:
  CSourceBuffer(const CSourceBuffer&);
  CSourceBuffer& operator=(const CSourceBuffer&);
  void releaseHeld();

  int m_limit;
  Zent::CArray<CHeldStem*> m_stems;
  Zent::CStackManager m_arena;
  Zent::CPointerArray<CSortedStream> m_streams;
};

}  // namespace Morphology

#endif
