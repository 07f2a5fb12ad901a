/*
 * Keeps the words of a sound archive in order and finds them by name. The entries sit in an array,
 * a map leads from the name to the array position, and a running total gives each new word its
 * start. Loading goes through Add, so starts are computed the same way as when words are added by
 * hand.
 */
#include "SoundArchiveIndex.h"

namespace TavimoNamespace {

void CSoundArchiveIndex::RemoveAll() {
  m_entries.RemoveAll();
  m_positions.DeleteAll();
  m_total = 0;
}

void CSoundArchiveIndex::Add(const Zent::CUnicodeString& name, LONGLONG count) {
  SoundArchiveIndexEntry entry;
  entry.name = name;
  // Find looks names up exactly as given, so its callers must pass them lower-cased too.
  entry.name.MakeLower();
  // Words of 100 and 50 samples start at 0 and 100 and leave the total at 150.
  entry.start = m_total;
  entry.count = count;
  int position = m_entries.Add(entry);
  m_positions.Add(entry.name, position);
  m_total += count;
}

const SoundArchiveIndexEntry* CSoundArchiveIndex::Find(const Zent::CUnicodeString& lowerName) const {
  int position;
  if (!m_positions.Lookup(lowerName, position)) return 0;
  return &m_entries[position];
}

void CSoundArchiveIndex::Serialize(Zent::CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WritePackedCount(static_cast<unsigned int>(m_entries.GetSize()));
    for (int i = 0; i < m_entries.GetSize(); ++i) {
      const SoundArchiveIndexEntry& e = m_entries[i];
      archive.WriteUnicodeString(e.name, true);
      archive.WritePackedCount(static_cast<unsigned int>(e.start));
      archive.WritePackedCount(static_cast<unsigned int>(e.count));
    }
    return;
  }
  // Also resets the total; otherwise the loaded starts would continue from the old ones.
  RemoveAll();
  int n = archive.ReadPackedCount();
  if (n < 0) archive.RaiseBadArchive();
  // Entries are read as they arrive: a damaged count meets the end of the
  // file before it can size anything.
  for (int i = 0; i < n; ++i) {
    Zent::CUnicodeString name;
    archive.ReadUnicodeLine(name);
    archive.ReadPackedCount();  // the stored start
    int count = archive.ReadPackedCount();
    if (count < 0) archive.RaiseBadArchive();
    Add(name, count);
  }
}

}  // namespace TavimoNamespace
