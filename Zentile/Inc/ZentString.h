// The 8-bit string: bytes in some code page (mostly UTF-8 paths and text for
// the C runtime) in a shared buffer whose count changes atomically.
#ifndef ZENTILE_ZENTSTRING_H
#define ZENTILE_ZENTSTRING_H

#include <cstdarg>

#include "Array.h"
#include "WinTypes.h"

namespace Zent {

class CUnicodeString;

struct CStringData {
  LONG count;
  int length;    // bytes
  int capacity;  // bytes granted for the whole buffer
  char* text() { return reinterpret_cast<char*>(this + 1); }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
};

class CString {
 public:
  CString();
  CString(const CString& other);
  CString(const char* text);
  CString(const char* bytes, int n);
  explicit CString(bool value);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(const char* text);

  static CString FromUInt(unsigned int value, int radix = 10);
  // Code pages 0 and 1 both mean 1252 here. A failed conversion gives "".
  static CString CreateFromUnicode(const wchar_t* text, int length, UINT codePage);
  CUnicodeString ToUnicode(UINT codePage) const;

  int GetLength() const { return m_data->length; }
  bool IsEmpty() const { return m_data->length == 0; }
  const char* GetText() const { return m_data->text(); }
  operator const char*() const { return m_data->text(); }
  char operator[](int index) const { return m_data->text()[index]; }
  int GetCapacity() const { return m_data->capacity; }

  char* GetBuffer(int n);
  void ReleaseBuffer(int n) { SetLength(n); }
  void SetLength(int n);
  void SetAt(int index, char c);
  void Empty();
  void SetString(const char* bytes, int n);
  void Append(const char* bytes, int n);
  void Append(const char* text);
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char c);
  void DeleteAt(int index, int count);
  CString Mid(int start, int count) const;
  // Every byte from becomes to.
  void Replace(char from, char to);
  void TrimLeft();
  void TrimRight();
  void Trim();
  int Compare(const char* other) const;

  void Format(const char* format, ...);
  void FormatV(const char* format, va_list arguments);

  // Stores the value even when text follows it (and the call fails).
  bool ToInt64(LONGLONG& value, int radix = 10) const;
  bool ToDouble(double& value) const;

  const CStringData* GetData() const { return m_data; }
  static const CStringData* GetEmptyData();

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);

 private:
  explicit CString(CStringData* data) : m_data(data) {}
  static CString concatenate(const char* a, int aLength, const char* b, int bLength);
  bool isShared() const;
  void makeUnique();

  CStringData* m_data;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator!=(const CString& a, const CString& b);
bool operator<(const CString& a, const CString& b);

template <>
struct IsRawRelocatable<CString> {
  static const bool value = true;
};

bool IsWhiteSpace8(char c);

CString UnicodeToUtf8(const CUnicodeString& text);
CString UnicodeToUtf8(const wchar_t* text);
CUnicodeString Utf8ToUnicode(const CString& text);
CUnicodeString Utf8ToUnicode(const char* text);

}  // namespace Zent

#endif
