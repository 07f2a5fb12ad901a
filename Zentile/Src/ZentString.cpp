// The 8-bit string, its conversions and its number parsers.
#include "ZentString.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "Kernel32.h"
#include "MultiByte.h"
#include "StringBuffers.h"
#include "UnicodeString.h"
#include "UtfConvertor.h"
#include "WideRuntime.h"

namespace Zent {

namespace {

// The static block that strings without storage of their own point to: a header followed by the
// terminator. addRef and releaseData pass over it, and isShared reports it as shared, so that
// writers allocate a block first.
struct CEmptyByteBuffer {
  CStringData header;
  char terminator;
};
CEmptyByteBuffer emptyBuffer = {{2, 0, 1}, 0};

CStringData* emptyData() { return &emptyBuffer.header; }

// Size of the whole block for n characters, header and terminator included. capacity is a block
// size too, so the two can be compared directly.
int bytesFor(int n) { return n + 13; }

CStringData* allocData(int n) {
  int granted;
  CStringData* d = static_cast<CStringData*>(AllocStringBuffer(bytesFor(n), granted));
  d->count = 1;
  d->length = 0;
  d->capacity = granted;
  d->text()[0] = 0;
  return d;
}

void releaseData(CStringData* d) {
  if (d == emptyData()) return;
  if (InterlockedDecrement(&d->count) <= 0) FreeStringBuffer(d, d->capacity);
}

void addRef(CStringData* d) {
  if (d != emptyData()) InterlockedIncrement(&d->count);
}

CStringData* newData(const char* bytes, int n) {
  if (n < 1) return emptyData();
  CStringData* d = allocData(n);
  std::memmove(d->text(), bytes, n);
  d->text()[n] = 0;
  d->length = n;
  return d;
}

// Space, tab, CR, LF, form feed, vertical tab.
struct CByteMap {
  unsigned int words[8];
  bool has(char c) const {
    // The cast keeps bytes from 128 up from giving a negative index. The upper three bits choose
    // the word, the lower five the bit: '7' is 55, so word 1, bit 23, which digits8 has set.
    unsigned char b = static_cast<unsigned char>(c);
    return (words[b >> 5] >> (b & 31)) & 1;
  }
};
constexpr CByteMap whiteSpace8 = {{(1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13), 1u, 0, 0, 0, 0, 0, 0}};
constexpr CByteMap digits8 = {{0, 0x03FF0000u, 0, 0, 0, 0, 0, 0}};

}  // namespace

bool IsWhiteSpace8(char c) { return whiteSpace8.has(c); }

const CStringData* CString::GetEmptyData() { return emptyData(); }

CString::CString() : m_data(emptyData()) {}
CString::CString(const CString& other) : m_data(other.m_data) { addRef(m_data); }
CString::CString(const char* text)
    : m_data(text ? newData(text, static_cast<int>(std::strlen(text))) : emptyData()) {}
CString::CString(const char* bytes, int n) : m_data(bytes ? newData(bytes, n) : emptyData()) {}
CString::CString(bool value) : m_data(newData(value ? "true" : "false", value ? 4 : 5)) {}
CString::~CString() { releaseData(m_data); }

CString& CString::operator=(const CString& other) {
  // Taking the new reference before dropping the old one keeps the block alive when a string is
  // assigned to itself.
  addRef(other.m_data);
  releaseData(m_data);
  m_data = other.m_data;
  return *this;
}

CString& CString::operator=(const char* text) {
  SetString(text, text ? static_cast<int>(std::strlen(text)) : 0);
  return *this;
}

CString CString::FromUInt(unsigned int value, int radix) {
  char buffer[66];
  return CString(_ui64toa(value, buffer, radix));
}

// Measures first, then converts into a buffer of that size. A negative length means the text ends
// at its null. CP_ACP and CP_OEMCP become 1252, so the result does not depend on the system's code
// page. Failure gives an empty string.
CString CString::CreateFromUnicode(const wchar_t* text, int length, UINT codePage) {
  if (!text || length == 0 || (length < 0 && text[0] == 0)) return CString();
  if (codePage == CP_ACP || codePage == CP_OEMCP) codePage = 1252;
  // WideCharToMultiByte does not accept these flags for UTF-8, hence 0. Code page 932 starts with
  // its own set and falls back to the common one once if the call fails.
  DWORD flags = codePage == CP_UTF8 ? 0 : (codePage == 932 ? 544 : 608);
  for (;;) {
    int measured = WideCharToMultiByte(codePage, flags, text, length, 0, 0, 0, 0);
    if (measured > 0) {
      CString result;
      char* buffer = result.GetBuffer(measured);
      int converted = WideCharToMultiByte(codePage, flags, text, length, buffer, measured, 0, 0);
      if (converted > 0) {
        buffer[converted < measured ? converted : measured] = 0;
        // With a negative length the measured size includes the null; strlen leaves it out, and
        // also ends the string at any earlier null.
        result.SetLength(static_cast<int>(std::strlen(buffer)));
        return result;
      }
    }
    if (codePage == 932 && flags == 544) {
      flags = 608;
      continue;
    }
    return CString();
  }
}

CUnicodeString CString::ToUnicode(UINT codePage) const {
  return CUnicodeString(GetText(), GetLength(), codePage);
}

bool CString::isShared() const {
  return m_data == emptyData() || __atomic_load_n(&m_data->count, __ATOMIC_ACQUIRE) > 1;
}

// Gives a private writable buffer with room for n characters and the terminator, keeping the
// existing text. The length does not change, so the caller sets it after writing.
char* CString::GetBuffer(int n) {
  if (n < 0) n = 0;
  int length = m_data->length;
  int needed = bytesFor(n);
  if (needed > m_data->capacity || isShared()) {
    int size;
    // Larger blocks grow by at least a fifth of the length, so repeated appends copy less often:
    // with length 1000 and n 1001 the size becomes 1200. The size is never below length, because
    // the old text is copied whole.
    if (needed <= m_data->capacity)
      size = n > length ? n : length;
    else if (needed > 512)
      size = n > length + length / 5 ? n : length + length / 5;
    else
      size = n > length ? n : length;
    CStringData* d = allocData(size);
    std::memcpy(d->text(), m_data->text(), length + 1);
    d->length = length;
    releaseData(m_data);
    m_data = d;
  }
  m_data->text()[n] = 0;
  return m_data->text();
}

void CString::makeUnique() {
  if (isShared() && m_data != emptyData()) GetBuffer(m_data->length);
}

// Leaves the bytes themselves alone, so they must have been written through GetBuffer before. Room
// is made only for a string on the empty block; otherwise n has to fit the present one.
void CString::SetLength(int n) {
  if (n < 0) n = 0;
  if (m_data == emptyData()) {
    if (n == 0) return;
    GetBuffer(n);
  } else {
    makeUnique();
  }
  m_data->length = n;
  m_data->text()[n] = 0;
}

void CString::SetAt(int index, char c) {
  // makeUnique leaves the empty block in place, and writing there would change it for every string
  // that points to it.
  if (m_data == emptyData()) GetBuffer(0);
  makeUnique();
  m_data->text()[index] = c;
}

void CString::Empty() {
  if (isShared()) {
    releaseData(m_data);
    m_data = emptyData();
  } else {
    m_data->length = 0;
    m_data->text()[0] = 0;
  }
}

// bytes may point into this string's own text: hence memmove, and hence the new block is filled
// before the old one is released.
void CString::SetString(const char* bytes, int n) {
  if (!isShared() && bytesFor(n) <= m_data->capacity) {
    if (n < 0) n = 0;
    std::memmove(m_data->text(), bytes, n);
    m_data->length = n;
    m_data->text()[n] = 0;
    return;
  }
  CStringData* d = newData(bytes, n);
  releaseData(m_data);
  m_data = d;
}

void CString::Append(const char* bytes, int n) {
  if (n <= 0) return;
  int current = m_data->length;
  if (bytesFor(current + n) <= m_data->capacity && !isShared()) {
    char* t = m_data->text();
    std::memmove(t + current, bytes, n);
    m_data->length = current + n;
    t[current + n] = 0;
    return;
  }
  // GetBuffer may free the block that bytes points into, so a piece of the string's own text is
  // copied first. The copy lies outside the block, so the inner call goes on to grow the buffer.
  const char* own = m_data->text();
  if (bytes >= own && bytes <= own + m_data->length) {
    CString piece(bytes, n);
    Append(piece.GetText(), n);
    return;
  }
  int length = m_data->length;
  char* buffer = GetBuffer(length + n);
  std::memcpy(buffer + length, bytes, n);
  m_data->length = length + n;
  buffer[length + n] = 0;
}

void CString::Append(const char* text) {
  if (text) Append(text, static_cast<int>(std::strlen(text)));
}

CString& CString::operator+=(const CString& other) {
  CString hold(other);
  Append(hold.GetText(), hold.GetLength());
  return *this;
}

CString& CString::operator+=(const char* text) {
  Append(text);
  return *this;
}

CString& CString::operator+=(char c) {
  Append(&c, 1);
  return *this;
}

CString CString::concatenate(const char* a, int aLength, const char* b, int bLength) {
  if (aLength + bLength < 1) return CString();
  CStringData* d = allocData(aLength + bLength);
  if (aLength > 0) std::memcpy(d->text(), a, aLength);
  if (bLength > 0) std::memcpy(d->text() + aLength, b, bLength);
  d->length = aLength + bLength;
  d->text()[d->length] = 0;
  return CString(d);
}

CString operator+(const CString& a, const CString& b) {
  return CString::concatenate(a.GetText(), a.GetLength(), b.GetText(), b.GetLength());
}

CString operator+(const CString& a, const char* b) {
  return CString::concatenate(a.GetText(), a.GetLength(), b, static_cast<int>(std::strlen(b)));
}

// Closes the gap by moving the rest down: deleting 2 at index 1 of "abcdef" moves 3 bytes and
// leaves "adef". A count past the end is cut, but index must not be negative.
void CString::DeleteAt(int index, int count) {
  if (count < 1) return;
  makeUnique();
  int length = m_data->length;
  if (index + count > length) count = length - index;
  if (count < 1) return;
  char* t = m_data->text();
  std::memmove(t + index, t + index + count, length - index - count);
  m_data->length = length - count;
  t[m_data->length] = 0;
}

// Nothing is clamped to the text here: start and count must lie within it.
CString CString::Mid(int start, int count) const {
  if (count <= 0) return CString();
  return CString(newData(GetText() + start, count));
}

void CString::Replace(char from, char to) {
  // The search comes first so that a shared block is not copied when there is nothing to replace.
  if (from == to || IsEmpty() || !std::memchr(GetText(), from, GetLength())) return;
  makeUnique();
  char* t = m_data->text();
  for (int i = 0; i < m_data->length; ++i)
    if (t[i] == from) t[i] = to;
}

void CString::TrimLeft() {
  int n = 0;
  while (n < GetLength() && IsWhiteSpace8(GetText()[n])) ++n;
  DeleteAt(0, n);
}

void CString::TrimRight() {
  int n = GetLength();
  while (n > 0 && IsWhiteSpace8(GetText()[n - 1])) --n;
  if (n < GetLength()) SetLength(n);
}

void CString::Trim() {
  TrimRight();
  TrimLeft();
}

int CString::Compare(const char* other) const { return std::strcmp(GetText(), other); }

bool operator==(const CString& a, const CString& b) {
  return a.GetLength() == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), a.GetLength()) == 0;
}
bool operator==(const CString& a, const char* b) { return std::strcmp(a.GetText(), b) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }

