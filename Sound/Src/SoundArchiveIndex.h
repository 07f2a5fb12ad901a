// The word index at the head of a sound archive.
#ifndef SOUND_SOUNDARCHIVEINDEX_H
#define SOUND_SOUNDARCHIVEINDEX_H

#include "Archive.h"
#include "Array.h"
#include "Map.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

struct SoundArchiveIndexEntry {
  Zent::CUnicodeString name;  // lower-cased
  LONGLONG start;             // first sample in the stream (samples per channel)
  LONGLONG count;             // samples of the word
  SoundArchiveIndexEntry() : start(0), count(0) {}
};

class CSoundArchiveIndex {
 public:
  CSoundArchiveIndex() : m_positions(31), m_total(0) {}

  // Loading: the entry count, then per entry the name line, the stored
  // start (ignored: words lie back to back in index order) and the sample
  // count. Storing writes the same layout with the running starts.
  // A negative entry or sample count is a bad archive.
  void Serialize(Zent::CArchive& archive);

  // Appends a word whose samples follow those added before it.
  void Add(const Zent::CUnicodeString& name, LONGLONG count);
  void RemoveAll();

  // The first entry of the lower-cased name, or 0.
  const SoundArchiveIndexEntry* Find(const Zent::CUnicodeString& lowerName) const;

  int GetCount() const { return m_entries.GetSize(); }
  const SoundArchiveIndexEntry& GetEntry(int i) const { return m_entries[i]; }
  LONGLONG GetTotal() const { return m_total; }

 private:
  Zent::CArray<SoundArchiveIndexEntry> m_entries;
  Zent::CMap<Zent::CUnicodeString, int> m_positions;
  // 64 bits: the samples of a long archive pass 2^31 (37 hours at 16 kHz).
  LONGLONG m_total;
};

}  // namespace TavimoNamespace

#endif
