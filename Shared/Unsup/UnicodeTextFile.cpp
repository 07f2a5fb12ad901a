/*
 * Reads and writes UTF-16 lines through an archive laid over a file. m_archive doubles as the open
 * flag: ReadLine and WriteLine call Open when it is null, and Close sets it back to null, after
 * which the next call opens the file afresh.
 */
#include "UnicodeTextFile.h"

#include "Assert.h"
#include "ErrorBoundary.h"
#include "Exception.h"

ZENT_MESSAGE(ERR_UNSUP_NOT_UNICODE_TEXT_FILE, 1);
ZENT_MESSAGE(ERR_UNSUP_UNICODE_REVERSE_BYTE_ORDER, 0);

#define TEXT_FILE_SOURCE "Shared/Unsup/UnicodeTextFile"

namespace {
const DWORD ByteOrderWord = 0xFEFF;
}

CUnicodeTextFile::CUnicodeTextFile(const Zent::CUnicodeString& fileName, int mode, int archiveBufferSize)
    : m_reserved1(0),
      m_reserved2(0),
      m_archive(0),
      m_fileName(fileName),
      m_archiveBufferSize(archiveBufferSize),
      m_mode(static_cast<DWORD>(mode)) {}

CUnicodeTextFile::~CUnicodeTextFile() {
  // A destructor has no one to report a failed final flush to.
  Zent::CatchErrors([this] { Close(); });
}

void CUnicodeTextFile::Open() {
  ZENT_ASSERT_AT(m_archive == 0, "Open", TEXT_FILE_SOURCE, 30);
  if (m_mode == ReadMode)
    openForReading();
  else if (m_mode == WriteMode)
    openForWriting();
  else
    ZENT_ASSERT_FAIL_AT("Open", TEXT_FILE_SOURCE, 39);
}

void CUnicodeTextFile::openForReading() {
  m_file.Open(m_fileName, Zent::CFile::OF_Read);
  // Two bytes are the least that can hold a mark. The file is closed before the error is raised,
  // so the object stays unopened.
  if (m_file.GetLength() < 2) {
    m_file.Close();
    Zent::RaiseCheckError(ERR_UNSUP_NOT_UNICODE_TEXT_FILE, m_fileName);
  }
  m_file.DetectTextEncoding();
  m_file.SeekToTextBegin();
  m_archive = new Zent::CArchive(&m_file, Zent::CArchive::load, m_archiveBufferSize);
}

void CUnicodeTextFile::openForWriting() {
  m_file.Open(m_fileName, Zent::CFile::OF_Write | Zent::CFile::OF_Create);
  m_archive = new Zent::CArchive(&m_file, Zent::CArchive::store, m_archiveBufferSize);
  // Low byte first: 0xFEFF gives FF, then FE.
  const BYTE mark[4] = {static_cast<BYTE>(ByteOrderWord & 0xFF), static_cast<BYTE>(ByteOrderWord >> 8), 0, 0};
  m_archive->Write(mark, 4);
}

bool CUnicodeTextFile::ReadLine(Zent::CUnicodeString& line) {
  if (!m_archive) Open();
  line.Empty();
  return m_archive->ReadUnicodeLine(line);
}

void CUnicodeTextFile::WriteLine(const Zent::CUnicodeString& line) {
  if (!m_archive) Open();
  m_archive->WriteUnicodeString(line, true);
}

void CUnicodeTextFile::Close() {
  if (!m_archive) return;
  Zent::CArchive* archive = m_archive;
  // Cleared before the archive closes, so if that throws, the object already counts as closed and
  // the destructor will not delete the archive twice.
  m_archive = 0;
  try {
    archive->Close();
  } catch (...) {
    // A failed flush still frees the archive and closes the file before the error goes on to the
    // caller.
    delete archive;
    m_file.Close();
    throw;
  }
  delete archive;
  m_file.Close();
}

bool IsUnicodeFile(const Zent::CUnicodeString& fileName) {
  Zent::CFile file(fileName, Zent::CFile::OF_Read);
  BYTE head[4];
  int count = file.Read(head, 4);
  file.Close();
  if (count != 4) return false;
  // Put together low byte first: FF FE 00 00 becomes 0x0000FEFF, while FF FE 41 00 becomes
  // 0x0041FEFF and matches neither value.
  DWORD word = static_cast<DWORD>(head[0]) | (static_cast<DWORD>(head[1]) << 8) | (static_cast<DWORD>(head[2]) << 16) |
               (static_cast<DWORD>(head[3]) << 24);
  return word == 0xFEFF || word == 0xFFFE;
}
