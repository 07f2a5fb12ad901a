// A run of stems in ascending stem order without repeats, kept in a
// temporary file of its own: written once (from a sorted array, as the
// union of two streams, or as one stream less another), then read any
// number of times from the start.
#ifndef MORPHOLOGY_SORTEDSTREAM_H
#define MORPHOLOGY_SORTEDSTREAM_H

#include "Archive.h"
#include "Array.h"
#include "File.h"
#include "MorphoDictionary.h"
#include "StemRecord.h"
#include "UnicodeString.h"

namespace Morphology {

class CSortedStream {
 public:
  // Takes a registered temporary name in the default temporary folder.
  CSortedStream();
  // Deletes the file and unregisters its name.
  ~CSortedStream();

  void OpenForWrite();
  void SwitchToRead();
  void Rewind();
  // False when the stream is finished.
  bool ReadRecord(CStem& stem);
  bool IsFinished() const;

  // Writes the stems (ascending; equal neighbours are written once) and
  // leaves the stream ready to read. A descending pair is an internal error.
  void Create(const Zent::CArray<const CStem*>& stems);
  void Create(CHeldStem* const* stems, int count);
  // This stream becomes the union of the two; of two equal records the
  // second's is kept.
  void MergeStreams(CSortedStream& first, CSortedStream& second);
  // This stream becomes the union of count streams (at least one) in one
  // pass; of records equal in several of them the last stream's is kept.
  void MergeAll(CSortedStream* const* streams, int count);
  // This stream becomes the records of first that second does not hold;
  // true when at least one was left out.
  bool SubtractStreams(CSortedStream& first, CSortedStream& second);

  const Zent::CUnicodeString& GetFileName() const { return m_fileName; }

 private:
  CSortedStream(const CSortedStream&);
  CSortedStream& operator=(const CSortedStream&);
  void writeStreamToArchive(CSortedStream& source);
  void merge(CSortedStream& first, CSortedStream& second);
  void subtract(CSortedStream& first, CSortedStream& second, bool& removed);
  void write(const CStem& stem);
  void closeArchive();

  Zent::CUnicodeString m_fileName;
  Zent::CFile m_file;
  Zent::CArchive* m_archive;
};

}  // namespace Morphology

#endif
