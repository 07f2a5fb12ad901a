// Buffered binary stream over a CBaseFile, loading or storing, with the byte
// layout of the primitive records (little-endian unless the file says
// big-endian; counts packed into one byte up to 254).
#ifndef ZENTILE_ARCHIVE_H
#define ZENTILE_ARCHIVE_H

#include <cstring>

#include "Array.h"
#include "Assert.h"
#include "File.h"
#include "UnicodeString.h"
#include "ZentString.h"

namespace Zent {

// One buffer serves both directions, with m_bufferPosition as the next byte to read or write in
// it. Read and Write handle requests the buffer can satisfy inline and pass the rest to
// readFromFile and writeToFile. The typed operators end up in these two calls, so direction and
// open-file checks sit there.
class CArchive {
 public:
  enum { load = 0, store = 1 };
  enum { DefaultBufferSize = 4096 };

  CArchive(CBaseFile* file, int direction, int bufferSize = DefaultBufferSize);
  // Leaves the archive without a file; Open must come before Read or Write, since both assert that
  // m_file is set.
  explicit CArchive(int bufferSize = DefaultBufferSize);
  // Closes; a CException* from the final flush is dropped (call Close to see it).
  virtual ~CArchive();

  void Open(CBaseFile* file, int direction);
  void Close();
  void Flush();

  void Read(void* buffer, int count) {
    ZENT_ASSERT(m_file != 0);
    ZENT_ASSERT(count >= 0);
    ZENT_ASSERT(m_direction == load);
    // Tested after the assertions, so even an empty read fails on a closed or storing archive.
    if (count == 0) return;
    // With 10 bytes buffered, a read of 4 advances the position by 4 and leaves 6; a read of 12
    // goes to readFromFile whole, with the 10 bytes still unconsumed.
    if (count <= m_bufferedCount) {
      std::memcpy(buffer, m_buffer + m_bufferPosition, count);
      m_bufferPosition += count;
      m_bufferedCount -= count;
      return;
    }
    readFromFile(static_cast<BYTE*>(buffer), count);
  }

  void Write(const void* buffer, int count) {
    ZENT_ASSERT(m_file != 0);
    ZENT_ASSERT(count >= 0);
    ZENT_ASSERT(m_direction == store);
    if (count == 0) return;
    // An exact fit stays in memory: at position 4090 of 4096, a 6-byte write fills the buffer
    // without touching the file, while 7 bytes go to writeToFile.
    if (count <= m_bufferSize - m_bufferPosition) {
      std::memcpy(m_buffer + m_bufferPosition, buffer, count);
      m_bufferPosition += count;
      // Bytes written over buffered ones no longer lie ahead of the position. With 10 ahead,
      // writing 4 leaves 6 and the end of valid data stays put; writing 12 leaves 0 and moves that
      // end on by 2.
      m_bufferedCount = m_bufferedCount > count ? m_bufferedCount - count : 0;
      return;
    }
    writeToFile(static_cast<const BYTE*>(buffer), count);
  }

  void Skip(LONGLONG count);
  LONGLONG Seek(LONGLONG offset, int origin);
  LONGLONG GetPosition() const;
  bool IsEndOfArchive() const;
  // Bytes ahead without moving the archive position.
  int peek(void* buffer, int count);

  int ReadPackedCount();
  void WritePackedCount(unsigned int count);
  bool ReadLine(CString& line);
  bool ReadUnicodeLine(CUnicodeString& line);
  void WriteString(const char* text, bool lineBreak = false);
  void WriteString(const CString& text, bool lineBreak = false);
  void WriteUnicodeString(const CUnicodeString& text, bool lineBreak = false);

  bool IsLoading() const { return m_direction == load; }
  bool IsStoring() const { return m_direction == store; }
  CBaseFile* GetFile() const { return m_file; }
  const CUnicodeString& GetName() const { return m_name; }
  // Without a file the answer is false, so little-endian is the default.
  bool IsBigEndian() const { return m_file && m_file->IsBigEndian(); }
  int GetBufferSize() const { return m_bufferSize; }

