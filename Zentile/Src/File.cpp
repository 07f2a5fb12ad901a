// Files, text encodings and byte-order marks.
// 64-bit offsets, inodes and sizes also on 32-bit builds.
#define _FILE_OFFSET_BITS 64
#include "File.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "Archive.h"
#include "Assert.h"
#include "ErrorBoundary.h"
#include "FileApi.h"
#include "Kernel32.h"
#include "MultiByte.h"
#include "UtfConvertor.h"

// Source name given to the failed assertions in Open.
#define FILE_SOURCE "Zentile/Src/File"

namespace Zent {

namespace {

// 1200 and 1201 are UTF-16 in little and big endian, 12000 and 12001 the same for UTF-32. The byte
// order has no effect on the other encodings, and an encoding not listed gets the ANSI code page.
UINT codePageOf(int encoding, bool bigEndian) {
  switch (encoding) {
    case TE_Utf8: return CP_UTF8;
    case TE_Utf16: return bigEndian ? 1201 : 1200;
    case TE_Utf32: return bigEndian ? 12001 : 12000;
    default: return GetACP();
  }
}

}  // namespace

CUnicodeString CBaseFile::GetFileName() const { return CUnicodeString(L"CBaseFile"); }

int CBaseFile::GetLength32() const {
  LONGLONG length = GetLength();
  // The limit itself is refused, so the largest accepted length is 2147483646.
  ZENT_ASSERT(length < 0x7FFFFFFF);
  return static_cast<int>(length);
}

void CBaseFile::ReadExactly(void* buffer, int count) {
  // One call to Read has to deliver the full count. When it raises EndOfFile, the buffer may be
  // partly filled and the position already moved.
  if (Read(buffer, count) < count) ThrowFileException(CFileException::EndOfFile, GetFileName());
}

void CBaseFile::DetectTextEncoding(const BYTE* head, int count) {
  BYTE bytes[4] = {0, 0, 0, 0};
  // Without bytes from the caller, the first four are read from the file and the old position is
  // restored. A shorter file lowers count, so the zero padding is not taken for file data.
  if (!head || count == 0) {
    LONGLONG position = GetPosition();
    Seek(0, 0);
    count = Read(bytes, 4);
    Seek(position, 0);
    head = bytes;
  }
  m_textEncoding = DetectByteOrderMark(head, count, m_bigEndian);
}

void CBaseFile::SeekToTextBegin() {
  Seek(0, 0);
  // The offsets are the sizes of the byte-order marks. The encoding must come from a mark that is
  // really there; otherwise the first bytes of the text would be skipped.
  switch (m_textEncoding) {
    case TE_Utf8: Seek(3, 0); break;
    case TE_Utf16: Seek(2, 0); break;
    case TE_Utf32: Seek(4, 0); break;
    default: break;
  }
}

// Counts code units from the current position, not from the start of the file. Ten bytes left give
// 5 in UTF-16 and 2 in UTF-32, with incomplete units dropped. UTF-8 characters vary in size, so -1
// says the count is unknown.
LONGLONG CBaseFile::CalcTextLength() {
  LONGLONG rest = GetLength() - GetPosition();
  switch (m_textEncoding) {
    case TE_CodePage: return rest;
    case TE_Utf8: return -1;
    case TE_Utf16: return rest / 2;
    case TE_Utf32: return rest / 4;
    default: ZENT_ASSERT(!"text encoding"); return -1;
  }
}

void CBaseFile::WriteByteOrderMark(int encoding, bool bigEndian) {
  // The file default replaces only the encoding; the byte order is still the one passed by the
  // caller, not m_bigEndian. An encoding without a mark writes nothing.
  if (encoding == TE_FileDefault) encoding = m_textEncoding;
  const unsigned char* mark;
  int length = GetByteOrderMark(encoding, bigEndian, mark);
  if (length > 0) Write(mark, length);
}

void CBaseFile::WriteWchar(wchar_t c, int encoding, bool bigEndian) {
  if (encoding == TE_FileDefault) encoding = m_textEncoding;
  // UTF-32 needs no code page conversion: each character is one four-byte unit, so U+0041 in big
  // endian is 00 00 00 41.
  if (encoding == TE_Utf32) {
    BYTE unit[4];
    EncodeUtf32Unit(static_cast<unsigned int>(c), bigEndian, unit);
    Write(unit, 4);
    return;
  }
  char scratch[256];
  std::memset(scratch, 0xFF, sizeof scratch);
  int n = WideCharToMultiByte(codePageOf(encoding, bigEndian), 0, &c, 1, scratch, sizeof scratch, 0, 0);
  ZENT_ASSERT(n > 0);
  Write(scratch, n);
}

void CBaseFile::WriteText(const CUnicodeString& text, int encoding, bool bigEndian) {
  if (encoding == TE_FileDefault) encoding = m_textEncoding;
  int n = text.GetLength();
  if (n == 0) return;
  if (encoding == TE_Utf16) {
    // One block; characters above U+FFFF become surrogate pairs.
    CArray<BYTE> bytes;
    // Worst case of two units of two bytes for each character. The letter A followed by U+1F600
    // reserves 8 bytes and uses 6, so used, not the array size, is the length written.
    bytes.SetSize(4 * n);
    BYTE* out = bytes.GetData();
    const wchar_t* in = text.GetText();
    int used = 0;
    for (int i = 0; i < n; ++i) {
      unsigned value = static_cast<unsigned>(in[i]);
      unsigned short units[2] = {static_cast<unsigned short>(value), 0};
      // Values above U+10FFFF have no surrogate pair and go out as the one unit already in
      // units[0], their low 16 bits.
      int k = value > 0x10FFFF ? 1 : EncodeScalarToUtf16(value, units);
      for (int j = 0; j < k; ++j) {
        // The low byte goes second in big endian and first otherwise: U+0041 becomes 00 41 or 41
        // 00.
        out[used + (bigEndian ? 1 : 0)] = static_cast<BYTE>(units[j]);
        out[used + (bigEndian ? 0 : 1)] = static_cast<BYTE>(units[j] >> 8);
        used += 2;
      }
    }
    Write(out, used);
    return;
  }
  for (int i = 0; i < n; ++i) WriteWchar(text[i], encoding, bigEndian);
}

CFile::CFile() : m_handle(INVALID_HANDLE_VALUE) {}

CFile::CFile(HANDLE handle) : m_handle(handle) {}

// The handle is set to invalid before Open runs, because Open asserts that the file is not yet
// open.
CFile::CFile(const CUnicodeString& name, UINT openFlags) : m_handle(INVALID_HANDLE_VALUE) { Open(name, openFlags); }

CFile::~CFile() {
  if (!IsOpen()) return;
  // Close can throw, and an exception leaving a destructor would end the program, so it is caught
  // here. Code that must react to a failed close has to call Close itself beforehand.
  CatchErrors([this] { Close(); }, ER_Report);
}

void CFile::throwLastError() const {
  // errno is saved first, since building the file name may change it.
  int error = errno;
  ThrowFileExceptionFromErrno(error, GetFileName());
}

bool CFile::Open(const CUnicodeString& name, UINT openFlags, DWORD attributes) {
  ZENT_ASSERT(!IsOpen());
  DWORD access = 0;
  // The flags are packed: the two lowest bits hold the access mode, bits 4 to 6 the share mode,
  // and creation is tested as separate flags.
  switch (openFlags & 3) {
    case OF_Read: access = GENERIC_READ; break;
    case OF_Write: access = GENERIC_WRITE; break;
    case OF_ReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: ZENT_ASSERT_FAIL_AT("AccessMode", FILE_SOURCE, __LINE__);
  }
  DWORD share = 0;
  switch (openFlags & 0x70) {
    case OF_ShareDefault:
    case OF_ShareExclusive: share = 0; break;
    case OF_ShareDenyWrite: share = FILE_SHARE_READ; break;
    case OF_ShareDenyRead: share = FILE_SHARE_WRITE; break;
    case OF_ShareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: ZENT_ASSERT_FAIL_AT("ShareMode", FILE_SOURCE, __LINE__);
  }
  DWORD disposition = OPEN_EXISTING;
  // OF_NoTruncate counts only together with OF_Create: it keeps the contents of an existing file
  // that would otherwise be emptied. Without OF_Create the file must already exist.
  if (openFlags & OF_Create) disposition = (openFlags & OF_NoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  return Create(name, access, share, 0, disposition, attributes, 0);
}

bool CFile::Create(const CUnicodeString& name, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  ZENT_ASSERT(!IsOpen());
  m_fileName = name;
  HANDLE handle =
      CreateFileW(name.GetText(), desiredAccess, shareMode, security, creationDisposition, flagsAndAttributes, templateFile);
  if (handle == INVALID_HANDLE_VALUE) {
    // The error number is taken before the string work can change it. The name is copied for the
    // exception and then cleared, so a failed call leaves the object closed and nameless. Failure
    // is always thrown, never returned as false.
    int error = errno;
    CUnicodeString stored = m_fileName;
    m_fileName.Empty();
    ThrowFileExceptionFromErrno(error, stored);
  }
  m_handle = handle;
  return true;
}

CUnicodeString CFile::GetDisplayName() const { return GetFileName(); }

CUnicodeString CFile::GetFileName() const { return m_fileName; }

int CFile::Read(void* buffer, int count) {
  if (count == 0) return 0;
  ZENT_ASSERT(buffer != 0);
  ZENT_ASSERT(count > 0);
  ZENT_ASSERT(IsOpen());
  DWORD got = 0;
  // Only a call interrupted by a signal is repeated. A successful read may return less than count,
  // and ReadExactly turns that into an error for callers that need everything.
  while (!ReadFile(m_handle, buffer, static_cast<DWORD>(count), &got, 0)) {
    if (errno != EINTR) throwLastError();
  }
  return static_cast<int>(got);
}

void CFile::Write(const void* buffer, int count) {
  if (count == 0) return;
  ZENT_ASSERT(buffer != 0);
  ZENT_ASSERT(count > 0);
  ZENT_ASSERT(IsOpen());
  const BYTE* bytes = static_cast<const BYTE*>(buffer);
  // A write may take only part of the data. If 60 of 100 bytes are accepted, the next round writes
  // the other 40 from the advanced pointer.
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(m_handle, bytes, static_cast<DWORD>(count), &written, 0)) {
      if (errno == EINTR) continue;
      throwLastError();
    }
    // A write that succeeds without progress would repeat forever, so it is reported as a full
    // disk.
    if (written == 0) {
      errno = ENOSPC;
      throwLastError();
    }
    bytes += written;
    count -= static_cast<int>(written);
  }
}

