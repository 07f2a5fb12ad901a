// Replacing a processor's extension dictionary (base.zme): the rewrites,
// the holder of one replacement, the lock file that serialises replacements
// between processors and processes, and the one-step replacement of a file.
#ifndef MORPHOLOGY_EXTENSIONDICTIONARY_H
#define MORPHOLOGY_EXTENSIONDICTIONARY_H

#include "FileException.h"
#include "TempFile.h"
#include "UnicodeString.h"

namespace Morphology {

class CLanguageData;
class CSortedStream;

// An exclusive flock(2) lock on a lock file: held per open file, so a
// second holder in the same process is refused as one in another process.
class CExtensionLock {
 public:
  CExtensionLock() : m_fd(-1) {}
  ~CExtensionLock() { Release(); }

  // False when another holder has the lock or the file cannot be opened.
  bool Acquire(const Zent::CUnicodeString& path);
  bool IsHeld() const { return m_fd >= 0; }
  // Removes the lock file while still holding it, then closes it, so that
  // no later holder locks a file that is about to disappear.
  void Release();

 private:
  CExtensionLock(const CExtensionLock&);
  CExtensionLock& operator=(const CExtensionLock&);
  int m_fd;
  Zent::CUnicodeString m_path;
};

// One replacement: constructed (lock taken, base.zme present and mapped,
// a new file named), the caller writes the new file, ReplaceExtDictionary
// installs it, and the destructor cleans up on every exit.
class CExtDictionaryUpdate {
 public:
  // Raises ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY when the lock is taken.
  explicit CExtDictionaryUpdate(CLanguageData& data);
  ~CExtDictionaryUpdate();

  const Zent::CUnicodeString& GetNewFileName() const { return m_newFileName; }
  void ReplaceExtDictionary();

 private:
  CExtDictionaryUpdate(const CExtDictionaryUpdate&);
  CExtDictionaryUpdate& operator=(const CExtDictionaryUpdate&);
  CLanguageData& m_data;
  Zent::CUnicodeString m_newFileName;
  CExtensionLock m_lock;
};

// The rewrites of one processor's extension dictionary, each built beside
// base.zme and put in its place in one rename; the data then maps the new
// file.
class CExtDictionaryWriter {
 public:
  explicit CExtDictionaryWriter(CLanguageData& data) : m_data(data) {}

  void createEmptyExtDictionary(const Zent::CUnicodeString& path);
  // Rewrites base.zme with the stems merged in.
  void replaceExtDictionaryFromStream(CSortedStream& stems);
  // Rewrites base.zme without the stems; false (base.zme untouched) when
  // none of them was there.
  bool removeStemsFromExtDictionary(CSortedStream& stems);
  // Whether the extension part as the data maps it holds any of the stems
  // (another process may have changed base.zme since).
  bool mapsAnyOfStems(CSortedStream& stems) const;
  // Writes file with one part of a kind: the data's stems of that kind
  // merged with the new ones.
  void rebuildDictionaryPart(CSortedStream& stems, int kind, DWORD headerWord12, const Zent::CUnicodeString& file);
  // Puts a copy of the new file in place of base.zme.
  void installExtDictionaryFile(const Zent::CUnicodeString& newFile);
  void ClearExtDictionary();

 private:
  bool removeStems(CSortedStream& stems);
  // Builds a one-part file from the stems (none for an empty part).
  void writeDictionaryFile(CSortedStream* stems, int kind, DWORD headerWord12, DWORD generation,
                           const Zent::CUnicodeString& file) const;
  DWORD nextGeneration() const;

  CLanguageData& m_data;
};

// Puts a copy of source in place of target in one rename: target is the
// old file or the complete new one, never a half-written one. A failure
// leaves target as it was and removes the copy.
void ReplaceFileWithCopy(const Zent::CUnicodeString& target, const Zent::CUnicodeString& source);

// Runs f and gives what it gives. A file error in one of our working files
// (a temporary file of the library, or working: the new file made beside the
// user's) is raised again, with its cause, under userFile: the user knows
// that file, not the name it was built under.
template <class F>
auto NamingUserFile(const Zent::CUnicodeString& userFile, const Zent::CUnicodeString& working, F f) -> decltype(f()) {
  try {
    return f();
  } catch (Zent::CFileException* error) {
    const Zent::CUnicodeString& name = error->GetFileName();
    if ((!working.IsEmpty() && name == working) || Zent::IsLibraryTemporaryFile(name))
      Zent::RethrowFileExceptionAs(error, userFile);
    throw;
  }
}

// The last step of a replacement, rename(2) unless a test puts a failing
// one in its place (the suite runs as root, which no permission stops).
typedef void (*CRenameStep)(const Zent::CUnicodeString& from, const Zent::CUnicodeString& to);
// Returns the step in use; null restores rename(2).
CRenameStep SetExtensionRenameStep(CRenameStep step);

}  // namespace Morphology

#endif