void CString::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatV(format, arguments);
  va_end(arguments);
}

// Formats into a separate string, so arguments may point into this one's text. The buffer starts
// at 256 and doubles until the result fits; at the limit a cut-off result is accepted.
void CString::FormatV(const char* format, va_list arguments) {
  const int limit = 50000000;
  for (int size = 256;; size *= 2) {
    if (size > limit) size = limit;
    CString result;
    char* buffer = result.GetBuffer(size);
    // Each attempt uses up a va_list, so the original is kept for the next one.
    va_list copy;
    va_copy(copy, arguments);
    errno = 0;
    int n = FormatUtf8(buffer, size, format, copy);
    va_end(copy);
    // An argument that cannot be written will not fit a larger buffer either.
    if (n < 0 && errno == EILSEQ) {
      Empty();
      return;
    }
    if ((n >= 0 && n < size) || size == limit) {
      result.SetLength(static_cast<int>(std::strlen(buffer)));
      *this = result;
      return;
    }
  }
}

namespace {

bool isDigit8(char c) { return digits8.has(c); }

// Digits from position to the end or the next whitespace byte.
bool parseUnsigned(const char* s, int length, int& position, int radix, ULONGLONG& value) {
  // Radix 0 takes the base from the prefix: "0x1F" is hexadecimal, "017" is octal and gives 15,
  // "25" is decimal. With radix 16 the "0x" is optional.
  if (radix == 0) {
    if (position + 1 < length && s[position] == '0' && (s[position + 1] == 'x' || s[position + 1] == 'X')) {
      radix = 16;
      position += 2;
    } else {
      radix = position < length && s[position] == '0' ? 8 : 10;
    }
  } else if (radix == 16 && position + 1 < length && s[position] == '0' &&
             (s[position + 1] == 'x' || s[position + 1] == 'X')) {
    position += 2;
  }
  if (position >= length || IsWhiteSpace8(s[position])) return false;
  const ULONGLONG maxValue = ~0ull;
  ULONGLONG v = 0;
  for (; position < length && !IsWhiteSpace8(s[position]); ++position) {
    char c = s[position];
    unsigned int digit;
    if (isDigit8(c))
      digit = c - '0';
    else if (c >= 'a' && c <= 'z')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
      digit = c - 'A' + 10;
    else
      return false;
    if (digit >= static_cast<unsigned int>(radix)) return false;
    // Tested before multiplying, since unsigned overflow wraps without a sign. In base 10 limit is
    // 1844674407370955161 and the remainder 5, so after that value a digit 5 still fits and 6 does
    // not.
    ULONGLONG limit = maxValue / radix;
    if (v > limit || (v == limit && digit > maxValue % radix)) return false;
    v = v * radix + digit;
  }
  value = v;
  return true;
}

}  // namespace

