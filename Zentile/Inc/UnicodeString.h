// The engine's wide string: one 32-bit wchar_t per character in a shared,
// reference-counted buffer; a writer copies a shared buffer first.
#ifndef ZENTILE_UNICODESTRING_H
#define ZENTILE_UNICODESTRING_H

#include <cstdarg>

#include "Array.h"
#include "QuickSort.h"
#include "WideRuntime.h"
#include "WinTypes.h"

namespace Zent {

class CString;
class CUnicodeSet;

// The header of a string buffer; the text follows it.
struct CUnicodeStringData {
  LONG count;    // references; changed atomically
  int length;    // characters
  int capacity;  // bytes granted for the whole buffer
  wchar_t* text() { return reinterpret_cast<wchar_t*>(this + 1); }
  const wchar_t* text() const { return reinterpret_cast<const wchar_t*>(this + 1); }
};

class CUnicodeString {
 public:
  CUnicodeString();
  // Copies share the buffer. Inline: the shared empty buffer is the only one
  // with a capacity of 4 bytes (every real buffer has at least 32), and it is
  // never counted.
  CUnicodeString(const CUnicodeString& other) : m_data(other.m_data) {
    if (m_data->capacity != kEmptyCapacity) __atomic_add_fetch(&m_data->count, 1, __ATOMIC_RELAXED);
  }
  // Takes the buffer over; the source is left empty.
  CUnicodeString(CUnicodeString&& other) noexcept : m_data(other.m_data) { other.m_data = emptyBuffer(); }
  CUnicodeString(const wchar_t* text);
  // Room for maxLength characters; the text is copied with zero padding and
  // the length is that of the first 0.
  CUnicodeString(const wchar_t* text, int maxLength);
  CUnicodeString(wchar_t c, int count);
  // 8-bit text in a code page; byteLength -1 means up to the terminating 0.
  CUnicodeString(const char* bytes, int byteLength, UINT codePage);
  ~CUnicodeString() {
    if (m_data->capacity != kEmptyCapacity && __atomic_sub_fetch(&m_data->count, 1, __ATOMIC_ACQ_REL) <= 0)
      freeData(m_data);
  }

  CUnicodeString& operator=(const CUnicodeString& other);
  CUnicodeString& operator=(CUnicodeString&& other) noexcept;
  CUnicodeString& operator=(const wchar_t* text);

  int GetLength() const { return m_data->length; }
  bool IsEmpty() const { return m_data->length == 0; }
  const wchar_t* GetText() const { return m_data->text(); }
  operator const wchar_t*() const { return m_data->text(); }
  wchar_t operator[](int index) const { return m_data->text()[index]; }
  int GetCapacity() const { return m_data->capacity; }

  // A writable buffer of at least n characters owned by this string alone,
  // with a 0 at index n.
  wchar_t* GetBuffer(int n);
  // After writing through GetBuffer: length := n, terminator written.
  void SetLength(int n);
  void SetAt(int index, wchar_t c);
  void Reserve(int n);
  void Empty();

  void SetString(const wchar_t* text, int n);
  void Append(const wchar_t* text, int n);
  void Append(const wchar_t* text);
  void AppendChar(wchar_t c) {
    // The common case inline: room in a buffer of this string alone (the
    // shared empty buffer has room for no character). A string is used by
    // one thread at a time, so the count needs no ordering here.
    CUnicodeStringData* d = m_data;
    int length = d->length;
    if ((length + 5) * 4 <= d->capacity && __atomic_load_n(&d->count, __ATOMIC_RELAXED) <= 1) {
      wchar_t* t = d->text();
      t[length] = c;
      t[length + 1] = 0;
      d->length = length + 1;
      return;
    }
    // The character by value: passed by address, it would be stored to the
    // stack on every pass of the caller's loop, taken or not.
    appendCharSlow(c);
  }
  CUnicodeString& operator+=(const CUnicodeString& other);
  CUnicodeString& operator+=(const wchar_t* text);
  CUnicodeString& operator+=(wchar_t c) {
    AppendChar(c);
    return *this;
  }
  void Insert(const wchar_t* text, int n, int index);
  void DeleteAt(int index, int count);
  void Replace(int index, int count, const wchar_t* text, int n);
  void ReplaceAll(const CUnicodeString& what, const CUnicodeString& with);
  CUnicodeString Mid(int start, int count) const;
  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();
  void Trim();

