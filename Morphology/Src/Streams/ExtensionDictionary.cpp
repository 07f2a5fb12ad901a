// The extension dictionary files of a processor: mapping base.zme through
// a private working copy, and the empty, clear, merge and remove rewrites,
// each built beside base.zme and put in its place in one rename.
// 64-bit inodes and sizes also on 32-bit builds.
#define _FILE_OFFSET_BITS 64
#include "ExtensionDictionary.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "DictionaryBuilder.h"
#include "DictionaryWalk.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "FileException.h"
#include "FileSystem.h"
#include "LanguageDictionaries.h"
#include "MorphologyMessages.h"
#include "SortedStream.h"
#include "TempFile.h"
#include "ZentString.h"

namespace Morphology {

namespace {

enum { HeaderWord12 = 12, EmptyExtensionHeaderWord12 = 1, LockAttempts = 3 };

DWORD headerU32(const BYTE* header, int offset) {
  return static_cast<DWORD>(header[offset]) | static_cast<DWORD>(header[offset + 1]) << 8 |
         static_cast<DWORD>(header[offset + 2]) << 16 | static_cast<DWORD>(header[offset + 3]) << 24;
}

void renameFile(const Zent::CUnicodeString& from, const Zent::CUnicodeString& to) {
  if (rename(Zent::UnicodeToUtf8(from).GetText(), Zent::UnicodeToUtf8(to).GetText()) != 0)
    Zent::ThrowFileExceptionFromErrno(errno, to);
}

CRenameStep& renameStep() {
  static CRenameStep step = renameFile;
  return step;
}

ULONGLONG lengthOf(const Zent::CUnicodeString& path) {
  Zent::CFileStatus status;
  Zent::CFile::GetStatus(path, status);
  return status.m_size < 0 ? 0 : static_cast<ULONGLONG>(status.m_size);
}

// The first parameter of a check error, named again: the header check
// names the file it read, the working copy, and the user knows base.zme.
[[noreturn]] void raiseFor(Zent::CCheckException* error, const Zent::CUnicodeString& path) {
  const Zent::CMessageName& message = error->GetMessage();
  error->Delete();
  Zent::RaiseCheckError(message, path);
}

}  // namespace

CRenameStep SetExtensionRenameStep(CRenameStep step) {
  CRenameStep old = renameStep();
  renameStep() = step ? step : renameFile;
  return old;
}

void ReplaceFileWithCopy(const Zent::CUnicodeString& target, const Zent::CUnicodeString& source) {
  // Beside the target, so that the rename stays inside one file system.
  Zent::CUnicodeString beside = Zent::CreateTempFileName(Zent::GetFolderPart(target));
  try {
    NamingUserFile(target, beside, [&] {
      Zent::CopyFileTo(beside, source);
      renameStep()(beside, target);
    });
  } catch (...) {
    Zent::TryRemoveFile(beside);
    throw;
  }
}

// The lock file.

bool CExtensionLock::Acquire(const Zent::CUnicodeString& path) {
  Release();
  Zent::CString name = Zent::UnicodeToUtf8(path);
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    int fd = open(name.GetText(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    // The previous holder removes the file before it lets go: the lock
    // counts only while the locked file is still the one at the path.
    struct stat locked, current;
    if (fstat(fd, &locked) == 0 && stat(name.GetText(), &current) == 0 && locked.st_dev == current.st_dev &&
        locked.st_ino == current.st_ino) {
      m_fd = fd;
      m_path = path;
      return true;
    }
    close(fd);
  }
  return false;
}

void CExtensionLock::Release() {
  if (m_fd < 0) return;
  unlink(Zent::UnicodeToUtf8(m_path).GetText());
  close(m_fd);
  m_fd = -1;
  m_path.Empty();
}

// One replacement.

CExtDictionaryUpdate::CExtDictionaryUpdate(CLanguageDictionaries& processor) : m_processor(processor) {
  const Zent::CUnicodeString& path = processor.GetExtensionPathInUse();
  if (!m_lock.Acquire(Zent::ReplaceExtension(path, L".zml")))
    Zent::RaiseCheckError(ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY, path);
  if (!Zent::FileExists(path)) processor.createEmptyExtDictionary(path);
  processor.reloadExtDictionary(true);
  m_newFileName = Zent::CTempFile::CreateTempName(Zent::CUnicodeString());
}

CExtDictionaryUpdate::~CExtDictionaryUpdate() {
  if (!m_newFileName.IsEmpty()) {
    try {
      Zent::CTempFile::Delete(m_newFileName);
    } catch (Zent::CException* error) {
      error->Delete();  // the library's shutdown deletes what is still registered
    }
  }
  m_lock.Release();
}

void CExtDictionaryUpdate::ReplaceExtDictionary() {
  ZENT_ASSERT(m_lock.IsHeld());
  m_processor.installExtDictionaryFile(m_newFileName);
  // Mapped before the lock goes: the processor sees the file it just wrote,
  // not one another process put in its place meanwhile.
  m_processor.reloadExtDictionary(true);
  m_lock.Release();
}

// The processor's side.

void CLanguageDictionaries::reloadExtDictionary(bool raise) {
  ZENT_ASSERT(m_extensionPathInUse.GetLength() > 0);
  delete m_parts[ExtensionPartKind];
  m_parts[ExtensionPartKind] = 0;
  m_extensionMapping.Close();
  m_extensionHeaderRead = 0;
  // The copy's name is ours only while it is registered: the library's
  // shutdown deletes the copy and its folder.
  if (m_extensionCopyPath.GetLength() > 0 && Zent::CTempFile::IsRegistered(m_extensionCopyPath)) {
    Zent::TryRemoveFile(m_extensionCopyPath);
  } else {
    m_extensionCopyPath = Zent::CTempFile::CreateTempName(Zent::CUnicodeString());
  }
  // The processor maps its own copy: base.zme may be replaced or removed
  // while the processor is in use.
  Zent::CopyFileTo(m_extensionCopyPath, m_extensionPathInUse);
  DWORD offset = 0, size = 0;
  try {
    // An empty file cannot be mapped; it is as short as any other.
    if (lengthOf(m_extensionCopyPath) < DictionaryHeaderSize)
      Zent::RaiseCheckError(ERR_MX_INVALID_DICTIONARY_FILE, m_extensionPathInUse);
    m_extensionMapping.Open(m_extensionCopyPath, Zent::CFileMapping::ReadOnly);
    LANGID language = m_languageId;
    try {
      CheckDictionaryHeader(m_extensionMapping, language, m_modelFile.HasModel() ? GetModel()->GetModelId() : -1);
    } catch (Zent::CCheckException* error) {
      raiseFor(error, m_extensionPathInUse);
    }
    const BYTE* view = m_extensionMapping.OpenView(0, DictionaryHeaderSize);
    std::memcpy(m_extensionHeader, view, DictionaryHeaderSize);
    m_extensionMapping.CloseView(view);
    if (!m_languageSet) {
      setLanguageId(language);
      buildLanguageLetters();
    }
    addHeaderSymbols(m_extensionHeader);
    offset = headerU32(m_extensionHeader, MorphoDictionaryDirectory + 8 * ExtensionPartKind);
    size = headerU32(m_extensionHeader, ExtensionPartSizeOffset);
    if (size == 0) Zent::RaiseCheckError(ERR_MX_INVALID_EXT_DICTIONARY_FILE, m_extensionPathInUse);
  } catch (Zent::CCheckException* error) {
    m_extensionMapping.Close();
    if (raise) throw;
    // The user's file gone wrong costs the words in it, not the language.
    Zent::ReportException(error);
    error->Delete();
    return;
  }
  m_parts[ExtensionPartKind] = new CDictionaryPart(GetModel(), &m_extensionMapping, offset, size, ExtensionPartKind);
  // Damage found in the copy is the user's file's.
  m_parts[ExtensionPartKind]->SetFileName(m_extensionPathInUse);
  m_extensionHeaderRead = 1;
}

DWORD CLanguageDictionaries::nextGeneration() const {
  return m_extensionMapping.IsMapped() ? headerU32(m_extensionHeader, MorphoDictionaryRevision) + 1 : 0;
}

void CLanguageDictionaries::writeDictionaryFile(CSortedStream* stems, int kind, DWORD headerWord12, DWORD generation,
                                                const Zent::CUnicodeString& file) {
  CDictionaryBuilder builder;
  if (stems) {
    stems->Rewind();
    CStem stem;
    while (stems->ReadRecord(stem)) builder.AddStem(stem);
  }
  Zent::CPagedBitSet<> symbols;
  for (int page = 0; page < 64; ++page) {
    if (!m_dictionarySymbols.IsPagePresent(page)) continue;
    for (int c = page * 1024; c < (page + 1) * 1024; ++c)
      if (m_dictionarySymbols.Has(static_cast<wchar_t>(c))) symbols.Include(c);
  }
  WORD modelId = m_modelFile.HasModel() ? GetModel()->GetModelId() : 0;
  builder.WriteToFile(file, kind, modelId, generation, m_languageId, symbols, headerWord12);
}

void CLanguageDictionaries::createEmptyExtDictionary(const Zent::CUnicodeString& path) {
  // Built in the private temporary folder and copied in whole: a failure leaves no
  // half-written base.zme.
  Zent::CTempFile built(Zent::GetPrivateTemporaryFolder(), Zent::CUnicodeString());
  writeDictionaryFile(0, ExtensionPartKind, EmptyExtensionHeaderWord12, 0, built.Name());
  ReplaceFileWithCopy(path, built.Name());
}

void CLanguageDictionaries::rebuildDictionaryPart(CSortedStream& stems, int kind, DWORD headerWord12,
                                                  const Zent::CUnicodeString& file) {
  if (!m_parts[kind]) {
    // Nothing old to merge with: the new stems are the part.
    writeDictionaryFile(&stems, kind, headerWord12, nextGeneration(), file);
    return;
  }
  std::unique_ptr<CSortedStream> existing = SortedStemsOfPart(*m_parts[kind]);
  // Of a stem that is both old and new, the new record is kept.
  CSortedStream merged;
  merged.MergeStreams(*existing, stems);
  existing.reset();
  writeDictionaryFile(&merged, kind, headerWord12, nextGeneration(), file);
}

void CLanguageDictionaries::installExtDictionaryFile(const Zent::CUnicodeString& newFile) {
  ReplaceFileWithCopy(m_extensionPathInUse, newFile);
}

void CLanguageDictionaries::replaceExtDictionaryFromStream(CSortedStream& stems) {
  NamingUserFile(m_extensionPathInUse, Zent::CUnicodeString(), [&] {
    CExtDictionaryUpdate update(*this);
    DWORD headerWord12 = m_dictionaryMapping.IsMapped() ? headerU32(m_dictionaryHeader, HeaderWord12)
                                                        : headerU32(m_extensionHeader, HeaderWord12);
    rebuildDictionaryPart(stems, ExtensionPartKind, headerWord12, update.GetNewFileName());
    update.ReplaceExtDictionary();
  });
}

bool CLanguageDictionaries::removeStemsFromExtDictionary(CSortedStream& stems) {
  return NamingUserFile(m_extensionPathInUse, Zent::CUnicodeString(), [&] { return removeStems(stems); });
}

bool CLanguageDictionaries::removeStems(CSortedStream& stems) {
  CExtDictionaryUpdate update(*this);
  std::unique_ptr<CSortedStream> existing;
  if (m_parts[ExtensionPartKind]) {
    existing = SortedStemsOfPart(*m_parts[ExtensionPartKind]);
  } else {
    existing.reset(new CSortedStream);
    existing->Create(Zent::CArray<const CStem*>());
  }
  CSortedStream rest;
  bool removed = rest.SubtractStreams(*existing, stems);
  existing.reset();
  if (!removed) return false;
  writeDictionaryFile(&rest, ExtensionPartKind, EmptyExtensionHeaderWord12, nextGeneration(), update.GetNewFileName());
  update.ReplaceExtDictionary();
  return true;
}

bool CLanguageDictionaries::mapsAnyOfStems(CSortedStream& stems) const {
  if (!m_parts[ExtensionPartKind]) return false;
  std::unique_ptr<CSortedStream> existing = SortedStemsOfPart(*m_parts[ExtensionPartKind]);
  CSortedStream rest;
  return rest.SubtractStreams(*existing, stems);
}

void CLanguageDictionaries::ClearExtDictionary() {
  if (!m_parts[ExtensionPartKind]) return;
  NamingUserFile(m_extensionPathInUse, Zent::CUnicodeString(), [&] {
    CExtDictionaryUpdate update(*this);
    writeDictionaryFile(0, ExtensionPartKind, EmptyExtensionHeaderWord12, nextGeneration(), update.GetNewFileName());
    update.ReplaceExtDictionary();
  });
}

}  // namespace Morphology