LONGLONG CFile::GetPosition() const {
  ZENT_ASSERT(IsOpen());
  // INVALID_SET_FILE_POINTER can also be a real position, so errno is cleared first and decides
  // whether the call failed. Seek does the same.
  errno = 0;
  DWORD position = SetFilePointer(m_handle, 0, 0, FILE_CURRENT);
  if (position == INVALID_SET_FILE_POINTER && errno != 0) throwLastError();
  return static_cast<LONGLONG>(position);
}

LONGLONG CFile::Seek(LONGLONG offset, int origin) {
  ZENT_ASSERT(IsOpen());
  errno = 0;
  DWORD position = SetFilePointer(m_handle, static_cast<LONG>(offset), 0, static_cast<DWORD>(origin));
  if (position == INVALID_SET_FILE_POINTER && errno != 0) throwLastError();
  return static_cast<LONGLONG>(position);
}

void CFile::SetLength(LONGLONG length) {
  ZENT_ASSERT(length >= 0);
  ZENT_ASSERT(IsOpen());
  // SetEndOfFile cuts or extends at the current position, so the seek must come first. The
  // position stays at the new end.
  Seek(length, FILE_BEGIN);
  if (!SetEndOfFile(m_handle)) throwLastError();
}

LONGLONG CFile::GetLength() const {
  ZENT_ASSERT(IsOpen());
  DWORD high = 0;
  DWORD low = GetFileSize(m_handle, &high);
  // The halves are joined as unsigned values: high 1 and low 0 give 4294967296.
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
}

