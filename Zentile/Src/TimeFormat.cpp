/*
 * Formats a CTime as local time by turning it into a broken-down time for wcsftime.
 */
#include <ctime>

#include "Assert.h"
#include "UnicodeString.h"
#include "WideRuntime.h"
#include "ZentTime.h"

namespace Zent {

CUnicodeString CTime::Format(const wchar_t* format) const {
  FILETIME local;
  GetAsFileTime(&local);
  SYSTEMTIME st;
  ZENT_ASSERT_AT(FileTimeToSystemTime(&local, &st), "Format", "Zentile/Src/Time", 278);
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  t.tm_year = st.wYear - 1900;
  t.tm_mon = st.wMonth - 1;
  t.tm_mday = st.wDay;
  t.tm_hour = st.wHour;
  t.tm_min = st.wMinute;
  t.tm_sec = st.wSecond;
  t.tm_wday = st.wDayOfWeek;
  t.tm_yday = 0;
  t.tm_isdst = -1;
  wchar_t buffer[128];
  size_t n = Zent::wcsftime(buffer, 128, format, &t);
  // Zero means the text and its terminator did not fit in 128 characters, or came out empty.
  ZENT_ASSERT_AT(n != 0, "Format", "Zentile/Src/Time", 290);
  return CUnicodeString(buffer, static_cast<int>(n));
}

}  // namespace Zent