  // First occurrence at or after start; -1 when none.
  int Find(const wchar_t* sub, int start = 0) const;
  int FindChar(wchar_t c, int start = 0) const;
  int ReverseFind(const wchar_t* sub, int start) const;
  int ReverseFindChar(wchar_t c, int start) const;
  int ReverseFindOneOf(const wchar_t* set, int start) const;
  int MatchLength(int position, const wchar_t* text) const;
  int SpanInSet(const CUnicodeSet& set, int position) const;
  int SpanNotInSet(const CUnicodeSet& set, int position) const;
  int Compare(const wchar_t* other) const;
  int CompareNoCase(const wchar_t* other) const;
  int CompareAt(int position, const wchar_t* text, int n) const;

  // A string resource of the module; false (and empty) when there is none,
  // which on this platform is always the case.
  bool LoadString(HMODULE module, UINT identifier);

  // printf-style: "%s" takes a wide string (as "%S"), numbers use '.'.
  void Format(const wchar_t* format, ...);
  void FormatV(const wchar_t* format, va_list arguments);

  // For tests and diagnostics.
  const CUnicodeStringData* GetData() const { return m_data; }
  static const CUnicodeStringData* GetEmptyData();

  friend CUnicodeString operator+(const CUnicodeString& a, const CUnicodeString& b);
  friend CUnicodeString operator+(const CUnicodeString& a, const wchar_t* b);
  friend CUnicodeString operator+(const wchar_t* a, const CUnicodeString& b);
  friend CUnicodeString operator+(const CUnicodeString& a, wchar_t b);

 private:
  enum { kEmptyCapacity = 4 };
  static void freeData(CUnicodeStringData* data);
  explicit CUnicodeString(CUnicodeStringData* data) : m_data(data) {}
  static CUnicodeStringData* emptyBuffer() { return const_cast<CUnicodeStringData*>(GetEmptyData()); }
  static CUnicodeString concatenate(const wchar_t* a, int aLength, const wchar_t* b, int bLength);
  bool isShared() const;
  void appendCharSlow(wchar_t c);
  void makeUnique();
  void release();

  CUnicodeStringData* m_data;
};

bool operator==(const CUnicodeString& a, const CUnicodeString& b);
bool operator==(const CUnicodeString& a, const wchar_t* b);
bool operator==(const wchar_t* a, const CUnicodeString& b);
bool operator!=(const CUnicodeString& a, const CUnicodeString& b);
bool operator!=(const CUnicodeString& a, const wchar_t* b);
bool operator<(const CUnicodeString& a, const CUnicodeString& b);

template <>
struct IsRawRelocatable<CUnicodeString> {
  static const bool value = true;
};

template <>
struct CSortOrder<CUnicodeString> {
  static int Compare(const CUnicodeString& a, const CUnicodeString& b) { return a.Compare(b); }
};

typedef CArray<CUnicodeString> CUnicodeStringArray;

bool IsWhiteSpace(wchar_t c);
const CUnicodeSet& GetWhiteSpaceSet();
const CUnicodeSet& GetDigitSet();

CUnicodeString IntToString(int value, int radix = 10);
CUnicodeString UIntToString(unsigned int value, int radix = 10);
CUnicodeString Int64ToString(LONGLONG value, int radix = 10);
CUnicodeString BoolToString(bool value);
// At most n UTF-16 units, stopping at a 0 unit; surrogate pairs combined.
CUnicodeString Utf16ToUnicodeString(const unsigned short* units, int n);

bool StringToInt(const CUnicodeString& text, int& value, int radix = 10);
bool StringToUInt(const CUnicodeString& text, unsigned int& value, int radix = 10);
bool StringToByte(const CUnicodeString& text, BYTE& value, int radix = 10);
bool StringToInt64(const CUnicodeString& text, LONGLONG& value, int radix = 10);
bool StringToDouble(const CUnicodeString& text, double& value);
bool StringToBool(const CUnicodeString& text, bool& value);

CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeStringArray& parameters);
CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeString& p0);
CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeString& p0,
                          const CUnicodeString& p1);
CUnicodeString SubstParam(const CUnicodeString& pattern, const CUnicodeString& p0,
                          const CUnicodeString& p1, const CUnicodeString& p2);

CUnicodeString JoinStrings(const CUnicodeStringArray& strings, const CUnicodeString& separator);
void SplitStringsByDelimiter(CUnicodeStringArray& pieces, const CUnicodeString& text,
                             const CUnicodeString& delimiter, bool keepEmpty);
int SplitString(const CUnicodeString& text, const CUnicodeString& delimiter,
                CUnicodeStringArray& pieces, bool trim);

}  // namespace Zent

#endif