void CFile::Flush() {
  ZENT_ASSERT(IsOpen());
  if (!FlushFileBuffers(m_handle)) throwLastError();
}

bool CFile::closeHandle() {
  // The handle carries a file descriptor in pointer form. It is marked invalid before the close,
  // so a failed close is not tried again on a number that may by then belong to another file.
  int fd = static_cast<int>(reinterpret_cast<LONG_PTR>(m_handle));
  m_handle = INVALID_HANDLE_VALUE;
  return close(fd) == 0;
}

void CFile::Close() {
  if (!IsOpen()) return;
  // The name is cleared only after success, because throwLastError puts it into the exception.
  if (!closeHandle()) throwLastError();
  m_fileName.Empty();
}

void CFile::Abort() {
  // The result of the close is dropped, so unlike Close this does not throw when closing fails.
  if (IsOpen()) closeHandle();
  m_fileName.Empty();
}

void CFile::GetStatus(CFileStatus& status) const {
  status.m_szFullName = GetFileName();
  // The attributes are looked up by name, while size and times come from the open handle.
  status.m_attribute = GetFileAttributesW(status.m_szFullName.GetText());
  status.m_size = GetLength();
  FILETIME creation, access, write;
  if (!GetFileTime(m_handle, &creation, &access, &write)) throwLastError();
  status.m_ctime = CTime::FromGmtFileTime(creation);
  status.m_atime = CTime::FromGmtFileTime(access);
  status.m_mtime = CTime::FromGmtFileTime(write);
}

