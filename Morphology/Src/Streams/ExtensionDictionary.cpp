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
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "FileSystem.h"
#include "LanguageData.h"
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

CExtDictionaryUpdate::CExtDictionaryUpdate(CLanguageData& data) : m_data(data) {
  const Zent::CUnicodeString& path = data.GetExtensionPathInUse();
  if (!m_lock.Acquire(Zent::ReplaceExtension(path, L".zml")))
    Zent::RaiseCheckError(ERR_MX_CANT_ACCESS_EXTENSION_DICTIONARY, path);
  if (!Zent::FileExists(path)) CExtDictionaryWriter(data).createEmptyExtDictionary(path);
  data.reloadExtDictionary(true);
  m_newFileName = Zent::CTempFile::CreateTempName(Zent::CUnicodeString());
}

CExtDictionaryUpdate::~CExtDictionaryUpdate() {
  // The library's shutdown deletes what is still registered.
  if (!m_newFileName.IsEmpty()) Zent::CatchErrors([&] { Zent::CTempFile::Delete(m_newFileName); });
  m_lock.Release();
}

void CExtDictionaryUpdate::ReplaceExtDictionary() {
  ZENT_ASSERT(m_lock.IsHeld());
  CExtDictionaryWriter(m_data).installExtDictionaryFile(m_newFileName);
  // Mapped before the lock goes: the processor sees the file it just wrote,
  // not one another process put in its place meanwhile.
  m_data.reloadExtDictionary(true);
  m_lock.Release();
}

// The rewrites.

DWORD CExtDictionaryWriter::nextGeneration() const {
  return m_data.HasExtensionMapping() ? headerU32(m_data.GetExtensionHeader(), MorphoDictionaryRevision) + 1 : 0;
}

void CExtDictionaryWriter::writeDictionaryFile(CSortedStream* stems, int kind, DWORD headerWord12, DWORD generation,
                                               const Zent::CUnicodeString& file) const {
  CDictionaryBuilder builder;
  if (stems) {
    stems->Rewind();
    CStem stem;
    while (stems->ReadRecord(stem)) builder.AddStem(stem);
  }
  Zent::CPagedBitSet<> symbols;
  for (int page = 0; page < 64; ++page) {
    if (!m_data.GetAlphabet().IsPagePresent(page)) continue;
    for (int c = page * 1024; c < (page + 1) * 1024; ++c)
      if (m_data.GetAlphabet().Has(static_cast<wchar_t>(c))) symbols.Include(c);
  }
  WORD modelId = m_data.GetModel() ? m_data.GetModel()->GetModelId() : 0;
  builder.WriteToFile(file, kind, modelId, generation, m_data.GetLanguageId(), symbols, headerWord12);
}

void CExtDictionaryWriter::createEmptyExtDictionary(const Zent::CUnicodeString& path) {
  // Built in the private temporary folder and copied in whole: a failure leaves no
  // half-written base.zme.
  Zent::CTempFile built(Zent::GetPrivateTemporaryFolder(), Zent::CUnicodeString());
  writeDictionaryFile(0, ExtensionPartKind, EmptyExtensionHeaderWord12, 0, built.Name());
  ReplaceFileWithCopy(path, built.Name());
}

void CExtDictionaryWriter::rebuildDictionaryPart(CSortedStream& stems, int kind, DWORD headerWord12,
                                                 const Zent::CUnicodeString& file) {
  if (!m_data.GetPart(kind)) {
    // Nothing old to merge with: the new stems are the part.
    writeDictionaryFile(&stems, kind, headerWord12, nextGeneration(), file);
    return;
  }
  std::unique_ptr<CSortedStream> existing = SortedStemsOfPart(*m_data.GetPart(kind));
  // Of a stem that is both old and new, the new record is kept.
  CSortedStream merged;
  merged.MergeStreams(*existing, stems);
  existing.reset();
  writeDictionaryFile(&merged, kind, headerWord12, nextGeneration(), file);
}

void CExtDictionaryWriter::installExtDictionaryFile(const Zent::CUnicodeString& newFile) {
  ReplaceFileWithCopy(m_data.GetExtensionPathInUse(), newFile);
}

void CExtDictionaryWriter::replaceExtDictionaryFromStream(CSortedStream& stems) {
  NamingUserFile(m_data.GetExtensionPathInUse(), Zent::CUnicodeString(), [&] {
    CExtDictionaryUpdate update(m_data);
    DWORD headerWord12 = m_data.HasDictionaryMapping() ? headerU32(m_data.GetDictionaryHeader(), HeaderWord12)
                                                       : headerU32(m_data.GetExtensionHeader(), HeaderWord12);
    rebuildDictionaryPart(stems, ExtensionPartKind, headerWord12, update.GetNewFileName());
    update.ReplaceExtDictionary();
  });
}

bool CExtDictionaryWriter::removeStemsFromExtDictionary(CSortedStream& stems) {
  return NamingUserFile(m_data.GetExtensionPathInUse(), Zent::CUnicodeString(), [&] { return removeStems(stems); });
}

bool CExtDictionaryWriter::removeStems(CSortedStream& stems) {
  CExtDictionaryUpdate update(m_data);
  std::unique_ptr<CSortedStream> existing;
  if (m_data.GetPart(ExtensionPartKind)) {
    existing = SortedStemsOfPart(*m_data.GetPart(ExtensionPartKind));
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

bool CExtDictionaryWriter::mapsAnyOfStems(CSortedStream& stems) const {
  if (!m_data.GetPart(ExtensionPartKind)) return false;
  std::unique_ptr<CSortedStream> existing = SortedStemsOfPart(*m_data.GetPart(ExtensionPartKind));
  CSortedStream rest;
  return rest.SubtractStreams(*existing, stems);
}

void CExtDictionaryWriter::ClearExtDictionary() {
  if (!m_data.GetPart(ExtensionPartKind)) return;
  NamingUserFile(m_data.GetExtensionPathInUse(), Zent::CUnicodeString(), [&] {
    CExtDictionaryUpdate update(m_data);
    writeDictionaryFile(0, ExtensionPartKind, EmptyExtensionHeaderWord12, nextGeneration(), update.GetNewFileName());
    update.ReplaceExtDictionary();
  });
}

}  // namespace Morphology
