#include "SoundEngine.h"

#include <climits>

#include "Assert.h"
#include "Exception.h"
#include "File.h"
#include "FileSystem.h"
#include "SoundOggArchive.h"

namespace TavimoNamespace {

namespace {

CSoundEngine* g_soundEngine = 0;

const wchar_t kArchiveExtension[] = L".tsa";

}  // namespace

CSoundEngine& GetSoundEngine() {
  if (!g_soundEngine) g_soundEngine = new CSoundEngine;
  return *g_soundEngine;
}

CSoundEngine::CSoundEngine() : m_archives(31), m_cacheValid(false) {}

CSoundEngine::~CSoundEngine() { Reset(); }

void CSoundEngine::SetSoundPathes(const Zent::CArray<Zent::CUnicodeString>& folders) { m_folders = folders; }

void CSoundEngine::Reset() {
  m_folders.RemoveAll();
  dropCache();
  for (int p = m_archives.GetFirst(); p >= 0; p = m_archives.GetNext(p)) {
    delete m_archives.GetValueAt(p);
    m_archives.GetValueAt(p) = 0;
  }
  m_archives.DeleteAll();
}

void CSoundEngine::dropCache() {
  m_cacheValid = false;
  m_cacheKey.Empty();
  m_cacheArchive.Empty();
  m_cacheData.SetSize(0);
}

bool CSoundEngine::IsPlainArchiveName(const Zent::CUnicodeString& archive) {
  int n = archive.GetLength();
  if (n == 0) return false;
  const wchar_t* text = archive.GetText();
  for (int i = 0; i < n; ++i) {
    wchar_t c = text[i];
    if (c == 0 || c == L'/' || c == L'\\' || c == L':') return false;
    if (c == L'.' && i + 1 < n && text[i + 1] == L'.') return false;
  }
  return true;
}

int CSoundEngine::findSoundArchiveFile(const Zent::CUnicodeString& archive, Zent::CUnicodeString& path) const {
  // Archive names come from dictionary files and from the application:
  // only a plain name may be joined to a sound folder.
  if (!IsPlainArchiveName(archive)) return 1;
  Zent::CUnicodeString fileName = archive + kArchiveExtension;
  for (int i = 0; i < m_folders.GetSize(); ++i) {
    Zent::CUnicodeString candidate = Zent::MergePath(m_folders[i], fileName);
    if (Zent::FileExists(candidate)) {
      path = candidate;
      return 0;
    }
  }
  return 1;
}

bool CSoundEngine::HasSoundArchive(const Zent::CUnicodeString& archive) {
  if (m_folders.IsEmpty()) return false;
  Zent::CUnicodeString path;
  return findSoundArchiveFile(archive, path) == 0;
}

int CSoundEngine::OpenSoundArchive(const Zent::CUnicodeString& archive) {
  ZENT_ASSERT(!m_folders.IsEmpty());
  if (m_archives.Has(archive)) return SE_Opened;
  Zent::CUnicodeString path;
  if (findSoundArchiveFile(archive, path) != 0) return SE_NotFound;
  return loadSoundArchive(archive, path);
}

int CSoundEngine::loadSoundArchive(const Zent::CUnicodeString& archive, const Zent::CUnicodeString& path) {
  CSoundOggArchive* opened = new CSoundOggArchive;
  int result = opened->Open(path);
  if (result != SA_Opened) {
    delete opened;
    if (result == SA_InvalidArchive) return SE_InvalidArchive;
    // Found a moment ago and gone (or unreadable) now: no folder holds it.
    if (result == SA_FileMissing) return SE_NotFound;
    ZENT_ASSERT(!"archive open result");
  }
  m_archives.Add(archive, opened);
  return SE_Opened;
}

bool CSoundEngine::IsSoundArchiveOpened(const Zent::CUnicodeString& archive) const {
  return m_archives.Has(archive);
}

ISoundArchive* CSoundEngine::openArchive(const Zent::CUnicodeString& archive) const {
  ISoundArchive* opened = m_archives.Get(archive);
  ZENT_ASSERT(opened != 0);
  ZENT_ASSERT(opened->IsOpened());
  return opened;
}

bool CSoundEngine::HasSound(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive) {
  return openArchive(archive)->HasSound(word);
}

void CSoundEngine::refreshCache(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive) {
  // Checked on every request, cached or not: a word no open archive holds
  // gets no WAV.
  ZENT_ASSERT(HasSound(word, archive));
  if (m_cacheValid && word == m_cacheKey && archive == m_cacheArchive) return;
  updateCachedData(word, archive);
}

void CSoundEngine::updateCachedData(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive) {
  ISoundArchive* opened = openArchive(archive);
  ZENT_ASSERT(opened->HasSound(word));
  LONGLONG size = opened->GetWavSize(word);
  // The size and the samples come from the file: a count no WAV file can
  // hold, or a stream that cannot give the word, is a damaged archive.
  if (size < WavHeaderSize || size > INT_MAX) Zent::RaiseCheckError(Zent::ERR_BAD_ARCHIVE, opened->GetPath());
  // Until the new word is complete the cache names nothing, so a failed
  // rendering cannot leave half-written bytes under the previous key.
  dropCache();
  int n = static_cast<int>(size);
  m_cacheData.SetSize(n);
  if (!opened->GetWav(word, m_cacheData.GetData(), n)) {
    m_cacheData.SetSize(0);
    Zent::RaiseCheckError(Zent::ERR_BAD_ARCHIVE, opened->GetPath());
  }
  m_cacheKey = word;
  m_cacheArchive = archive;
  m_cacheValid = true;
}

const CSoundEngine::CWavData& CSoundEngine::GetWavFile(const Zent::CUnicodeString& word,
                                                       const Zent::CUnicodeString& archive) {
  refreshCache(word, archive);
  return m_cacheData;
}

void CSoundEngine::SaveWavFile(const Zent::CUnicodeString& word, const Zent::CUnicodeString& archive,
                               const Zent::CUnicodeString& path) {
  refreshCache(word, archive);
  Zent::CFile file;
  file.Open(path, Zent::CFile::OF_Write | Zent::CFile::OF_Create);  // throws when it cannot
  try {
    file.Write(m_cacheData.GetData(), m_cacheData.GetSize());
    file.Close();
  } catch (Zent::CException*) {
    file.Abort();
    Zent::TryRemoveFile(path);
    throw;
  }
}

}  // namespace TavimoNamespace