void CFile::GetStatus(const CUnicodeString& name, CFileStatus& status) {
  status.m_szFullName = name;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(name.GetText(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    int error = errno;
    ThrowFileExceptionFromErrno(error, name);
  }
  FindClose(search);
  status.m_attribute = data.dwFileAttributes;
  status.m_ctime = CTime::FromGmtFileTime(data.ftCreationTime);
  status.m_atime = CTime::FromGmtFileTime(data.ftLastAccessTime);
  status.m_mtime = CTime::FromGmtFileTime(data.ftLastWriteTime);
  status.m_size = static_cast<LONGLONG>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

CUnicodeString CFile::ReadText(const CUnicodeString& name, UINT codePage) {
  CFile file(name, OF_Read | OF_ShareDenyWrite);
  int length = file.GetLength32();
  BYTE head[4] = {0, 0, 0, 0};
  // A file shorter than four bytes is read only to its length, as ReadExactly would throw on more.
  int headCount = length < 4 ? length : 4;
  file.ReadExactly(head, headCount);
  file.DetectTextEncoding(head, headCount);
  file.SeekToTextBegin();
  LONGLONG count = file.CalcTextLength();
  ZENT_ASSERT(count >= 0);
  if (count == 0) return CUnicodeString();
  // The caller's code page applies only when no UTF-16 or UTF-32 mark was found.
  UINT page = codePage;
  int unit = 1;
  if (file.GetTextEncoding() == TE_Utf16) {
    page = file.IsBigEndian() ? 1201 : 1200;
    unit = 2;
  } else if (file.GetTextEncoding() == TE_Utf32) {
    page = file.IsBigEndian() ? 12001 : 12000;
    unit = 4;
  }
  // CalcTextLength counted units, so they are turned back into bytes: a UTF-16 file of 12 bytes
  // has 10 after its mark, giving 5 units and again 10 bytes.
  int byteCount = static_cast<int>(count) * unit;
  CArray<char> bytes;
  bytes.SetSize(byteCount);
  file.ReadExactly(bytes.GetData(), byteCount);
  CUnicodeString text;
  // The first call only measures; the second converts into a buffer of that size.
  int needed = MultiByteToWideChar(page, 0, bytes.GetData(), byteCount, 0, 0);
  if (needed > 0) {
    wchar_t* out = text.GetBuffer(needed);
    int converted = MultiByteToWideChar(page, 0, bytes.GetData(), byteCount, out, needed);
    text.SetLength(converted > 0 ? converted : 0);
  }
  // An embedded zero would end the text early for code that reads it as a terminated string.
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == 0) text.SetAt(i, L' ');
  file.Close();
  return text;
}

void CFile::WriteTextFile(const CUnicodeString& name, const CUnicodeString& text) {
  CFile file(name, OF_Create | OF_ShareDenyWrite | OF_Write);
  file.WriteByteOrderMark(TE_Utf16, false);
  file.WriteText(text, TE_Utf16, false);
  // Closing here lets a failure reach the caller as an exception, where the destructor would catch
  // it.
  file.Close();
}

void CFile::WriteTextLines(const CUnicodeString& name, const CArray<CUnicodeString>& lines) {
  CFile file(name, OF_Create | OF_ShareDenyWrite | OF_Write);
  file.WriteByteOrderMark(TE_Utf16, false);
  file.Flush();
  CArchive archive(&file, CArchive::store, 4096);
  // The second argument is true for each line but the last: three lines pass true, true, false.
  for (int i = 0; i < lines.GetSize(); ++i) archive.WriteUnicodeString(lines[i], i + 1 < lines.GetSize());
  // The archive writes through the file, so it is closed while the file is still open.
  archive.Close();
  file.Close();
}

}  // namespace Zent
