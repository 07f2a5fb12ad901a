/*
 * Builds file exceptions from a library cause or an errno value and throws them by pointer. An
 * errno value passes through FromErrno, which picks the cause with CauseFromErrno and keeps the
 * raw number beside it. GetErrorText later uses the cause as an index into the message table and
 * fills in the file name. The catcher ends up holding the object and gives it up with Delete, as
 * RethrowFileExceptionAs does.
 */
#include "FileException.h"

#include <errno.h>

#include "MessageTexts.h"

namespace Zent {

namespace {

// Indexed by the cause value, so the order must follow the cause constants and the upper bound of
// 15 in GetErrorText must follow the size.
CMessageName* const kCauseMessages[16] = {
    &ERR_FILE_GENERIC,           &ERR_FILE_GENERIC,           &ERR_FILE_NOT_FOUND,
    &ERR_FILE_BAD_PATH,          &ERR_FILE_TOO_MANY_OPEN_FILES, &ERR_FILE_ACCESS_DENIED,
    &ERR_FILE_INVALID_FILE,      &ERR_FILE_REMOVE_CURRENT_DIR, &ERR_FILE_DIRECTORY_FULL,
    &ERR_FILE_BAD_SEEK,          &ERR_FILE_HARD_IO,           &ERR_FILE_SHARING_VIOLATION,
    &ERR_FILE_LOCK_VIOLATION,    &ERR_FILE_DISK_FULL,         &ERR_FILE_END_OF_FILE,
    &ERR_FILE_ALREADY_EXISTS,
};

}  // namespace

CFileException::CFileException(int cause, const CUnicodeString& fileName)
    : m_osError(0), m_cause(cause), m_fileName(fileName) {}

CFileException::CFileException(int cause, int osError, const CUnicodeString& fileName)
    : m_osError(osError), m_cause(cause), m_fileName(fileName) {}

CFileException::~CFileException() {}

// The table the library has always used: it maps the first few errno values
// as if they were Win32 error codes (so a missing file is a bad path). A full
// disk or quota is told apart: the user can do something about it.
int CFileException::CauseFromErrno(int error) {
  static const int kCauses[8] = {None, AccessDenied, BadPath, Generic, Generic, HardIO, BadPath, Generic};
  if (error == ENOSPC || error == EDQUOT) return DiskFull;
  return error >= 0 && error <= 7 ? kCauses[error] : Generic;
}

CFileException* CFileException::FromErrno(int error, const CUnicodeString& fileName) {
  // Callers must get here before anything else changes errno.
  ZENT_ASSERT_AT(error == errno, "getFileExceptionType", "Zentile/Src/File", 533);
  CFileException* e = new CFileException(CauseFromErrno(error), fileName);
  e->m_osError = error;
  return e;
}

CUnicodeString CFileException::GetErrorText() const {
  ZENT_ASSERT(m_cause != None);
  // A cause outside 1 to 15 gets the generic text instead of reading past the table.
  const CMessageName& message = m_cause > 0 && m_cause <= 15 ? *kCauseMessages[m_cause] : ERR_FILE_GENERIC;
  return FormatMessageText(message, m_fileName);
}

void ThrowFileException(int cause, const CUnicodeString& fileName) {
  CFileException* error;
  {
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    error = new CFileException(cause, fileName);
  }
  throw error;
}

void ThrowFileExceptionFromErrno(int error, const CUnicodeString& fileName) {
  CFileException* exception;
  {
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    exception = CFileException::FromErrno(error, fileName);
  }
  throw exception;
}

void RethrowFileExceptionAs(CFileException* error, const CUnicodeString& fileName) {
  // Both values are read before Delete, after which the old object must not be touched; fileName
  // must not refer to a string inside it either.
  const int cause = error->GetCause();
  const int osError = error->GetOsError();
  error->Delete();
  CFileException* renamed;
  {
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    renamed = new CFileException(cause, osError, fileName);
  }
  throw renamed;
}

}  // namespace Zent
