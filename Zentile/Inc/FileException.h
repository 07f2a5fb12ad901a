// File errors: a cause (the table below) and the file's name.
#ifndef ZENTILE_FILEEXCEPTION_H
#define ZENTILE_FILEEXCEPTION_H

#include "Exception.h"

namespace Zent {

class CFileException : public CException {
 public:
  enum {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIO = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
    AlreadyExists = 15
  };

  CFileException(int cause, const CUnicodeString& fileName);
  CFileException(int cause, int osError, const CUnicodeString& fileName);
  // From an errno value, which must be the current errno.
  static CFileException* FromErrno(int error, const CUnicodeString& fileName);
  ~CFileException() override;
  // The cause's message with the file name as %0.
  CUnicodeString GetErrorText() const override;

  int GetOsError() const { return m_osError; }
  int GetCause() const { return m_cause; }
  const CUnicodeString& GetFileName() const { return m_fileName; }

  static int CauseFromErrno(int error);

 private:
  int m_osError;
  int m_cause;
  CUnicodeString m_fileName;
};

[[noreturn]] void ThrowFileException(int cause, const CUnicodeString& fileName);
[[noreturn]] void ThrowFileExceptionFromErrno(int error, const CUnicodeString& fileName);
// Deletes error and throws its cause and OS error again under fileName: for a
// failure in a working file that the user knows only as the file it becomes.
[[noreturn]] void RethrowFileExceptionAs(CFileException* error, const CUnicodeString& fileName);

}  // namespace Zent

#endif
