// The process-wide sound engine: the folders that hold sound archives, the
// archives opened so far, and the WAV file of the word last asked for.
#ifndef SOUND_SOUNDENGINE_H
#define SOUND_SOUNDENGINE_H

#include "Array.h"
#include "FastArray.h"
#include "Map.h"
#include "SoundArchive.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// Results of CSoundEngine::OpenSoundArchive.
enum {
  SE_Opened = 0,        // open now or before
  SE_NotFound = 1,      // no folder holds a readable archive of the name
  SE_InvalidArchive = 2
};

class CSoundEngine {
 public:
  typedef Zent::CFastArray<BYTE, 1> CWavData;

  CSoundEngine();
  ~CSoundEngine();

  // Later searches look in these folders, in order; open archives and the
  // cached WAV stay.
  void SetSoundPathes(const Zent::CArray<Zent::CUnicodeString>& folders);
  // Forgets the folders and the cached WAV, closes every archive.
  void Reset();

  // An archive name is a plain file name without its ".tsa" extension.
  bool HasSoundArchive(const Zent::CUnicodeString& archive);
  // Asserts that folders are set.
  int OpenSoundArchive(const Zent::CUnicodeString& archive);
  bool IsSoundArchiveOpened(const Zent::CUnicodeString& archive) const;
  // The archive must be open (asserted).
  bool HasSound(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive);
  // The whole WAV file of the word from the archive, which must be open and
  // hold the word (asserted). A word the archive's data cannot render (a
  // damaged stream, more samples than a WAV file holds) raises
  // ERR_BAD_ARCHIVE with the archive's path. Valid until the next call of
  // the engine.
  const CWavData& GetWavFile(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive);
  // The same WAV written to a file (created or truncated); file errors
  // propagate as file exceptions and leave no partial file behind.
  void SaveWavFile(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive,
                   const Zent::CUnicodeString& path);

  // A name that stays inside the sound folders: not empty, no path
  // separator, no "..", no drive, no unit 0.
  static bool IsPlainArchiveName(const Zent::CUnicodeString& archive);

 private:
  CSoundEngine(const CSoundEngine&);
  CSoundEngine& operator=(const CSoundEngine&);

  int findSoundArchiveFile(const Zent::CUnicodeString& archive, Zent::CUnicodeString& path) const;
  int loadSoundArchive(const Zent::CUnicodeString& archive, const Zent::CUnicodeString& path);
  ISoundArchive* openArchive(const Zent::CUnicodeString& archive) const;
  void refreshCache(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive);
  void updateCachedData(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive);
  void dropCache();

  Zent::CArray<Zent::CUnicodeString> m_folders;
  Zent::CMap<Zent::CUnicodeString, ISoundArchive*> m_archives;
  // The cache is current for one word of one archive: the same word of
  // another archive (another voice) is another sound.
  Zent::CUnicodeString m_cacheKey;
  Zent::CUnicodeString m_cacheArchive;
  bool m_cacheValid;
  CWavData m_cacheData;
};

// The one engine of the process, created on first use and never deleted.
CSoundEngine& GetSoundEngine();

}  // namespace TavimoNamespace

#endif
