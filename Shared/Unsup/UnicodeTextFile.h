// A text file read and written line by line: a 4-byte byte-order word
// FF FE 00 00, then UTF-16 lines ending in CR LF.
#ifndef SHARED_UNSUP_UNICODETEXTFILE_H
#define SHARED_UNSUP_UNICODETEXTFILE_H

#include "Archive.h"
#include "File.h"
#include "MessageNames.h"
#include "UnicodeString.h"

extern Zent::CMessageName ERR_UNSUP_NOT_UNICODE_TEXT_FILE;
extern Zent::CMessageName ERR_UNSUP_UNICODE_REVERSE_BYTE_ORDER;

class CUnicodeTextFile {
 public:
  enum { ReadMode = 0, WriteMode = 1 };

  CUnicodeTextFile(const Zent::CUnicodeString& fileName, int mode, int archiveBufferSize = 4096);
  ~CUnicodeTextFile();

  // Opens in the direction of the mode; the first ReadLine or WriteLine does it.
  void Open();
  bool IsOpen() const { return m_archive != 0; }
  int GetMode() const { return static_cast<int>(m_mode); }
  // False at the end of the file.
  bool ReadLine(Zent::CUnicodeString& line);
  void WriteLine(const Zent::CUnicodeString& line);
  // Flushes and closes; nothing when not open.
  void Close();

 private:
  CUnicodeTextFile(const CUnicodeTextFile&);
  CUnicodeTextFile& operator=(const CUnicodeTextFile&);

  void openForReading();
  void openForWriting();

  DWORD m_reserved1;
  DWORD m_reserved2;
  Zent::CFile m_file;
  Zent::CArchive* m_archive;
  Zent::CUnicodeString m_fileName;
  int m_archiveBufferSize;
  DWORD m_mode;
};

// True when the file begins with FF FE 00 00 or FE FF 00 00.
bool IsUnicodeFile(const Zent::CUnicodeString& fileName);

#endif