// "12 x" stores 12 and still returns false. White space may stand before and after the number, but
// not between sign and digits.
bool CString::ToInt64(LONGLONG& value, int radix) const {
  const char* s = GetText();
  int length = GetLength();
  int at = 0;
  while (at < length && IsWhiteSpace8(s[at])) ++at;
  bool negative = false;
  if (at < length && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  ULONGLONG magnitude;
  if (radix < 0 || radix == 1 || radix > 36) return false;
  // Stops (without failing) at the first whitespace byte; what follows is
  // checked below, after the value is stored.
  int digitsStart = at;
  int end = at;
  while (end < length && !IsWhiteSpace8(s[end])) ++end;
  int position = digitsStart;
  if (!parseUnsigned(s, end, position, radix, magnitude)) return false;
  // The negative range reaches one further, to a magnitude of 2 to the power of 63. Subtracting
  // from zero in unsigned arithmetic covers that case without signed overflow.
  if (negative ? magnitude > (1ull << 63) : magnitude >= (1ull << 63)) return false;
  value = negative ? static_cast<LONGLONG>(0ull - magnitude) : static_cast<LONGLONG>(magnitude);
  while (position < length && IsWhiteSpace8(s[position])) ++position;
  return position == length;
}

// Both '.' and ',' become the decimal point of the current locale, which strtod expects. "1,5"
// gives 1.5, while "1,234.5" ends up with two points and fails, though value then holds the part
// that was read.
bool CString::ToDouble(double& value) const {
  CString t(*this);
  t.Trim();
  if (t.IsEmpty()) return false;
  char point = std::localeconv()->decimal_point[0];
  t.Replace('.', point);
  t.Replace(',', point);
  const char* start = t.GetText();
  char* end = 0;
  // errno is cleared to tell a range error of this call from an older one, then restored for the
  // caller.
  int saved = errno;
  errno = 0;
  double v = std::strtod(start, &end);
  bool rangeError = errno == ERANGE;
  errno = saved;
  value = v;
  return end != start && end == start + t.GetLength() && !rangeError;
}

CString UnicodeToUtf8(const CUnicodeString& text) {
  CString result;
  ConvertUnicodeToUtf8(text, result);
  return result;
}

CString UnicodeToUtf8(const wchar_t* text) {
  CString result;
  if (text) ConvertUnicodeToUtf8(text, static_cast<int>(wcslen(text)), result);
  return result;
}

CUnicodeString Utf8ToUnicode(const CString& text) {
  CUnicodeString result;
  ConvertUtf8ToUnicode(text, result);
  return result;
}

CUnicodeString Utf8ToUnicode(const char* text) {
  CUnicodeString result;
  if (text)
    ConvertUtf8ToUnicode(reinterpret_cast<const unsigned char*>(text),
                         static_cast<int>(std::strlen(text)), result);
  return result;
}

}  // namespace Zent
