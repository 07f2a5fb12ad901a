#include "SourceBuffer.h"

#include <cstring>
#include <new>

#include "QuickSort.h"

namespace Morphology {

namespace {

enum { MaxMergedStreams = 64 };

struct CHeldStemOrder {
  static int Compare(CHeldStem* const& a, CHeldStem* const& b) { return CompareHeldStems(*a, *b); }
};

}  // namespace

CSourceBuffer::CSourceBuffer(int limit, int pageSize) : m_limit(limit), m_arena(pageSize) {}

CSourceBuffer::~CSourceBuffer() { releaseHeld(); }

void CSourceBuffer::releaseHeld() {
  // The records are plain data in the arena: giving its pages back frees them.
  m_stems.SetSize(0);
  m_arena.FreeAll();
}

void CSourceBuffer::Add(const CStem& stem) {
  if (m_arena.GetTotalRequested() + (HeldStemRecordSize - 1) >= m_limit) Flush();
  const CGString& text = stem.GetText();
  const CStemAttributes& attributes = stem.GetAttributes();
  CHeldStem* held = new (m_arena.Alloc(HeldStemRecordSize)) CHeldStem;
  held->attributes = attributes;
  held->length = text.GetLength();
  WORD* units = held->inlineText;
  // A long text takes its buffer, terminator included, from the arena too.
  if (held->length + 1 > HeldStemInlineUnits) units = static_cast<WORD*>(m_arena.Alloc(2 * (held->length + 1)));
  if (held->length) std::memcpy(units, text.GetData(), 2 * held->length);
  units[held->length] = 0;
  held->text = units;
  m_stems.Add(held);
}

void CSourceBuffer::Flush() {
  if (m_stems.IsEmpty()) return;
  CSortedStream* stream = new CSortedStream;
  m_streams.Add(stream);
  Zent::QuickSortBy<CHeldStem*, CHeldStemOrder>(m_stems.GetData(), m_stems.GetSize());
  stream->Create(m_stems.GetData(), m_stems.GetSize());
  releaseHeld();
}

std::unique_ptr<CSortedStream> CSourceBuffer::MakeSortedStream() {
  Flush();
  if (m_streams.GetSize() == 0) {
    std::unique_ptr<CSortedStream> empty(new CSortedStream);
    empty->Create(Zent::CArray<const CStem*>());
    return empty;
  }
  while (m_streams.GetSize() > 1) {
    // The streams of a group merged in one pass: merging them two at a time
    // would write every stem once per halving of their number. A group
    // holds at most MaxMergedStreams, as each is an open file.
    // The last ones are merged first and their union takes their place at
    // the end: a later batch stays later.
    const int group = m_streams.GetSize() < MaxMergedStreams ? m_streams.GetSize() : MaxMergedStreams;
    const int first = m_streams.GetSize() - group;
    std::unique_ptr<CSortedStream> merged(new CSortedStream);
    merged->MergeAll(m_streams.GetData() + first, group);
    m_streams.DeleteAt(first, group);  // owned: deleted with their files
    m_streams.Add(merged.release());
  }
  std::unique_ptr<CSortedStream> result(m_streams[0]);
  m_streams.GetData()[0] = 0;
  m_streams.DeleteAt(0, 1);
  return result;
}

}  // namespace Morphology
