// The abstract random-access file with its text encoding and byte-order
// marks, and the disk file over the emulated Win32 file functions.
#ifndef ZENTILE_FILE_H
#define ZENTILE_FILE_H

#include "Array.h"
#include "FileException.h"
#include "TextEncoding.h"
#include "UnicodeString.h"
#include "WinTypes.h"
#include "ZentTime.h"

namespace Zent {

class CBaseFile {
 public:
  CBaseFile() : m_textEncoding(TE_Utf16), m_bigEndian(false) {}
  virtual ~CBaseFile() {}

  virtual CUnicodeString GetDisplayName() const = 0;
  virtual int Read(void* buffer, int count) = 0;
  virtual void Write(const void* buffer, int count) = 0;
  virtual LONGLONG GetPosition() const = 0;
  virtual LONGLONG Seek(LONGLONG offset, int origin) = 0;
  virtual void SetLength(LONGLONG length) = 0;
  virtual LONGLONG GetLength() const = 0;
  virtual void Abort() = 0;
  virtual void Flush() = 0;
  virtual void Close() = 0;
  virtual CUnicodeString GetFileName() const;

  int GetLength32() const;
  // Throws CFileException cause 14 when fewer bytes arrive.
  void ReadExactly(void* buffer, int count);

  int GetTextEncoding() const { return m_textEncoding; }
  void SetTextEncoding(int encoding) { m_textEncoding = encoding; }
  bool IsBigEndian() const { return m_bigEndian; }
  void SetBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }

  // From a byte-order mark; without head bytes, reads the file's first ones.
  void DetectTextEncoding(const BYTE* head = 0, int count = 0);
  void SeekToTextBegin();
  LONGLONG CalcTextLength();
  void WriteByteOrderMark(int encoding = TE_FileDefault, bool bigEndian = false);
  void WriteWchar(wchar_t c, int encoding = TE_FileDefault, bool bigEndian = false);
  // No byte-order mark; UTF-16 keeps each character's low 16 bits only.
  void WriteText(const CUnicodeString& text, int encoding = TE_FileDefault, bool bigEndian = false);

 protected:
  int m_textEncoding;
  bool m_bigEndian;
};

struct CFileStatus {
  CTime m_ctime;  // creation
  CTime m_mtime;  // last modification
  CTime m_atime;  // last access
  LONGLONG m_size;
  DWORD m_attribute;
  CUnicodeString m_szFullName;
  CFileStatus() : m_size(0), m_attribute(0) {}
};

class CFile : public CBaseFile {
 public:
  enum {
    OF_Read = 0x0000,
    OF_Write = 0x0001,
    OF_ReadWrite = 0x0002,
    OF_ShareDefault = 0x0000,
    OF_ShareExclusive = 0x0010,
    OF_ShareDenyWrite = 0x0020,
    OF_ShareDenyRead = 0x0030,
    OF_ShareDenyNone = 0x0040,
    OF_Create = 0x1000,
    OF_NoTruncate = 0x2000
  };

  CFile();
  explicit CFile(HANDLE handle);
  CFile(const CUnicodeString& name, UINT openFlags);
  ~CFile() override;

  // True, or a thrown CFileException: callers need not test the result.
  bool Open(const CUnicodeString& name, UINT openFlags, DWORD attributes = 128);
  bool Create(const CUnicodeString& name, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
              DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE GetHandle() const { return m_handle; }

  CUnicodeString GetDisplayName() const override;
  int Read(void* buffer, int count) override;
  // Writes everything or throws (a full disk is never silent).
  void Write(const void* buffer, int count) override;
  LONGLONG GetPosition() const override;
  LONGLONG Seek(LONGLONG offset, int origin) override;
  void SetLength(LONGLONG length) override;
  LONGLONG GetLength() const override;
  void Abort() override;
  void Flush() override;
  void Close() override;
  CUnicodeString GetFileName() const override;

  void GetStatus(CFileStatus& status) const;
  static void GetStatus(const CUnicodeString& name, CFileStatus& status);

  static CUnicodeString ReadText(const CUnicodeString& name, UINT codePage);
  static void WriteTextFile(const CUnicodeString& name, const CUnicodeString& text);
  static void WriteTextLines(const CUnicodeString& name, const CArray<CUnicodeString>& lines);

 private:
  [[noreturn]] void throwLastError() const;
  bool closeHandle();

  HANDLE m_handle;
  CUnicodeString m_fileName;
};

}  // namespace Zent

#endif
