// Archive serialisation: buffering, positions and the record layouts.
#include "Archive.h"

#include <cstdlib>
#include <utility>

#include "Alloc.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileException.h"
#include "MessageNames.h"
#include "UtfConvertor.h"

namespace Zent {

namespace {

// Swaps the ends inward, so an odd middle byte stays put. The callers use it on 4-byte counts and
// on values of up to 8 bytes when the file is big-endian.
void reverseBytes(BYTE* bytes, int size) {
  for (int i = 0, j = size - 1; i < j; ++i, --j) {
    BYTE t = bytes[i];
    bytes[i] = bytes[j];
    bytes[j] = t;
  }
}

// Surrogate halves: a high one followed by a low one encodes a single character above U+FFFF.
bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Reads until count bytes arrived or the file ends.
int readFully(CBaseFile* file, BYTE* destination, int count) {
  int total = 0;
  while (total < count) {
    int n = file->Read(destination + total, count - total);
    // Zero or a negative result ends the loop without an error; callers compare the total with
    // what they asked for and decide whether the shortage matters.
    if (n <= 0) break;
    total += n;
  }
  return total;
}

}  // namespace

// init must run first: Open asserts that no file is attached, and init is what clears m_file.
CArchive::CArchive(CBaseFile* file, int direction, int bufferSize) {
  init(bufferSize);
  Open(file, direction);
}

CArchive::CArchive(int bufferSize) { init(bufferSize); }

// Sets up the buffer and an unattached state. A requested size at or below the default becomes the
// default and uses the inline array; only a larger one is taken from malloc.
void CArchive::init(int bufferSize) {
  m_file = 0;
  m_direction = load;
  m_bufferSize = bufferSize > DefaultBufferSize ? bufferSize : static_cast<int>(DefaultBufferSize);
  m_buffer = m_bufferSize > DefaultBufferSize ? static_cast<BYTE*>(std::malloc(m_bufferSize)) : m_inline;
  if (!m_buffer) ThrowMemoryException();
  m_start = m_moved = m_length = 0;
  m_bufferPosition = m_bufferedCount = 0;
  m_parametersKnown = false;
}

// Close can throw while flushing, and an exception must not leave a destructor, hence CatchErrors.
// The buffer is freed only if it came from malloc.
CArchive::~CArchive() {
  CatchErrors([this] { Close(); });
  if (m_buffer != m_inline) std::free(m_buffer);
}

// Attaches a file that the archive borrows: Close drops the pointer and never destroys the file.
// An archive can be reopened after Close, but not while a file is still attached.
void CArchive::Open(CBaseFile* file, int direction) {
  ZENT_ASSERT(file != 0);
  ZENT_ASSERT(m_file == 0);
  m_file = file;
  m_direction = direction;
  m_name = file->GetDisplayName();
  // Positions count from zero wherever the file stands now. The real offset is worked out later,
  // in actualizeFileParameters, and only if something needs it.
  m_start = m_moved = m_length = 0;
  m_bufferPosition = m_bufferedCount = 0;
  m_parametersKnown = false;
}

// Does nothing when no file is attached, so a second call, or the destructor after an explicit
// Close, is harmless.
void CArchive::Close() {
  if (!m_file) return;
  try {
    Flush();
  } catch (...) {
    // Detach even when the flush fails; otherwise the destructor would try the same flush again.
    m_file = 0;
    throw;
  }
  m_file = 0;
}

// Empties the buffer and leaves the file's own position at the archive's logical position. In
// store the buffer starts at the file position, with m_bufferPosition bytes before the cursor and
// m_bufferedCount already written bytes after it. In load the file stands past the buffer, and
// m_bufferedCount bytes are still unread.
void CArchive::Flush() {
  ZENT_ASSERT(m_file != 0);
  if (m_direction == store) {
    int n = m_bufferPosition + m_bufferedCount;
    if (n > 0) {
      m_file->Write(m_buffer, n);
      // m_length must be updated before m_moved advances, because n is counted from the start of
      // the buffer. With 10 bytes held and the cursor at 4, 10 bytes are written, the file goes
      // back 6 and m_moved grows by 4.
      if (m_moved + n > m_length) m_length = m_moved + n;
      if (m_bufferedCount > 0) m_file->Seek(-m_bufferedCount, 1);
      m_moved += m_bufferPosition;
    }
  } else if (m_bufferedCount > 0) {
    // Gives back the bytes read ahead but not consumed, so whoever uses the file next continues at
    // the right byte.
    m_file->Seek(-m_bufferedCount, 1);
    m_moved -= m_bufferedCount;
  }
  m_bufferPosition = 0;
  m_bufferedCount = 0;
}

void CArchive::throwEndOfFile() const { ThrowFileException(CFileException::EndOfFile, m_name); }

void CArchive::RaiseBadArchive() const { RaiseCheckError(ERR_BAD_ARCHIVE, m_name); }

// The slow path of a read that asks for at least what the buffer holds. It hands over the buffered
// bytes first, then reads a large remainder straight into the destination, or refills the buffer
// and copies a small one from it.
void CArchive::readFromFile(BYTE* destination, int count) {
  int buffered = m_bufferedCount;
  std::memcpy(destination, m_buffer + m_bufferPosition, buffered);
  m_bufferPosition = m_bufferedCount = 0;
  int rest = count - buffered;
  if (rest >= m_bufferSize) {
    int n = readFully(m_file, destination + buffered, rest);
    m_moved += n;
    if (n < rest) throwEndOfFile();
    return;
  }
  int n = readFully(m_file, m_buffer, m_bufferSize);
  m_moved += n;
  if (n < rest) {
    // The file has already moved past these bytes, so they are kept as unread. The bytes taken
    // from the old buffer contents stay consumed.
    m_bufferedCount = n;  // what there is stays readable
    throwEndOfFile();
  }
  std::memcpy(destination + buffered, m_buffer, rest);
  m_bufferPosition = rest;
  m_bufferedCount = n - rest;
}

// The slow path of a write that at least fills the buffer: count must not be less than the room
// left. It tops up the buffer, flushes it, then writes a large remainder directly or keeps a small
// one in the buffer.
void CArchive::writeToFile(const BYTE* source, int count) {
  int room = m_bufferSize - m_bufferPosition;
  std::memcpy(m_buffer + m_bufferPosition, source, room);
  m_bufferPosition = m_bufferSize;
  // The copy has overwritten whatever lay after the cursor, so Flush must not step back over it.
  m_bufferedCount = 0;
  Flush();
  int rest = count - room;
  if (rest >= m_bufferSize) {
    m_file->Write(source + room, rest);
    m_moved += rest;
    if (m_moved > m_length) m_length = m_moved;
    return;
  }
  std::memcpy(m_buffer, source + room, rest);
  m_bufferPosition = rest;
}

// Turns the counters from offsets since Open into absolute file positions, once per Open. If 30
// bytes were moved and the file stands at 130, m_start becomes 100 and m_moved 130. The difference
// m_moved - m_start stays the same, so GetPosition gives the same answer before and after.
void CArchive::actualizeFileParameters() {
  if (m_parametersKnown) return;
  LONGLONG filePosition = m_file->GetPosition();
  m_start = filePosition - m_moved;
  m_moved = filePosition;
  LONGLONG end = m_start + m_length;
  LONGLONG fileLength = m_file->GetLength();
  // Takes the larger of the file's length and the end this archive has reached. The file is not
  // asked again until the next Open.
  m_length = fileLength > end ? fileLength : end;
  m_parametersKnown = true;
}

// Length from the archive start, including bytes still in the buffer.
LONGLONG CArchive::archiveLength() const {
  LONGLONG end = m_length;
  if (m_direction == store && m_moved + m_bufferPosition + m_bufferedCount > end)
    end = m_moved + m_bufferPosition + m_bufferedCount;
  return end - m_start;
}

// Relative to where the file stood at Open. In store the file waits at the start of the buffer, so
// bytes before the cursor are added; in load it waits past the end, so unread bytes are
// subtracted.
LONGLONG CArchive::GetPosition() const {
  ZENT_ASSERT(m_file != 0);
  if (m_direction == store) return m_moved - m_start + m_bufferPosition;
  return m_moved - m_start - m_bufferedCount;
}

// Moves forward only. In store it may pass the end of the archive, which Seek refuses; in load,
// passing the end raises the end-of-file error.
void CArchive::Skip(LONGLONG count) {
  ZENT_ASSERT(count >= 0);
  if (count == 0) return;
  ZENT_ASSERT(m_file != 0);
  if (m_direction == store) {
    if (m_bufferPosition + count <= m_bufferSize) {
      // Bytes not written before read back as zeros, not stale buffer bytes.
      int end = m_bufferPosition + static_cast<int>(count);
      // With the cursor at 4 and 2 bytes after it, skipping 5 gives end 9 and written 6: bytes 6
      // to 8 are zeroed and nothing remains after the cursor.
      int written = m_bufferPosition + m_bufferedCount;
      if (end > written) std::memset(m_buffer + written, 0, end - written);
      m_bufferedCount = end < written ? written - end : 0;
      m_bufferPosition = end;
      return;
    }
    // Flush leaves the file at the cursor, which the relative seek below relies on.
    Flush();
    m_file->Seek(count, 1);
    m_moved += count;
    if (m_moved > m_length) m_length = m_moved;
    return;
  }
  if (count <= m_bufferedCount) {
    m_bufferPosition += static_cast<int>(count);
    m_bufferedCount -= static_cast<int>(count);
    return;
  }
  // The length of a loaded archive is unknown until the file has been asked, so this must come
  // before the check.
  actualizeFileParameters();
  if (GetPosition() + count > archiveLength()) throwEndOfFile();
  // The file is already ahead by the unread bytes, so only the difference is left to move.
  LONGLONG ahead = count - m_bufferedCount;
  m_file->Seek(ahead, 1);
  m_moved += ahead;
  m_bufferPosition = m_bufferedCount = 0;
}

// Offsets are relative to the archive's start, not the file's. A target inside the buffer only
// moves the cursor, without touching the file. The very end is a valid target; anything beyond it
// or before the start is an error.
LONGLONG CArchive::Seek(LONGLONG offset, int origin) {
  ZENT_ASSERT(m_file != 0);
  actualizeFileParameters();
  LONGLONG target = offset;
  switch (origin) {
    case 0: break;
    case 1: target = GetPosition() + offset; break;
    case 2: target = archiveLength() + offset; break;
    default: ZENT_ASSERT(!"origin"); target = 0; break;
  }
  if (target < 0 || target > archiveLength()) ThrowFileException(CFileException::BadSeek, m_name);
  LONGLONG here = m_moved - m_start;  // the file's position, relative
  int held = m_bufferPosition + m_bufferedCount;
  if (m_direction == store) {
    // In store the buffer covers the bytes from the file position onward. Moving back keeps the
    // later bytes as m_bufferedCount, so they still get written.
    if (target >= here && target <= here + held) {
      m_bufferPosition = static_cast<int>(target - here);
      m_bufferedCount = held - m_bufferPosition;
      return GetPosition();
    }
    Flush();
  } else {
    // In load the buffer covers the bytes just before the file position. With here at 1000 and
    // 1000 held, target 100 sets the cursor to 100 and leaves 900 unread.
    if (target >= here - held && target <= here) {
      m_bufferPosition = static_cast<int>(target - (here - held));
      m_bufferedCount = held - m_bufferPosition;
      return GetPosition();
    }
    // Nothing needs to be given back to the file here, because the seek below is absolute.
    m_bufferPosition = m_bufferedCount = 0;
  }
  m_file->Seek(m_start + target, 0);
  m_moved = m_start + target;
  return GetPosition();
}

bool CArchive::IsEndOfArchive() const {
  ZENT_ASSERT(m_direction == load);
  ZENT_ASSERT(m_file != 0);
  return m_bufferedCount == 0 && m_file->GetPosition() == m_file->GetLength();
}

// Copies up to count bytes without consuming them and returns how many there were; fewer means the
// file ended.
int CArchive::peek(void* buffer, int count) {
  ZENT_ASSERT(m_direction == load);
  ZENT_ASSERT(m_file != 0);
  if (count <= m_bufferedCount) {
    std::memcpy(buffer, m_buffer + m_bufferPosition, count);
    return count;
  }
  BYTE* out = static_cast<BYTE*>(buffer);
  int buffered = m_bufferedCount;
  std::memcpy(out, m_buffer + m_bufferPosition, buffered);
  int n = readFully(m_file, out + buffered, count - buffered);
  // Putting the file back keeps the buffer and m_moved valid, since neither was changed.
  if (n > 0) m_file->Seek(-n, 1);
  return buffered + n;
}

// Takes the value's bytes in memory as little-endian and reverses them for a big-endian file. size
// must not exceed 8, the size of the local array.
CArchive& CArchive::writeValue(const void* value, int size) {
  BYTE bytes[8];
  std::memcpy(bytes, value, size);
  if (IsBigEndian()) reverseBytes(bytes, size);
  Write(bytes, size);
  return *this;
}

CArchive& CArchive::readValue(void* value, int size) {
  BYTE bytes[8];
  Read(bytes, size);
  if (IsBigEndian()) reverseBytes(bytes, size);
  std::memcpy(value, bytes, size);
  return *this;
}

// One byte holds 0 to 254; 0xFF announces a four-byte count in the file's order. So 300 is FF 2C
// 01 00 00 in a little-endian file. A stored value above the int range comes back negative, which
// the string readers reject.
int CArchive::ReadPackedCount() {
  // Served from the buffer when the longest form is there (what Read would
  // do, without its calls).
  if (m_file && m_direction == load && m_bufferedCount >= 5) {
    const BYTE* b = m_buffer + m_bufferPosition;
    if (b[0] != 0xFF) {
      ++m_bufferPosition;
      --m_bufferedCount;
      return b[0];
    }
    BYTE bytes[4];
    std::memcpy(bytes, b + 1, 4);
    if (m_file->IsBigEndian()) reverseBytes(bytes, 4);
    unsigned int value;
    std::memcpy(&value, bytes, 4);
    m_bufferPosition += 5;
    m_bufferedCount -= 5;
    return static_cast<int>(value);
  }
  BYTE first;
  Read(&first, 1);
  if (first != 0xFF) return first;
  unsigned int value;
  *this >> value;
  return static_cast<int>(value);
}

// The counterpart of ReadPackedCount; 255 itself needs the long form because its byte is the
// marker. With five bytes of room, either form goes straight into the buffer.
void CArchive::WritePackedCount(unsigned int count) {
  if (m_file && m_direction == store && m_bufferSize - m_bufferPosition >= 5) {
    BYTE* b = m_buffer + m_bufferPosition;
    int size = 1;
    if (count <= 254) {
      b[0] = static_cast<BYTE>(count);
    } else {
      b[0] = 0xFF;
      std::memcpy(b + 1, &count, 4);
      if (m_file->IsBigEndian()) reverseBytes(b + 1, 4);
      size = 5;
    }
    m_bufferPosition += size;
    // The new bytes replace those after the cursor, so that many fewer remain there, but never
    // less than zero.
    m_bufferedCount = m_bufferedCount > size ? m_bufferedCount - size : 0;
    return;
  }
  if (count <= 254) {
    BYTE b = static_cast<BYTE>(count);
    Write(&b, 1);
    return;
  }
  BYTE marker = 0xFF;
  Write(&marker, 1);
  *this << count;
}

CArchive& CArchive::operator<<(bool value) {
  BYTE b = value ? 1 : 0;
  Write(&b, 1);
  return *this;
}

CArchive& CArchive::operator>>(bool& value) {
  BYTE b;
  Read(&b, 1);
  // Only 0 and 1 are ever written, so any other byte means damaged data.
  if (b > 1) RaiseBadArchive();
  value = b != 0;
  return *this;
}

CArchive& CArchive::operator<<(const CString& text) {
  WritePackedCount(static_cast<unsigned int>(text.GetLength()));
  Write(text.GetText(), text.GetLength());
  return *this;
}

CArchive& CArchive::operator>>(CString& text) {
  int count = ReadPackedCount();
  if (count < 0) RaiseBadArchive();
  if (count == 0) {
    text.Empty();
    return *this;
  }
  // The count comes from the file: take the bytes as they arrive, so a
  // damaged count meets the end of the file before it can size a buffer.
  CString result;
  char chunk[512];
  for (int left = count; left > 0;) {
    int n = left < static_cast<int>(sizeof chunk) ? left : static_cast<int>(sizeof chunk);
    Read(chunk, n);
    result.Append(chunk, n);
    left -= n;
  }
  // Assigned only once everything has arrived, so a read that throws leaves the target as it was.
  text = result;
  return *this;
}

// UTF-16 units of a character: a surrogate pair above U+FFFF; a value no
// pair can express keeps its low 16 bits.
namespace {

int utf16Units(wchar_t c, unsigned short* units) {
  unsigned value = static_cast<unsigned>(c);
  if (value > 0x10FFFF) {
    units[0] = static_cast<unsigned short>(value);
    return 1;
  }
  return EncodeScalarToUtf16(value, units);
}

// Must agree with utf16Units for every character, since the count is written before the units and
// the reader trusts it. Only values from 0x10000 to 0x10FFFF take two units.
int utf16Length(const CUnicodeString& text) {
  int n = text.GetLength();
  const wchar_t* p = text.GetText();
  for (int i = 0, count = n; i < count; ++i)
    if (static_cast<unsigned>(p[i]) >= 0x10000 && static_cast<unsigned>(p[i]) <= 0x10FFFF) ++n;
  return n;
}

}  // namespace

// The text as UTF-16 units in the file's byte order.
void CArchive::writeUnits(const CUnicodeString& text) {
  // The chunk is written out once 512 bytes are in use, so at most 510 are there when a character
  // is added; a pair brings that to 514.
  BYTE chunk[516];
  bool bigEndian = IsBigEndian();
  const wchar_t* p = text.GetText();
  int n = text.GetLength();
  int used = 0;
  for (int i = 0; i < n; ++i) {
    unsigned short units[2];
    int k = utf16Units(p[i], units);
    for (int j = 0; j < k; ++j) {
      chunk[used + (bigEndian ? 1 : 0)] = static_cast<BYTE>(units[j]);
      chunk[used + (bigEndian ? 0 : 1)] = static_cast<BYTE>(units[j] >> 8);
      used += 2;
    }
    if (used >= 512) {
      Write(chunk, used);
      used = 0;
    }
  }
  if (used > 0) Write(chunk, used);
}

// The count is the number of UTF-16 units, as the reader expects.
CArchive& CArchive::operator<<(const CUnicodeString& text) {
  const int units = utf16Length(text);
  WritePackedCount(static_cast<unsigned int>(units));
  const int n = text.GetLength();
  // One unit a character, little-endian, room in the buffer: the units go
  // straight into it, as writeUnits' pieces would.
  if (units == n && n > 0 && m_file && m_direction == store && !m_file->IsBigEndian() &&
      2 * n <= m_bufferSize - m_bufferPosition) {
    const wchar_t* p = text.GetText();
    BYTE* out = m_buffer + m_bufferPosition;
    for (int i = 0; i < n; ++i) {
      const unsigned value = static_cast<unsigned>(p[i]);
      out[2 * i] = static_cast<BYTE>(value);
      out[2 * i + 1] = static_cast<BYTE>(value >> 8);
    }
    m_bufferPosition += 2 * n;
    // The same bookkeeping as for any buffered write: bytes after the cursor that were overwritten
    // no longer count.
    m_bufferedCount = m_bufferedCount > 2 * n ? m_bufferedCount - 2 * n : 0;
    return *this;
  }
  writeUnits(text);
  return *this;
}

namespace {

// The capacity of a new buffer for a text of n characters: the string's
// (n + 4) * 4 bytes in the allocator's class (32 to 512 bytes) or exactly
// that above the classes.
int newTextCapacity(int n) {
  // For 5 characters this is 36 bytes, which rounds up to the 64-byte class.
  int bytes = (n + 4) * 4;
  if (bytes > CStringAllocator::LargestClass) return bytes;
  int capacity = 32;
  while (capacity < bytes) capacity *= 2;
  return capacity;
}

// count UTF-16 units in the given byte order to characters: pairs combine,
// the first zero ends the text. Returns the characters written.
int decodeUnits(const BYTE* bytes, int count, bool bigEndian, wchar_t* out) {
  int end = 0;
  for (int i = 0; i < count; ++i) {
    const BYTE* b = bytes + 2 * i;
    wchar_t c = bigEndian ? (b[0] << 8) | b[1] : b[0] | (b[1] << 8);
    if (c == 0) break;
    // A half without its partner is kept as a character of its own. Since pairs only shrink the
    // text, out never needs more than count characters.
    if (isHighSurrogate(c) && i + 1 < count) {
      const BYTE* n = b + 2;
      wchar_t low = bigEndian ? (n[0] << 8) | n[1] : n[0] | (n[1] << 8);
      if (isLowSurrogate(low)) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    out[end++] = c;
  }
  return end;
}

}  // namespace

CArchive& CArchive::operator>>(CUnicodeString& text) {
  int count = ReadPackedCount();
  if (count < 0) RaiseBadArchive();
  if (count == 0) {
    text.Empty();
    return *this;
  }
  // UTF-16 in the file's byte order, taken as it arrives: the count comes
  // from the file, and a damaged one must meet the end of the file before it
  // can size a buffer.
  bool bigEndian = IsBigEndian();
  BYTE chunk[512];
  const int chunkUnits = static_cast<int>(sizeof chunk / 2);
  if (count <= chunkUnits) {
    // Most texts come in one piece and need no list of units; when the
    // buffer holds them they are decoded where they lie (Read would copy
    // them out of it).
    const BYTE* bytes = chunk;
    if (m_file && m_direction == load && 2 * count <= m_bufferedCount) {
      bytes = m_buffer + m_bufferPosition;
      m_bufferPosition += 2 * count;
      m_bufferedCount -= 2 * count;
    } else {
      // The read happens before the target is touched, so a failure here leaves the old text in
      // place.
      Read(chunk, 2 * count);
    }
    // A buffer of the target's alone with the capacity a new one would get
    // takes the text in place of a new one.
    const CUnicodeStringData* held = text.GetData();
    // A count of one means no other string shares the buffer, so overwriting it cannot change
    // another string's text.
    if (held->capacity == newTextCapacity(count) && __atomic_load_n(&held->count, __ATOMIC_ACQUIRE) == 1) {
      wchar_t* out = text.GetBuffer(count);
      text.SetLength(decodeUnits(bytes, count, bigEndian, out));
      return *this;
    }
    CUnicodeString result;
    wchar_t* out = result.GetBuffer(count);
    result.SetLength(decodeUnits(bytes, count, bigEndian, out));
    text = std::move(result);
    return *this;
  }
  CArray<unsigned short> units;
  for (int left = count; left > 0;) {
    int n = left < chunkUnits ? left : chunkUnits;
    Read(chunk, 2 * n);
    for (int i = 0; i < n; ++i) {
      const BYTE* b = chunk + 2 * i;
      units.Add(static_cast<unsigned short>(bigEndian ? (b[0] << 8) | b[1] : b[0] | (b[1] << 8)));
    }
    left -= n;
  }
  // Pairs combine; the first zero ends the text.
  CUnicodeString result;
  // Sizing by count is fine at this point: that many units have really been read.
  wchar_t* out = result.GetBuffer(count);
  int end = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t c = units[i];
    if (c == 0) break;
    if (isHighSurrogate(c) && i + 1 < count) {
      wchar_t low = units[i + 1];
      if (isLowSurrogate(low)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    out[end++] = c;
  }
  result.SetLength(end);
  text = std::move(result);
  return *this;
}

// Writes bare bytes with no count, up to the first zero byte. ReadLine is the matching reader when
// line breaks are written.
void CArchive::WriteString(const char* text, bool lineBreak) {
  ZENT_ASSERT(text != 0);
  ZENT_ASSERT(m_file != 0);
  ZENT_ASSERT(m_direction == store);
  Write(text, static_cast<int>(std::strlen(text)));
  if (lineBreak) Write("\r\n", 2);
}

// Goes through the pointer form, so a text with a zero byte inside is cut there.
void CArchive::WriteString(const CString& text, bool lineBreak) { WriteString(text.GetText(), lineBreak); }

void CArchive::WriteUnicodeString(const CUnicodeString& text, bool lineBreak) {
  ZENT_ASSERT(m_file != 0);
  ZENT_ASSERT(m_direction == store);
  writeUnits(text);
  if (lineBreak) writeUnits(CUnicodeString(L"\r\n"));
}

// Accepts CR LF, CR, LF, vertical tab and form feed as line ends and leaves them out of the line.
// It returns false only when the file ends before any byte was read, so a last line without a
// break is still delivered: "a", CR, LF, "b" gives two lines, then false.
bool CArchive::ReadLine(CString& line) {
  line.Empty();
  bool any = false;
  for (;;) {
    BYTE b;
    if (!StopAtEndOfFile([&] { Read(&b, 1); })) return any;
    any = true;
    if (b == 0) RaiseCheckError(ERR_BAD_TEXT_FILE, m_name);
    if (b == 0x0D) {
      BYTE next;
      // Peeking first matters: after a lone CR, the next byte belongs to the following line.
      if (peek(&next, 1) == 1 && next == 0x0A) Skip(1);
      return true;
    }
    if (b == 0x0A || b == 0x0B || b == 0x0C) return true;
    line += static_cast<char>(b);
  }
}

wchar_t CArchive::readUnit() {
  BYTE bytes[2];
  Read(bytes, 2);
  return IsBigEndian() ? static_cast<wchar_t>((bytes[0] << 8) | bytes[1])
                       : static_cast<wchar_t>(bytes[0] | (bytes[1] << 8));
}

// ReadLine for UTF-16 units in the file's byte order, with the same line ends and result, joining
// surrogate pairs as it goes.
bool CArchive::ReadUnicodeLine(CUnicodeString& line) {
  line.Empty();
  bool any = false;
  bool bigEndian = IsBigEndian();
  for (;;) {
    wchar_t c;
    if (!StopAtEndOfFile([&] { c = readUnit(); })) return any;
    any = true;
    if (c == 0) RaiseCheckError(ERR_BAD_TEXT_FILE, m_name);
    if (c == 0x0D) {
      BYTE next[2];
      static const BYTE lfLittle[2] = {0x0A, 0};
      static const BYTE lfBig[2] = {0, 0x0A};
      if (peek(next, 2) == 2 && std::memcmp(next, bigEndian ? lfBig : lfLittle, 2) == 0) Skip(2);
      return true;
    }
    if (c == 0x0A || c == 0x0B || c == 0x0C) return true;
    if (isHighSurrogate(c)) {
      BYTE next[2];
      // The next unit is consumed only if it completes the pair; otherwise it stays to be read as
      // a character or line end of its own, and the lone half is kept.
      if (peek(next, 2) == 2) {
        wchar_t low = bigEndian ? static_cast<wchar_t>((next[0] << 8) | next[1])
                                : static_cast<wchar_t>(next[0] | (next[1] << 8));
        if (isLowSurrogate(low)) {
          Skip(2);
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
      }
    }
    line += c;
  }
}

}  // namespace Zent
