#include "SortedStream.h"

#include <algorithm>
#include <vector>

#include "Assert.h"
#include "CloseOwned.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "TempFile.h"

namespace Morphology {

namespace {

enum { StreamBufferSize = 4096 };

// The file is new and empty: opened without truncating it, which on ext4
// would also write it to the disk when it is closed.
const UINT WriteFlags =
    Zent::CFile::OF_Create | Zent::CFile::OF_NoTruncate | Zent::CFile::OF_Write | Zent::CFile::OF_ShareDenyWrite;
const UINT ReadFlags = Zent::CFile::OF_Read | Zent::CFile::OF_ShareDenyWrite;

}  // namespace

CSortedStream::CSortedStream()
    : m_fileName(Zent::CTempFile::CreateTempName(Zent::CUnicodeString())), m_archive(0) {}

CSortedStream::~CSortedStream() {
  delete m_archive;  // a failing final flush is dropped with the file
  m_archive = 0;
  if (m_file.IsOpen()) m_file.Abort();
  // Never out of a destructor; shutdown deletes what is left.
  Zent::CatchErrors([&] { Zent::CTempFile::Delete(m_fileName); });
}

void CSortedStream::closeArchive() { CloseOwned(m_archive); }

void CSortedStream::OpenForWrite() {
  closeArchive();
  if (m_file.IsOpen()) m_file.Close();
  m_file.Open(m_fileName, WriteFlags);
  if (m_file.GetLength() > 0) m_file.SetLength(0);
  m_archive = new Zent::CArchive(&m_file, Zent::CArchive::store, StreamBufferSize);
}

void CSortedStream::SwitchToRead() {
  closeArchive();
  m_file.Close();
  m_file.Open(m_fileName, ReadFlags);
  m_archive = new Zent::CArchive(&m_file, Zent::CArchive::load, StreamBufferSize);
}

void CSortedStream::Rewind() {
  closeArchive();
  m_file.Seek(0, 0);
  m_archive = new Zent::CArchive(&m_file, Zent::CArchive::load, StreamBufferSize);
}

bool CSortedStream::IsFinished() const {
  ZENT_ASSERT(m_archive != 0);
  return m_archive->IsEndOfArchive();
}

bool CSortedStream::ReadRecord(CStem& stem) {
  ZENT_ASSERT(m_archive != 0);
  if (IsFinished()) return false;
  stem.Load(*m_archive);
  return true;
}

void CSortedStream::write(const CStem& stem) { stem.Store(*m_archive); }

void CSortedStream::Create(const Zent::CArray<const CStem*>& stems) {
  OpenForWrite();
  for (int i = 0; i < stems.GetSize(); ++i) {
    if (i > 0) {
      int order = CStem::Compare(*stems[i], *stems[i - 1]);
      ZENT_ASSERT(order >= 0);
      if (order == 0) continue;
    }
    write(*stems[i]);
  }
  SwitchToRead();
}

void CSortedStream::Create(CHeldStem* const* stems, int count) {
  OpenForWrite();
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      int order = CompareHeldStems(*stems[i], *stems[i - 1]);
      ZENT_ASSERT(order >= 0);
      if (order == 0) continue;
    }
    StoreStemRecord(*m_archive, stems[i]->text, stems[i]->length, stems[i]->attributes);
  }
  SwitchToRead();
}

void CSortedStream::writeStreamToArchive(CSortedStream& source) {
  ZENT_ASSERT(m_archive != 0 && m_archive->IsStoring());
  CStem stem;
  while (source.ReadRecord(stem)) write(stem);
}

void CSortedStream::MergeStreams(CSortedStream& first, CSortedStream& second) {
  OpenForWrite();
  first.Rewind();
  second.Rewind();
  if (first.IsFinished()) writeStreamToArchive(second);
  else if (second.IsFinished()) writeStreamToArchive(first);
  else merge(first, second);
  SwitchToRead();
}

void CSortedStream::merge(CSortedStream& first, CSortedStream& second) {
  CStem x, y;
  first.ReadRecord(x);
  second.ReadRecord(y);
  for (;;) {
    if (CStem::Compare(y, x) < 0) {
      write(y);
      if (!second.ReadRecord(y)) {
        write(x);
        writeStreamToArchive(first);
        break;
      }
    } else {
      // Of two equal records the second input's is the one written.
      if (CStem::Compare(x, y) < 0) write(x);
      if (!first.ReadRecord(x)) {
        write(y);
        writeStreamToArchive(second);
        break;
      }
    }
  }
  ZENT_ASSERT(first.IsFinished() && second.IsFinished());
}

void CSortedStream::MergeAll(CSortedStream* const* streams, int count) {
  ZENT_ASSERT(count > 0);
  OpenForWrite();
  // A heap of the streams by their current record, the smallest on top;
  // every record is read and written once, whatever the number of streams.
  // Of equal records the last stream's comes first and is the one written,
  // as the second's is in a merge of two: the fields outside the order are
  // the latest.
  std::vector<CStem> current(count);
  std::vector<int> heap;
  auto after = [&](int a, int b) {
    const int order = CStem::Compare(current[a], current[b]);
    return order > 0 || (order == 0 && a < b);
  };
  for (int i = 0; i < count; ++i) {
    streams[i]->Rewind();
    if (streams[i]->ReadRecord(current[i])) heap.push_back(i);
  }
  std::make_heap(heap.begin(), heap.end(), after);
  auto advance = [&](int i) {
    if (!streams[i]->ReadRecord(current[i])) return;
    heap.push_back(i);
    std::push_heap(heap.begin(), heap.end(), after);
  };
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    const int smallest = heap.back();
    heap.pop_back();
    write(current[smallest]);
    // The same record in earlier streams: not written again.
    while (!heap.empty() && CStem::Compare(current[heap.front()], current[smallest]) == 0) {
      std::pop_heap(heap.begin(), heap.end(), after);
      const int same = heap.back();
      heap.pop_back();
      advance(same);
    }
    advance(smallest);
  }
  SwitchToRead();
}

bool CSortedStream::SubtractStreams(CSortedStream& first, CSortedStream& second) {
  OpenForWrite();
  first.Rewind();
  second.Rewind();
  bool removed = false;
  if (!first.IsFinished()) {
    if (second.IsFinished()) writeStreamToArchive(first);
    else subtract(first, second, removed);
  }
  SwitchToRead();
  return removed;
}

void CSortedStream::subtract(CSortedStream& first, CSortedStream& second, bool& removed) {
  CStem x, y;
  first.ReadRecord(x);
  second.ReadRecord(y);
  for (;;) {
    if (CStem::Compare(y, x) < 0) {
      if (!second.ReadRecord(y)) {
        write(x);
        break;
      }
    } else {
      if (CStem::Compare(x, y) < 0) write(x);
      else removed = true;
      if (!first.ReadRecord(x)) break;
    }
  }
  writeStreamToArchive(first);
}

}  // namespace Morphology