  // Raises ERR_BAD_ARCHIVE naming the archive.
  [[noreturn]] void RaiseBadArchive() const;

  CArchive& operator<<(bool value);
  // A single byte has no byte order, so it goes straight to Write; wider integers pass their size
  // to writeValue.
  CArchive& operator<<(BYTE value) { Write(&value, 1); return *this; }
  CArchive& operator<<(short value) { return writeValue(&value, 2); }
  CArchive& operator<<(unsigned short value) { return writeValue(&value, 2); }
  CArchive& operator<<(int value) { return writeValue(&value, 4); }
  CArchive& operator<<(unsigned int value) { return writeValue(&value, 4); }
  CArchive& operator<<(LONGLONG value) { return writeValue(&value, 8); }
  CArchive& operator<<(ULONGLONG value) { return writeValue(&value, 8); }
  CArchive& operator<<(const CString& text);
  CArchive& operator<<(const CUnicodeString& text);

  CArchive& operator>>(bool& value);
  CArchive& operator>>(BYTE& value) { Read(&value, 1); return *this; }
  CArchive& operator>>(short& value) { return readValue(&value, 2); }
  CArchive& operator>>(unsigned short& value) { return readValue(&value, 2); }
  CArchive& operator>>(int& value) { return readValue(&value, 4); }
  CArchive& operator>>(unsigned int& value) { return readValue(&value, 4); }
  CArchive& operator>>(LONGLONG& value) { return readValue(&value, 8); }
  CArchive& operator>>(ULONGLONG& value) { return readValue(&value, 8); }
  CArchive& operator>>(CString& text);
  CArchive& operator>>(CUnicodeString& text);

 private:
  // Copying is barred: m_buffer may point into the object's own m_inline, and a memberwise copy
  // would share the source's buffer.
  CArchive(const CArchive&);
  CArchive& operator=(const CArchive&);

  void init(int bufferSize);
  void readFromFile(BYTE* destination, int count);
  void writeToFile(const BYTE* source, int count);
  void actualizeFileParameters();
  LONGLONG archiveLength() const;
  [[noreturn]] void throwEndOfFile() const;
  CArchive& writeValue(const void* value, int size);
  CArchive& readValue(void* value, int size);
  wchar_t readUnit();
  void writeUnits(const CUnicodeString& text);

  CBaseFile* m_file;
  CUnicodeString m_name;
  int m_direction;
  BYTE* m_buffer;  // m_inline or a heap block
  int m_bufferSize;
  // Absolute once the parameters are known; relative to the archive's
  // first byte before that. The file always stands at m_moved.
  LONGLONG m_start;
  LONGLONG m_moved;
  LONGLONG m_length;
  int m_bufferPosition;
  int m_bufferedCount;
  bool m_parametersKnown;
  // Held inside the object, so every archive occupies more than 4096 bytes, on the stack too, even
  // when m_buffer is a heap block.
  BYTE m_inline[DefaultBufferSize];
};

// Stores the element count as a full 4-byte int, not a packed count, then each element through its
// own operator. Only arrays with the default allocator match.
template <class T>
CArchive& operator<<(CArchive& archive, const CArray<T>& array) {
  archive << static_cast<int>(array.GetSize());
  for (int i = 0; i < array.GetSize(); ++i) archive << array[i];
  return archive;
}

// Replaces the array's contents. T needs a default constructor, a copy constructor and an
// operator>> of its own. If reading an element throws, the array keeps those added before it.
template <class T>
CArchive& operator>>(CArchive& archive, CArray<T>& array) {
  int count = 0;
  archive >> count;
  // Checked before RemoveAll, so a negative count leaves the array's old contents in place.
  if (count < 0) archive.RaiseBadArchive();
  array.RemoveAll();
  // Elements are added one at a time, so memory grows with what has been read, not with the stored
  // count.
  for (int i = 0; i < count; ++i) {
    T element;
    archive >> element;
    array.Add(element);
  }
  return archive;
}

}  // namespace Zent

#endif
