// The library's time value and the decimal point of number formatting.
#ifndef ZENTILE_ZENTTIME_H
#define ZENTILE_ZENTTIME_H

#include "Kernel32.h"

namespace Zent {

class CUnicodeString;

// A FILETIME in UTC (100 ns units since 1601); 0 is the null time.
class CTime {
 public:
  CTime() : m_value(0) {}
  static CTime FromGmtFileTime(const FILETIME& fileTime);
  static CTime GetCurrentTime();

  bool IsNull() const { return m_value == 0; }
  LONGLONG GetValue() const { return m_value; }
  // The value as a local file time.
  void GetAsFileTime(FILETIME* fileTime) const;
  // wcsftime of the local broken-down time; an empty result is an assertion.
  CUnicodeString Format(const wchar_t* format) const;

  bool operator==(const CTime& other) const { return m_value == other.m_value; }
  bool operator!=(const CTime& other) const { return m_value != other.m_value; }
  bool operator<(const CTime& other) const { return m_value < other.m_value; }

 private:
  explicit CTime(LONGLONG value) : m_value(value) {}
  LONGLONG m_value;
};

// The shared null time.
const CTime& GetZeroTime();

wchar_t getDecimalPoint();

}  // namespace Zent

#endif
